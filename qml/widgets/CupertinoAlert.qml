import QtQuick
import QtQuick.Controls
import Tonvela

// An iOS-style alert titled "Error" with one default "Ok" action.
Popup {
    id: alert
    objectName: "cupertinoAlert"
    property string message
    readonly property bool dark: AppThemeData.dark
    readonly property color separator: dark ? Qt.rgba(0.33, 0.33, 0.35, 0.6) : Qt.rgba(0.24, 0.24, 0.26, 0.29)

    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    width: 270
    padding: 0

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        NumberAnimation { property: "scale"; from: 1.15; to: 1; duration: 150; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: 120 }
    }

    background: Rectangle {
        radius: 14
        color: alert.dark ? Qt.rgba(0.17, 0.17, 0.18, 0.96) : Qt.rgba(0.97, 0.97, 0.97, 0.96)
    }

    contentItem: Column {
        Item { width: 1; height: 19 }
        Text {
            objectName: "cupertinoAlertTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Error"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: alert.dark ? "#ffffff" : "#000000"
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "cupertinoAlertText"
            x: 16
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: alert.message
            font.pixelSize: 13
            color: alert.dark ? "#ffffff" : "#000000"
        }
        Item { width: 1; height: 20 }
        Rectangle { width: parent.width; height: 1; color: alert.separator }
        Item {
            objectName: "cupertinoAlertOk"
            width: parent.width
            height: 44
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: okTap.pressed ? alert.separator : "transparent"
            }
            Text {
                anchors.centerIn: parent
                text: "Ok"
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "#007aff"
            }
            TapHandler {
                id: okTap
                onTapped: alert.close()
            }
        }
    }
}
