import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// "Ou faça login com" and the "Google" button, shown when a Google client id is configured.
// The button opens the web sign-in window, made only then; `signIn` does the rest.
ColumnLayout {
    id: row
    objectName: "googleSignInRow"
    required property GoogleSignIn signIn
    // The sign-in window while it is open.
    property Window window: null

    visible: signIn.available
    Layout.fillWidth: true
    Layout.topMargin: 8
    spacing: 8

    function openWindow() {
        if (window) {
            window.requestActivate()
            return
        }
        const component = Qt.createComponent("GoogleSignInWindow.qml")
        if (component.status !== Component.Ready) {
            console.warn("the sign-in window could not be made:", component.errorString())
            return
        }
        window = component.createObject(row, { signIn: row.signIn, startUrl: row.signIn.authorizationUrl() })
    }

    Label {
        Layout.fillWidth: true // (lets the row take the column's width)
        horizontalAlignment: Text.AlignHCenter
        text: "Ou faça login com"
        color: "white"
    }
    Button {
        objectName: "googleButton"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 180
        leftPadding: 16
        rightPadding: 20
        Material.background: "#DB4437"
        Material.foreground: "white"
        onClicked: row.openWindow()

        contentItem: Row {
            spacing: 12
            // Google's "G", drawn as a letter.
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "G"
                color: "white"
                font.pixelSize: 20
                font.bold: true
                font.family: "Arial"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Google"
                color: "white"
                font.pixelSize: 16
                font.weight: Font.Medium
            }
        }
    }
}
