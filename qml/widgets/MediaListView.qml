import QtQuick
import Tonvela

// A dashboard section: title, optional subtitle and a horizontal strip of large covers.
// A tap on a card plays it with the strip's audio items as queue, or opens the video player.
Item {
    id: section
    property MediaListModel items: null
    property string title
    property string subtitle

    implicitHeight: header.height + (strip.visible ? strip.height : empty.implicitHeight + 30)

    Connections {
        target: section.items
        function onOpenRoute(route, args) { Navigator.push(route, args) }
    }

    Column {
        id: header
        width: parent.width
        Text {
            objectName: "sectionTitle"
            x: 15
            width: parent.width - 15
            maximumLineCount: 1
            elide: Text.ElideRight
            text: section.title
            textFormat: Text.PlainText
            font.family: "arial"
            font.pixelSize: 13
            font.bold: true
            color: AppThemeData.foreground
        }
        Text {
            objectName: "sectionSubtitle"
            x: 15
            width: parent.width - 15
            visible: section.subtitle !== ""
            maximumLineCount: 1
            elide: Text.ElideRight
            text: section.subtitle
            textFormat: Text.PlainText
            font.family: "arial"
            font.pixelSize: 12
            color: "#757575"
        }
    }

    Text {
        id: empty
        objectName: "sectionEmpty"
        visible: !section.items || section.items.count === 0
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 15
        horizontalAlignment: Text.AlignHCenter
        text: "Nenhum item para exibir"
        color: AppThemeData.foreground
    }

    ListView {
        id: strip
        objectName: "sectionStrip"
        visible: !empty.visible
        anchors.top: header.bottom
        width: parent.width
        height: 270
        orientation: ListView.Horizontal
        model: section.items
        reuseItems: true

        delegate: Item {
            id: card
            required property int index
            required property string title
            required property string category
            required property string coverPhoto
            required property var media
            width: 210
            height: 270
            activeFocusOnTab: true

            function clicked() { section.items.playAt(card.index, true) }
            TapHandler { onTapped: card.clicked() }
            FocusRing {}

            CoverImage {
                id: cardCover
                width: 200
                height: 200
                radius: 20
                crop: false
                source: card.coverPhoto
            }
            Row {
                anchors.top: cardCover.bottom
                anchors.topMargin: 7
                width: 180
                Column {
                    width: 160
                    TextMetrics {
                        id: titleMetrics
                        font.pixelSize: 13
                        font.bold: true
                        text: card.title
                    }
                    // Centred while it fits; scrolls over the whole width when it does not.
                    MarqueeWidget {
                        objectName: "cardTitle"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width, Math.ceil(titleMetrics.advanceWidth) + 1)
                        text: card.title
                        font.pixelSize: 13
                        font.bold: true
                        color: AppThemeData.foreground
                    }
                    Text {
                        objectName: "cardCategory"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: card.category
                        textFormat: Text.PlainText
                        font.pixelSize: 9
                        font.bold: true
                        color: "#90A4AE"
                    }
                }
                MediaPopupMenu { media: card.media }
            }
        }
    }
}
