import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// What the accounts screens share: the backdrop, the logo over a scrolling form column
// (the window's width divided by 1.6 on a window wider than 700), the screen's requests
// with their progress dialog and message dialogs.
Page {
    id: screen
    // The form, under the logo.
    default property alias form: column.data
    // Shown at the bottom of the window, outside the scrolling column.
    property alias footerItem: bottom.data
    readonly property AuthModel auth: model
    readonly property GoogleSignIn google: googleSignIn
    // A request of the screen is under way: its progress dialog is up.
    readonly property bool busy: model.busy || googleSignIn.busy
    // Offers a close icon at the top right.
    property bool closable: false
    // The progress dialog while a request is under way.
    property var progress: null

    // Back to the screen that opened this one; with none left (reached from the onboarding's
    // sign-in), on to the home screen.
    function close() {
        if (!Navigator.pop(undefined))
            Navigator.replace("/home")
    }

    Material.theme: Material.Dark
    background: AuthBackground {}

    // The closing of a screen closes its progress dialog, if any.
    Component.onDestruction: Alerts.closeProgressDialog(progress)

    onBusyChanged: {
        if (busy) {
            progress = Alerts.showProgressDialog("Processando ... Por favor aguarde...")
        } else {
            Alerts.closeProgressDialog(progress)
            progress = null
        }
    }

    AuthModel {
        id: model
        onAlert: (title, message) => Alerts.show(title, message)
    }
    GoogleSignIn {
        id: googleSignIn
        auth: model
        onAlert: (title, message) => Alerts.show(title, message)
    }

    Flickable {
        id: flick
        objectName: "authFlick"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottom.top
        contentHeight: content.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: content
            objectName: "authColumn"
            width: screen.width > 700 ? screen.width / 1.6 : screen.width
            anchors.horizontalCenter: parent.horizontalCenter
            y: 20
            spacing: 12

            Image {
                objectName: "authLogo"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 30
                Layout.bottomMargin: 20
                Layout.preferredWidth: 150
                Layout.preferredHeight: 150 * (implicitWidth > 0 ? implicitHeight / implicitWidth : 0.4)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: Img.url("logo_tonvela.png")
            }
            ColumnLayout {
                id: column
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 12
            }
        }
    }

    IconButton {
        objectName: "authClose"
        visible: screen.closable
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        icon: "close"
        onClicked: screen.close()
    }

    Item {
        id: bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: childrenRect.height
    }
}
