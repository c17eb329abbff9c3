import QtQuick
import QtQuick.Controls
import Tonvela

// An iOS-style alert: a title ("Error" unless given), an optional message and a row of
// actions ("Ok" unless given). `choice` holds the action tapped; "" when closed otherwise.
Popup {
    id: alert
    objectName: "cupertinoAlert"
    property string title: "Error"
    property string message
    property var actions: ["Ok"]
    property string choice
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
            text: alert.title
            textFormat: Text.PlainText
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: alert.dark ? "#ffffff" : "#000000"
        }
        Item { width: 1; height: 4; visible: alert.message !== "" }
        Text {
            objectName: "cupertinoAlertText"
            visible: alert.message !== ""
            x: 16
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: alert.message
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: alert.dark ? "#ffffff" : "#000000"
        }
        Item { width: 1; height: 20 }
        Rectangle { width: parent.width; height: 1; color: alert.separator }
        Row {
            width: parent.width
            height: 44
            Repeater {
                objectName: "cupertinoAlertActions"
                model: alert.actions
                delegate: Item {
                    id: action
                    required property string modelData
                    required property int index
                    objectName: "cupertinoAlert" + modelData
                    width: alert.width / alert.actions.length
                    height: 44
                    Rectangle {
                        anchors.fill: parent
                        radius: 14
                        color: actionTap.pressed ? alert.separator : "transparent"
                    }
                    Rectangle {
                        visible: action.index > 0
                        width: 1
                        height: parent.height
                        color: alert.separator
                    }
                    Text {
                        anchors.centerIn: parent
                        text: action.modelData
                        textFormat: Text.PlainText
                        font.pixelSize: 17
                        font.weight: action.index === 0 ? Font.DemiBold : Font.Normal
                        color: "#007aff"
                    }
                    // Takes the press for itself, so nothing under the alert sees the tap.
                    TapHandler {
                        id: actionTap
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: {
                            alert.choice = action.modelData
                            alert.close()
                        }
                    }
                }
            }
        }
    }
}
