import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// The entries of a thread, oldest first: a spinner while the first page loads; an area that
// loads again when there is nothing to show (also after a failed first page); otherwise the
// rows and, while older entries exist, a row at the top that loads them.
Item {
    id: root
    property var thread: null // CommentsModel or RepliesModel
    property var entries: null // its rows
    property Component delegate
    readonly property alias view: list
    readonly property bool loading: thread !== null && thread.isLoading

    BusyIndicator {
        objectName: "threadLoading"
        anchors.centerIn: parent
        visible: root.loading
        running: visible
    }

    Item {
        objectName: "threadRetry"
        anchors.centerIn: parent
        width: parent.width
        height: 200
        visible: !root.loading && root.entries !== null && root.entries.count === 0
        Column {
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 4
            MaterialIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "refresh"
                size: 50
                color: "red"
            }
            Repeater {
                model: ["Nenhum comentário encontrado", "clique para tentar novamente"]
                Text {
                    required property string modelData
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: modelData
                    font.pixelSize: 14
                    color: AppThemeData.foreground
                }
            }
        }
        TapHandler { onTapped: root.thread.loadComments() }
    }

    ListView {
        id: list
        objectName: "threadList"
        anchors.fill: parent
        visible: !root.loading && count > 0
        clip: true
        model: root.entries
        delegate: root.delegate
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        header: Item {
            width: list.width
            height: root.thread && root.thread.hasMore ? 56 : 0
            visible: height > 0
            BusyIndicator {
                objectName: "threadLoadingMore"
                anchors.centerIn: parent
                width: 32
                height: 32
                visible: root.thread.isLoadingMore
                running: visible
            }
            Button {
                objectName: "threadLoadMore"
                anchors.centerIn: parent
                visible: !root.thread.isLoadingMore
                text: "Carregue mais"
                leftPadding: 20
                rightPadding: 20
                contentItem: Text {
                    text: parent.text
                    font.pixelSize: 14
                    font.bold: true
                    color: "#ffffff"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 36
                    radius: 20
                    color: parent.down ? Qt.darker(MyColors.primary, 1.2) : MyColors.primary
                }
                onClicked: root.thread.loadMoreComments()
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: AppThemeData.divider
            }
        }
    }
}
