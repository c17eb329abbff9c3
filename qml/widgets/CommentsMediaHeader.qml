import QtQuick
import Tonvela

// The item a comments screen is about: its cover in a small rounded card and its title.
Item {
    id: header
    objectName: "commentsMediaHeader"
    property var media: null

    implicitHeight: 70

    CoverImage {
        id: cover
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -1
        width: 50
        height: 50
        radius: 8
        source: header.media && header.media.coverPhoto ? header.media.coverPhoto : ""
    }
    Text {
        objectName: "commentsMediaTitle"
        anchors.left: cover.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: cover.verticalCenter
        text: header.media && header.media.title ? header.media.title : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 16
        font.bold: true
        color: AppThemeData.foreground
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppThemeData.divider
    }
}
