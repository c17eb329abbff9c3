import QtQuick
import Tonvela

// The video page's action bar: likes, comments, add to playlist, download and share for the
// item shown. Pointing it at an item (when it is made, and at every switch) reloads the counts
// and records one view of the item.
Item {
    id: bar
    objectName: "videoReactionsBar"
    property MediaPlayerModel reactions
    property var media: null

    implicitHeight: 50

    property real shownId: -1
    // Once per item (the media binding may report its first value before completion too).
    function follow() {
        if (!reactions || !media || media.id === shownId)
            return
        shownId = media.id
        reactions.showMedia(media)
    }
    onMediaChanged: follow()
    Component.onCompleted: follow()

    // The comments screen hands back the count it ended with.
    function openComments() {
        if (!reactions || !media)
            return
        Navigator.push("/comments", { item: media, count: reactions.totalComments }).then(count => {
            if (typeof count === "number" && bar.reactions)
                bar.reactions.totalComments = count
        }, () => {})
    }

    component Entry: Item {
        id: entry
        property alias icon: symbol.name
        property alias iconColor: symbol.color
        property int count: 0
        property bool counted: false
        signal tapped()
        width: bar.width / 5
        height: bar.height
        Row {
            anchors.centerIn: parent
            spacing: 4
            MaterialIcon {
                id: symbol
                objectName: entry.objectName + "Icon"
                anchors.verticalCenter: parent.verticalCenter
                size: 28
                color: "#757575"
            }
            Text {
                objectName: entry.objectName + "Count"
                anchors.verticalCenter: parent.verticalCenter
                visible: entry.counted && entry.count !== 0
                text: entry.count
                font.pixelSize: 16
                font.bold: true
                color: AppThemeData.foreground
            }
        }
        TapHandler { onTapped: entry.tapped() }
    }

    Row {
        anchors.fill: parent
        Entry {
            objectName: "videoLike"
            icon: "thumb_up_off_alt"
            iconColor: bar.reactions && bar.reactions.isLiked ? "#e91e63" : "#9e9e9e"
            counted: true
            count: bar.reactions ? bar.reactions.totalLikes : 0
            onTapped: if (bar.reactions) bar.reactions.toggleLike()
        }
        Entry {
            objectName: "videoComments"
            icon: "insert_comment"
            counted: true
            count: bar.reactions ? bar.reactions.totalComments : 0
            onTapped: bar.openComments()
        }
        Entry {
            objectName: "videoAddToPlaylist"
            icon: "playlist_add"
            onTapped: if (bar.media) Navigator.push("/addplaylists", { item: bar.media, items: null })
        }
        Entry {
            objectName: "videoDownload"
            icon: "file_download"
            onTapped: {
                if (!bar.media)
                    return
                const m = bar.media
                Navigator.push("/downloader",
                               { item: DownloadsModel.downloadRecord(m, m.streamUrl, m.lyrics, m.chord, undefined) })
            }
        }
        Entry {
            objectName: "videoShare"
            icon: "share"
            onTapped: if (bar.media) Alerts.openDialog(Alerts.dialogComponent("ShareDialog.qml"), { media: bar.media })
        }
    }
}
