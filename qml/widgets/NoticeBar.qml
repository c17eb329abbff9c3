import QtQuick
import QtQuick.Controls
import Tonvela

// One transient notice near the bottom of the window, above any open dialog that would
// hide it or be hidden by it; it fades and removes itself.
Rectangle {
    id: notice
    objectName: "noticeBar"
    property alias text: label.text
    property int duration: 2000

    readonly property real margin: 16
    // The lowest place that leaves the open pop-ups (the other items of the overlay that do
    // not cover the whole window, as dimmers do) uncovered.
    readonly property real freeBottom: {
        let bottom = parent.height - 96
        const items = parent.children
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            if (item === notice || !item.visible || item.height >= parent.height)
                continue
            if (item.y < bottom + margin && item.y + item.height > bottom - height - margin)
                bottom = Math.min(bottom, item.y - margin)
        }
        return bottom
    }

    z: 1000
    anchors.horizontalCenter: parent.horizontalCenter
    y: Math.max(margin, freeBottom - height)
    width: Math.min(label.implicitWidth + 48, parent.width - 48)
    height: label.implicitHeight + 24
    radius: height / 2
    color: Qt.rgba(0.2, 0.2, 0.2, 0.92)

    Label {
        id: label
        textFormat: Text.PlainText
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
