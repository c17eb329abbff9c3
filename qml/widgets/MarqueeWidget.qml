import QtQuick

// One line of text that, when it does not fit, scrolls to its end, waits, scrolls back and
// waits again, over and over. A text that fits stays still.
Item {
    id: marquee
    property alias text: label.text
    property alias color: label.color
    property alias font: label.font
    property int forwardDuration: 3000
    property int backDuration: 800
    property int pauseDuration: 800

    readonly property real overflow: Math.max(0, label.implicitWidth - width)
    implicitHeight: label.implicitHeight
    clip: true

    Text {
        id: label
        objectName: "marqueeText"
        anchors.verticalCenter: parent.verticalCenter
        maximumLineCount: 1
    }

    SequentialAnimation {
        running: marquee.overflow > 0 && marquee.visible
        loops: Animation.Infinite
        onRunningChanged: if (!running) label.x = 0
        PauseAnimation { duration: marquee.pauseDuration }
        NumberAnimation { target: label; property: "x"; to: -marquee.overflow; duration: marquee.forwardDuration }
        PauseAnimation { duration: marquee.pauseDuration }
        NumberAnimation { target: label; property: "x"; to: 0; duration: marquee.backDuration }
    }
}
