import QtQuick
import QtQuick.Controls
import Tonvela

// One row of a playlist's screen: cover, category and duration, title, views, the download
// button while the item has no finished download, and the media menu. A tap plays the item
// with the playlist's items of its type as the queue.
Item {
    id: tile
    property var media: null
    property MediaListModel playlistItems: null
    property var playlistId: null
    property int index: -1
    // Room kept free at the right end (for the screen's drag handle).
    property real trailingSpace: 0

    readonly property var views: media ? media.viewsCount : undefined
    // Asked again whenever the downloads change.
    readonly property bool downloaded: {
        DownloadsModel.count
        const found = media ? DownloadsModel.downloadedMedia(media.id) : undefined
        return found !== undefined && found !== null
    }

    implicitHeight: 140

    activeFocusOnTab: true
    function clicked() {
        if (tile.playlistItems && tile.index >= 0)
            tile.playlistItems.playAt(tile.index)
    }
    TapHandler { onTapped: tile.clicked() }
    FocusRing {}

    Rectangle {
        id: coverCard
        x: 15
        anchors.verticalCenter: parent.verticalCenter
        width: 80
        height: 80
        radius: 8
        color: "black"
        CoverImage {
            anchors.fill: parent
            radius: 8
            source: tile.media ? tile.media.coverPhoto : ""
        }
        // Darkens the picture a little.
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.12)
        }
    }

    Column {
        anchors.left: coverCard.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 10 + tile.trailingSpace
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Item {
            width: parent.width
            height: Math.max(category.implicitHeight, duration.implicitHeight)
            Text {
                id: category
                objectName: "playlistItemCategory"
                anchors.left: parent.left
                anchors.right: duration.left
                anchors.rightMargin: 8
                elide: Text.ElideRight
                text: tile.media && tile.media.category ? tile.media.category : ""
                textFormat: Text.PlainText
                font: TextStyles.caption
                color: TextStyles.captionColor
            }
            Text {
                id: duration
                objectName: "playlistItemDuration"
                anchors.right: parent.right
                text: tile.media && tile.media.duration !== undefined && tile.media.duration !== null
                      ? TimUtil.formatLength(tile.media.duration) : ""
                font: TextStyles.caption
                color: TextStyles.captionColor
            }
        }

        Text {
            objectName: "playlistItemTitle"
            width: parent.width
            text: tile.media && tile.media.title ? tile.media.title : ""
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.Medium
            color: AppThemeData.foreground
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }

        Item {
            width: parent.width
            height: 32
            Text {
                objectName: "playlistItemViews"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.views !== undefined && tile.views !== null && tile.views !== 0
                text: visible ? tile.views + " view(s)" : ""
                font: TextStyles.caption
                color: TextStyles.captionColor
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                // A button (not a bare tap handler), so that the row does not take the tap too.
                AbstractButton {
                    objectName: "playlistItemDownload"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tile.media !== null && !tile.downloaded
                    implicitWidth: 32
                    implicitHeight: 32
                    contentItem: MaterialIcon { name: "cloud_download"; size: 22; color: "#2196F3" }
                    onClicked: Navigator.push("/downloader", {
                        item: DownloadsModel.downloadRecord(tile.media, tile.media.streamUrl, tile.media.lyrics,
                                                            tile.media.chord, tile.playlistId),
                        items: null
                    })
                }
                MediaPopupMenu {
                    anchors.verticalCenter: parent.verticalCenter
                    media: tile.media
                    isPlaylist: true
                    playlistId: tile.playlistId
                }
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppThemeData.divider
    }
}
