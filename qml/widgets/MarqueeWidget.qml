import QtQuick

// One line of text that, when it does not fit, scrolls to its end, waits, scrolls back and
// waits again, over and over, while it is on screen. A text that fits stays still, and so
// does one that is hidden, scrolled or clipped out of sight, or in a window that is hidden
// or minimised; the text goes back to its start when it stops.
//
// The text moves in whole-pixel steps a dozen times a second, not every frame: each step
// redraws the whole window, and a crawl in steps reads as well as a smooth one.
Item {
    id: marquee
    property alias text: label.text
    property alias color: label.color
    property alias font: label.font
    property int forwardDuration: 3000
    property int backDuration: 800
    property int pauseDuration: 800
    property int stepInterval: 80

    readonly property real overflow: Math.max(0, label.implicitWidth - width)
    readonly property bool running: stepper.running
    readonly property bool windowShown: Window.window !== null && Window.visibility !== Window.Hidden
                                        && Window.visibility !== Window.Minimized
    readonly property bool mayRun: overflow > 0 && visible && windowShown
    // Whether some of the box was inside the window and every clipping parent at the last look.
    property bool inSight: false

    implicitHeight: label.implicitHeight
    clip: true

    function looksInSight() {
        const box = mapToItem(null, 0, 0, width, height)
        let left = Math.max(box.x, 0)
        let top = Math.max(box.y, 0)
        let right = Math.min(box.x + box.width, Window.width)
        let bottom = Math.min(box.y + box.height, Window.height)
        for (let item = parent; item && right > left && bottom > top; item = item.parent) {
            if (!item.clip)
                continue
            const clipBox = item.mapToItem(null, 0, 0, item.width, item.height)
            left = Math.max(left, clipBox.x)
            top = Math.max(top, clipBox.y)
            right = Math.min(right, clipBox.x + clipBox.width)
            bottom = Math.min(bottom, clipBox.y + clipBox.height)
        }
        return right > left && bottom > top
    }

    // How far the text is scrolled `t` milliseconds into a loop.
    function offsetAt(t) {
        if (t < pauseDuration)
            return 0
        t -= pauseDuration
        if (t < forwardDuration) {
            const p = t / forwardDuration
            return overflow * (p < 0.5 ? 2 * p * p : 1 - 2 * (1 - p) * (1 - p))
        }
        t -= forwardDuration
        if (t < pauseDuration)
            return overflow
        t -= pauseDuration
        const p = Math.min(1, t / backDuration)
        return overflow * (1 - p * (2 - p))
    }

    Text {
        id: label
        objectName: "marqueeText"
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        maximumLineCount: 1
    }

    // Moves the text while it is in sight.
    Timer {
        id: stepper
        property double startedAt: 0
        interval: marquee.stepInterval
        repeat: true
        running: marquee.mayRun && marquee.inSight
        onRunningChanged: {
            startedAt = Date.now()
            label.x = 0
        }
        onTriggered: {
            if (!marquee.looksInSight()) {
                marquee.inSight = false
                return
            }
            const loop = 2 * marquee.pauseDuration + marquee.forwardDuration + marquee.backDuration
            label.x = -Math.round(marquee.offsetAt((Date.now() - startedAt) % loop))
        }
    }

    // Looks now and then whether a marquee that could run has come into sight.
    Timer {
        interval: 500
        repeat: true
        triggeredOnStart: true
        running: marquee.mayRun && !marquee.inSight
        onTriggered: marquee.inSight = marquee.looksInSight()
    }
}
