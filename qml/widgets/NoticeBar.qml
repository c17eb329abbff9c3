import QtQuick
import QtQuick.Controls
import Tonvela

// One transient notice near the bottom of the window; it fades and removes itself.
Rectangle {
    id: notice
    objectName: "noticeBar"
    property alias text: label.text
    property int duration: 2000

    z: 1000
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 96
    width: Math.min(label.implicitWidth + 48, parent.width - 48)
    height: label.implicitHeight + 24
    radius: height / 2
    color: Qt.rgba(0.2, 0.2, 0.2, 0.92)

    Label {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, notice.parent.width - 96)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: "#ffffff"
        font.pixelSize: 14
    }

    SequentialAnimation {
        running: true
        NumberAnimation { target: notice; property: "opacity"; from: 0; to: 1; duration: 150 }
        PauseAnimation { duration: notice.duration }
        NumberAnimation { target: notice; property: "opacity"; to: 0; duration: 300 }
        ScriptAction { script: notice.destroy() }
    }
}
