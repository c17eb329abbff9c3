import QtQuick
import Tonvela

// A cover or thumbnail from the network (cached on disk by the engine's network access
// manager). A small spinner while it loads, a grey error icon when it cannot be loaded.
// Curved corners are cut by a frame in `cornerColor` (the colour of what lies behind).
Item {
    id: cover
    property alias source: image.source
    property bool crop: true
    property real radius: 0
    property color cornerColor: AppThemeData.pageBackground
    readonly property int status: image.status

    clip: true

    Image {
        id: image
        objectName: "coverImage"
        anchors.fill: parent
        fillMode: cover.crop ? Image.PreserveAspectCrop : Image.Stretch
        asynchronous: true
        cache: true
        sourceSize.width: Math.ceil(cover.width * 2)
    }

    MaterialIcon {
        objectName: "coverLoading"
        anchors.centerIn: parent
        visible: image.status === Image.Loading
        name: "autorenew"
        size: 20
        color: "#9e9e9e"
        RotationAnimator on rotation {
            running: image.status === Image.Loading && cover.visible
            from: 0; to: 360; duration: 900
            loops: Animation.Infinite
        }
    }

    MaterialIcon {
        objectName: "coverError"
        anchors.centerIn: parent
        visible: image.status === Image.Error
        name: "error"
        size: 24
        color: "#9e9e9e"
    }

    Rectangle {
        visible: cover.radius > 0
        anchors.fill: parent
        anchors.margins: -cover.radius
        radius: cover.radius * 2
        color: "transparent"
        border.width: cover.radius
        border.color: cover.cornerColor
    }
}
