import QtQuick
import Tonvela

// A cover or thumbnail from the network (cached on disk by the engine's network access
// manager), asked for once the program lets pictures load (StartupState). A small spinner while
// it loads, a grey error icon when it cannot be loaded.
// Curved corners are cut by a frame in `cornerColor` (the colour of what lies behind).
Item {
    id: cover
    property url source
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
        source: StartupState.holdingPictures ? "" : cover.source
        // Decoded at the size it is drawn on this screen: no larger texture than it needs.
        sourceSize.width: Math.ceil(cover.width * Screen.devicePixelRatio)
    }

    // The spinner and the error icon exist only while they are shown: a screen holds many covers.
    Loader {
        anchors.centerIn: parent
        active: image.status === Image.Loading || image.status === Image.Error
        sourceComponent: image.status === Image.Loading ? loadingIcon : errorIcon
    }

    Component {
        id: loadingIcon
        MaterialIcon {
            objectName: "coverLoading"
            name: "autorenew"
            size: 20
            color: "#9e9e9e"
            RotationAnimator on rotation {
                running: cover.visible
                from: 0; to: 360; duration: 900
                loops: Animation.Infinite
            }
        }
    }

    Component {
        id: errorIcon
        MaterialIcon {
            objectName: "coverError"
            name: "error"
            size: 24
            color: "#9e9e9e"
        }
    }

    // The frame's inner edge is the rounded outline; it reaches outside only as far as the
    // corners need (their points lie 0.41 radius beyond the outline), the clip cuts the rest.
    Rectangle {
        readonly property real reach: Math.ceil(cover.radius * 0.42) + 1
        visible: cover.radius > 0
        anchors.fill: parent
        anchors.margins: -reach
        radius: cover.radius + reach
        color: "transparent"
        border.width: reach
        border.color: cover.cornerColor
    }
}
