import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// The replies to a comment ("/replies" with {item: the comment, count: its replies}), and a
// field to write one. Closing it, by any way back, hands the thread's count to the opener.
Page {
    id: page
    objectName: "repliesScreen"
    property var routeArguments: null
    readonly property var comment: routeArguments ? routeArguments.item : null
    readonly property real totalReplies: routeArguments ? routeArguments.count : 0
    readonly property real routeResult: threadModel.totalCount

    RepliesModel {
        id: threadModel
        commentId: page.comment && page.comment.id !== undefined ? page.comment.id : 0
        totalCount: page.totalReplies
        // Follows whoever signs in or out while the screen is open.
        userdata: AppStateNotifier.userdata
    }

    header: ToolBar {
        Material.background: AppThemeData.appBarBackground
        Material.foreground: AppThemeData.appBarForeground
        Row {
            anchors.verticalCenter: parent.verticalCenter
            ToolButton {
                objectName: "backButton"
                contentItem: MaterialIcon { name: "arrow_back"; color: "#ffffff" }
                onClicked: Navigator.pop(threadModel.totalCount)
            }
            Label {
                objectName: "threadTitle"
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 16
                text: "Respostas"
                font.pixelSize: 18
                font.bold: true
                color: "#ffffff"
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Item {
            Layout.preferredHeight: 8
        }
        ThreadList {
            id: threadList
            Layout.fillWidth: true
            Layout.fillHeight: true
            thread: threadModel
            entries: threadModel.replies
            delegate: RepliesItem { thread: threadModel }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppThemeData.divider
        }
        ThreadInputBar {
            Layout.fillWidth: true
            thread: threadModel
            loginText: "Faça Login para Responder"
        }
    }

    ThreadFeedback {
        thread: threadModel
        screen: page
        list: threadList.view
    }
}
