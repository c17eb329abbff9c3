import QtQuick
import Tonvela

// A row of the "more" screen: a coloured icon, the title in bold and the subtitle under it,
// and at the right a chevron, or room (trailingWidth) for what is put inside the row at its
// right (a switch). clicked() on a tap.
Item {
    id: row
    property string title
    property string subtitle
    property string icon
    property color iconColor: "#2196f3"
    property bool chevron: true
    property real trailingWidth: chevron ? 40 : 0
    signal clicked()

    implicitHeight: Math.max(56, texts.implicitHeight + 24)
    activeFocusOnTab: visible

    Rectangle {
        anchors.fill: parent
        color: AppThemeData.foreground
        opacity: tap.pressed ? 0.08 : 0
    }
    MaterialIcon {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: row.icon
        color: row.iconColor
    }
    Column {
        id: texts
        anchors.left: leading.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: row.trailingWidth + 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "rowTitle"
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 16
            font.bold: true
            color: AppThemeData.foreground
        }
        Text {
            objectName: "rowSubtitle"
            width: parent.width
            visible: text !== ""
            text: row.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppThemeData.secondaryText
        }
    }
    MaterialIcon {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: row.chevron
        name: "chevron_right"
        color: AppThemeData.secondaryText
    }
    TapHandler {
        id: tap
        onTapped: row.clicked()
    }
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    FocusRing { radius: 4 }
}
