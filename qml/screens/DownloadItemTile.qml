import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// One download on the Downloads screen: cover, category and length, title, type, and either
// the selection box and the media menu (finished) or the progress line with pause or resume
// and delete (running). A tap on a finished audio download plays it with every finished
// download as queue; a video opens the video player.
Item {
    id: tile
    required property int index
    required property var record
    required property string title
    required property string category
    required property var duration
    required property string mediaType
    required property string coverPhoto
    required property int status
    required property int progress
    required property bool http
    required property bool selected
    required property string failure

    readonly property bool finished: status === DownloadsModel.Finished
    readonly property bool failed: failure !== ""

    height: 150

    function open() {
        if (!finished)
            return
        if (mediaType.toLowerCase() === "audio") {
            const queue = DownloadsModel.playQueue()
            const id = tile.record.id
            AudioPlayerModel.play(queue, queue.findIndex(media => media.id === id))
            Navigator.push("/playerpage", undefined)
        } else {
            const media = DownloadsModel.mediaAt(index)
            const sameType = DownloadsModel.playQueue().filter(entry => entry.mediaType === tile.mediaType)
            Navigator.push("/videoplayer", { item: media, items: sameType })
        }
    }

    activeFocusOnTab: true
    function clicked() { open() }
    TapHandler { onTapped: tile.open() }
    FocusRing {}

    Rectangle {
        id: coverCard
        x: 15
        y: 20
        width: 60
        height: 60
        radius: 8
        color: "black"
        CoverImage {
            anchors.fill: parent
            radius: 8
            source: tile.coverPhoto
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.12)
        }
    }

    Column {
        id: details
        anchors.left: coverCard.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 20
        spacing: 4

        Item {
            width: parent.width
            height: Math.max(categoryText.implicitHeight, durationText.implicitHeight)
            Text {
                id: categoryText
                anchors.left: parent.left
                anchors.right: durationText.left
                anchors.rightMargin: 8
                elide: Text.ElideRight
                text: tile.category
                textFormat: Text.PlainText
                font: TextStyles.caption
                color: TextStyles.captionColor
            }
            Text {
                id: durationText
                anchors.right: parent.right
                text: tile.duration !== undefined && tile.duration !== null ? TimUtil.formatLength(tile.duration) : ""
                font: TextStyles.caption
                color: TextStyles.captionColor
            }
        }

        Text {
            objectName: "downloadTitle"
            width: parent.width
            text: tile.title
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.Medium
            color: AppThemeData.foreground
            elide: Text.ElideRight
        }

        Item {
            width: parent.width
            height: 40
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: tile.mediaType.length > 0 ? tile.mediaType[0].toUpperCase() + tile.mediaType.slice(1) : ""
                textFormat: Text.PlainText
                font: TextStyles.caption
                color: TextStyles.captionColor
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                CheckBox {
                    objectName: "downloadSelect"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tile.finished && !tile.http
                    checked: tile.selected
                    onToggled: DownloadsModel.setSelectedAt(tile.index, checked)
                }
                MediaPopupMenu {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tile.finished
                    media: visible ? DownloadsModel.mediaAt(tile.index) : null
                    fromDownloads: true
                }
            }
        }
    }

    // While the transfer runs: how far it is, pause or resume, and delete.
    Item {
        objectName: "downloadProgress"
        visible: !tile.finished
        anchors.left: details.left
        anchors.right: details.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        height: 48

        ProgressBar {
            objectName: "downloadBar"
            anchors.left: parent.left
            anchors.right: controls.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            height: 6
            indeterminate: tile.status === DownloadsModel.Queued
            value: tile.progress / 100
            Material.accent: "#f44336"
            Material.background: "#ffe0b2"
        }
        Text {
            objectName: "downloadFailure"
            anchors.left: parent.left
            anchors.right: controls.left
            anchors.top: parent.verticalCenter
            anchors.topMargin: 6
            visible: tile.failed
            text: "Falhou: " + tile.failure
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: TextStyles.caption
            color: "#d32f2f"
        }
        Row {
            id: controls
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            IconButton {
                objectName: tile.status === DownloadsModel.Paused ? "downloadResume"
                          : tile.failed ? "downloadRetry" : "downloadPause"
                icon: tile.failed ? "refresh" : tile.status === DownloadsModel.Paused ? "play_arrow" : "pause"
                color: AppThemeData.foreground
                onClicked: tile.failed || tile.status === DownloadsModel.Paused ? DownloadsModel.resumeAt(tile.index)
                                                                             : DownloadsModel.pauseAt(tile.index)
            }
            IconButton {
                objectName: "downloadDelete"
                icon: "delete_forever"
                color: "#f44336"
                onClicked: DownloadsModel.deleteAt(tile.index)
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.5
        color: AppThemeData.divider
    }
}
