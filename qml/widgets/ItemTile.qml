import QtQuick
import Tonvela

// One row of a vertical media list: cover, category and duration, title, views and the
// media menu. A tap plays the item with the audio items of `items` as queue, or opens the
// video player.
Item {
    id: tile
    property var media
    property MediaListModel items: null
    property int index: -1
    // What a tap does; by default the list's play rule.
    property var action: null
    property int titleLines: 1
    property color coverBackground: "black"

    readonly property var views: media ? media.viewsCount : undefined

    implicitHeight: 140
    width: ListView.view ? ListView.view.width : implicitWidth
    activeFocusOnTab: true

    function play() {
        if (typeof action === "function") {
            action(media)
            return
        }
        if (!items || index < 0)
            return
        const list = items
        const open = (route, args) => Navigator.push(route, args)
        list.openRoute.connect(open)
        list.playAt(index, false)
        list.openRoute.disconnect(open)
    }

    function clicked() { play() }
    TapHandler { onTapped: tile.play() }
    FocusRing {}

    Rectangle {
        id: coverCard
        x: 15
        anchors.verticalCenter: parent.verticalCenter
        width: 80
        height: 80
        radius: 8
        color: tile.coverBackground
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
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Item {
            width: parent.width
            height: Math.max(category.implicitHeight, duration.implicitHeight)
            Text {
                id: category
                objectName: "tileCategory"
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
                objectName: "tileDuration"
                anchors.right: parent.right
                text: tile.media && tile.media.duration !== undefined && tile.media.duration !== null
                      ? TimUtil.formatLength(tile.media.duration) : ""
                font: TextStyles.caption
                color: TextStyles.captionColor
            }
        }

        Text {
            objectName: "tileTitle"
            width: parent.width
            text: tile.media && tile.media.title ? tile.media.title : ""
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.Medium
            color: AppThemeData.foreground
            horizontalAlignment: Text.AlignLeft
            maximumLineCount: tile.titleLines
            wrapMode: tile.titleLines > 1 ? Text.Wrap : Text.NoWrap
            elide: Text.ElideRight
        }

        Item {
            width: parent.width
            height: 20
            Text {
                objectName: "tileViews"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.views !== undefined && tile.views !== null && tile.views !== 0
                text: visible ? tile.views + " view(s)" : ""
                font: TextStyles.caption
                color: TextStyles.captionColor
            }
            MediaPopupMenu {
                anchors.right: parent.right
                media: tile.media
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.1
        color: AppThemeData.divider
    }
}
