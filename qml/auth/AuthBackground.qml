import QtQuick
import Tonvela

// The accounts screens' backdrop: the stage picture, the strip along the bottom edge, and a
// translucent black layer over both so that the form reads well.
Item {
    Image {
        anchors.fill: parent
        source: Img.url("screen1.jpeg")
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
    Image {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // The whole width; in a wide window, cut down to the lower part of the window.
        height: implicitWidth > 0 ? Math.min(parent.height * 0.4, parent.width * implicitHeight / implicitWidth) : 0
        source: Img.url("bottom.jpeg")
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.6)
    }
}
