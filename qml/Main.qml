import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// The start-up view: a spinner while the first screen is decided, then the busy screen
// until the stored theme has been read, then the first screen.
ApplicationWindow {
    id: window
    width: 420
    height: 860
    visible: true
    title: "Tonvela"

    Material.theme: AppStateNotifier.themeData === AppTheme.Dark ? Material.Dark : Material.Light
    Material.primary: "#ef4437"
    Material.accent: "#ef4437"

    BusyIndicator {
        objectName: "startupIndicator"
        anchors.centerIn: parent
        visible: !StartupState.decided
        running: visible
    }

    Column {
        objectName: "busyScreen"
        anchors.centerIn: parent
        visible: StartupState.decided && AppStateNotifier.isLoading
        spacing: 0
        Item { width: 1; height: 10 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tonvela"
            font.family: "serif"
            font.bold: true
            font.pixelSize: 30
            color: "white"
        }
        Item { width: 1; height: 12 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Processando ... Por favor aguarde..."
            color: "#9e9e9e"
        }
        Item { width: 1; height: 50 }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 40
            running: parent.visible
        }
    }

    Label {
        objectName: "firstScreen"
        anchors.centerIn: parent
        visible: StartupState.decided && !AppStateNotifier.isLoading
        text: StartupState.firstScreen === StartupState.HomePage ? "Tonvela" : "Bem-vindo ao Tonvela"
        font.pixelSize: 24
    }
}
