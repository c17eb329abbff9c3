import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// A text input of the accounts screens: its label above, an optional icon in front and, for
// a password, an optional eye that shows or hides the text.
ColumnLayout {
    id: field
    property alias label: caption.text
    property alias text: input.text
    property alias input: input
    property string icon: ""
    property bool password: false
    // Whether a password field offers the eye; the screen owns whether the text shows.
    property bool toggle: false
    property bool textVisible: false
    signal toggled()

    spacing: 2
    Layout.fillWidth: true

    Label {
        id: caption
        color: "white"
        font.pixelSize: 14
    }
    TextField {
        id: input
        objectName: field.objectName + "Input"
        Layout.fillWidth: true
        echoMode: field.password && !field.textVisible ? TextInput.Password : TextInput.Normal
        inputMethodHints: Qt.ImhNoPredictiveText
        color: "white"
        Material.accent: "white"
        leftPadding: field.icon.length > 0 ? 40 : 8
        rightPadding: field.toggle ? 48 : 8

        MaterialIcon {
            visible: field.icon.length > 0
            name: field.icon
            color: "white"
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.verticalCenter: parent.verticalCenter
        }
        IconButton {
            objectName: field.objectName + "Eye"
            visible: field.toggle
            icon: field.textVisible ? "visibility" : "visibility_off"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: field.toggled()
        }
    }
}
