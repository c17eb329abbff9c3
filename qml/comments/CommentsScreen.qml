import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// The comments of a media item ("/comments" with {item: the item, count: its comments}):
// the item, its comments, and a field to write one. Closing it, by any way back, hands the
// thread's count to the opener.
Page {
    id: page
    objectName: "commentsScreen"
    property var routeArguments: null
    readonly property var media: routeArguments ? routeArguments.item : null
    readonly property real totalComments: routeArguments ? routeArguments.count : 0
    readonly property real routeResult: threadModel.totalCount

    CommentsModel {
        id: threadModel
        mediaId: page.media && page.media.id !== undefined ? page.media.id : 0
        totalCount: page.totalComments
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
                text: "Comentário"
                font.pixelSize: 18
                font.bold: true
                color: "#ffffff"
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        CommentsMediaHeader {
            Layout.fillWidth: true
            media: page.media
        }
        ThreadList {
            id: threadList
            Layout.fillWidth: true
            Layout.fillHeight: true
            thread: threadModel
            entries: threadModel.comments
            delegate: CommentsItem { thread: threadModel }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppThemeData.divider
        }
        ThreadInputBar {
            Layout.fillWidth: true
            thread: threadModel
            loginText: "Faça Login para comentar"
        }
    }

    ThreadFeedback {
        thread: threadModel
        screen: page
        list: threadList.view
    }
}
