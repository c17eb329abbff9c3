import QtQuick
import Tonvela

// The dashboard's categories row: a heading over a horizontal strip of category cards.
// A tap on a card opens the category's media.
Column {
    id: row
    property var categories: []

    Text {
        objectName: "categoriesHeading"
        x: 15
        bottomPadding: 10
        text: "Categorias"
        font.family: "arial"
        font.pixelSize: 18
        font.bold: true
        color: TextStyles.headlineColor
    }

    ListView {
        id: strip
        objectName: "categoriesStrip"
        width: parent.width
        height: 250
        leftMargin: 5
        topMargin: 10
        orientation: ListView.Horizontal
        spacing: 10
        model: row.categories
        reuseItems: true

        delegate: Item {
            id: entry
            required property var modelData
            width: 180
            height: 240

            activeFocusOnTab: true
            function clicked() { Navigator.push("/categoriesmedia", { item: entry.modelData }) }
            TapHandler { onTapped: entry.clicked() }
            FocusRing {}

            // A soft shadow below and to the right of the card: grey layers, each wider and
            // fainter than the one before, drawn once as a nine-patch picture (tools/artwork).
            BorderImage {
                x: -2
                y: -2
                width: 192
                height: 192
                border { left: 22; top: 22; right: 22; bottom: 22 }
                source: Img.url("card_shadow.png")
            }
            Rectangle {
                width: 180
                height: 180
                radius: 16
                color: AppThemeData.card
                CoverImage {
                    anchors.fill: parent
                    radius: 20
                    cornerColor: AppThemeData.card
                    source: entry.modelData.thumbnail
                }
            }
            Column {
                y: 187
                width: 180
                spacing: 3
                TextMetrics {
                    id: nameMetrics
                    font.pixelSize: 12
                    font.bold: true
                    text: entry.modelData.name
                }
                MarqueeWidget {
                    objectName: "categoryCardName"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, Math.ceil(nameMetrics.advanceWidth) + 1)
                    text: entry.modelData.name
                    font.pixelSize: 12
                    font.bold: true
                    color: AppThemeData.foreground
                }
                Text {
                    objectName: "categoryCardCount"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    text: entry.modelData.mediaCount + " Playbacks"
                    font.pixelSize: 10
                    font.bold: true
                    color: "#90A4AE"
                }
            }
        }
    }
}
