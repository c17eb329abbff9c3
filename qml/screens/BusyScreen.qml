import QtQuick
import QtQuick.Controls
import Tonvela

// Shown while the stored theme is being read.
Rectangle {
    objectName: "busyScreen"
    color: "#000000"

    Column {
        anchors.centerIn: parent
        Item { width: 1; height: 10 }
        Text {
            objectName: "busyTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tonvela"
            font.family: "serif"
            font.bold: true
            font.pixelSize: 30
            color: "#ffffff"
        }
        Item { width: 1; height: 12 }
        Text {
            objectName: "busyText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Processando ... Por favor aguarde..."
            font.pixelSize: 14
            color: "#9e9e9e"
        }
        Item { width: 1; height: 50 }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 40
            running: true
        }
    }
}
