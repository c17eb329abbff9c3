import QtQuick
import Tonvela

// A card of the "more" screen: an optional heading over its rows, which are put inside it and
// stacked in a column, with thin lines between them.
Rectangle {
    id: card
    property string heading
    default property alias rows: column.data

    implicitHeight: column.implicitHeight
    radius: 8
    color: AppThemeData.card
    border.width: AppThemeData.dark ? 0 : 1
    border.color: AppThemeData.divider

    Column {
        id: column
        width: parent.width
        Text {
            objectName: "cardHeading"
            visible: card.heading !== ""
            x: 16
            width: parent.width - 32
            topPadding: 14
            bottomPadding: 4
            text: card.heading
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.bold: true
            color: MyColors.primary
        }
    }
}
