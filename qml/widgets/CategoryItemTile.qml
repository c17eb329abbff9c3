import QtQuick
import Tonvela

// A cell of the categories grid: thumbnail, name and the number of items ("12 Playbacks").
// A tap opens the category's media.
Item {
    id: tile
    property var category

    width: 120
    implicitHeight: column.implicitHeight

    activeFocusOnTab: true
    function clicked() { Navigator.push("/categoriesmedia", { item: tile.category }) }
    TapHandler { onTapped: tile.clicked() }
    FocusRing {}

    Column {
        id: column
        width: parent.width

        CoverImage {
            width: parent.width
            height: 120
            radius: 10
            source: tile.category && tile.category.thumbnail ? tile.category.thumbnail : ""
        }
        Item { width: 1; height: 7 }
        Text {
            objectName: "categoryName"
            width: parent.width
            elide: Text.ElideRight
            text: tile.category && tile.category.name ? tile.category.name : ""
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.bold: true
            color: AppThemeData.foreground
        }
        Item { width: 1; height: 3 }
        Text {
            objectName: "categoryCount"
            width: parent.width
            maximumLineCount: 1
            elide: Text.ElideRight
            text: (tile.category && tile.category.mediaCount !== undefined ? tile.category.mediaCount : 0) + " Playbacks"
            font.pixelSize: 13
            font.bold: true
            color: "#90A4AE"
        }
    }
}
