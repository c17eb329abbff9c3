import QtQuick
import Tonvela

// Chords and lyrics in time with the music. The current line is drawn in the chosen colours
// and its chord row is held at the vertical centre; when the line changes the view scrolls
// there in 300 ms. Dragging shows a selection bar across the centre with the start time of
// the line under it; once the lines rest the view snaps to that line, and a few seconds later
// the bar goes away and the view returns to the current line.
Item {
    id: view
    objectName: "lyricView"

    property LyricLinesModel lines: null
    // Playback position in milliseconds, offset already applied.
    property real positionMs: 0

    property color lyricColor: "#FFF44336"
    property color chordColor: "#FFFFEB3B"
    property color otherChordColor: "#FFEEEEEE"
    property color otherLyricColor: "#FFE0E0E0"
    property real fontSize: 18
    // 0 left, 2 right, anything else centre.
    property int alignment: 1
    property real lineGap: 7
    property real chordLyricGap: 7

    // The A-B loop, in the view's time; -1 when not marked. Its lines carry a mark.
    property real loopStart: -1
    property real loopEnd: -1

    // A double click on a line, or Enter on a focused one: play on from its start.
    signal lineActivated(real start)

    property int snapDelay: 400
    property int returnDelay: 3000
    property int scrollDuration: 300

    readonly property int currentIndex: lines && lines.count > 0 ? lines.currentIndex(positionMs) : -1
    readonly property alias selecting: selection.selecting
    // While the selection bar shows: the line under it and its start in milliseconds.
    readonly property int selectedIndex: {
        if (!selecting || list.count === 0)
            return -1
        const y = list.contentY + list.height / 2
        const index = list.indexAt(list.width / 2, y)
        if (index >= 0)
            return index
        const first = list.itemAtIndex(0)
        return first && y < first.y ? 0 : list.count - 1
    }
    readonly property real selectedStart: {
        const item = selectedIndex >= 0 ? list.itemAtIndex(selectedIndex) : null
        return item ? item.start : 0
    }

    clip: true

    QtObject {
        id: selection
        property bool selecting: false
    }

    function textAlignment() {
        return alignment === 0 ? Text.AlignLeft : alignment === 2 ? Text.AlignRight : Text.AlignHCenter
    }

    // Brings the chord row of a line to the vertical centre.
    function centreOn(index, animated) {
        scroll.stop()
        if (index < 0 || index >= list.count)
            return
        let item = list.itemAtIndex(index)
        if (!item) {
            // Far away: jump there, the lines in between are not laid out.
            list.positionViewAtIndex(index, ListView.Center)
            item = list.itemAtIndex(index)
            animated = false
            if (!item)
                return
        }
        const target = item.y + item.chordHeight / 2 - list.height / 2
        if (animated && Math.abs(target - list.contentY) > 0.5) {
            scroll.to = target
            scroll.start()
        } else {
            list.contentY = target
        }
    }

    function recentre() {
        if (!selecting && !list.moving)
            centreOn(currentIndex, false)
    }

    // Gives the keyboard focus to the next line with something to show from `index` in
    // direction `step` (+1 or -1).
    function focusLine(index, step) {
        for (let i = index + step; i >= 0 && i < list.count; i += step) {
            if (lines.line(i).chord.length === 0 && lines.line(i).lyric.length === 0)
                continue
            list.positionViewAtIndex(i, ListView.Contain)
            const item = list.itemAtIndex(i)
            if (item)
                item.forceActiveFocus(Qt.TabFocusReason)
            return
        }
    }

    function hideSelection() {
        selection.selecting = false
        snapTimer.stop()
    }

    onCurrentIndexChanged: {
        if (!selecting && !list.moving)
            centreOn(currentIndex, true)
    }
    onLinesChanged: {
        hideSelection()
        returnTimer.stop()
        Qt.callLater(recentre)
    }
    Component.onCompleted: Qt.callLater(recentre)
    onHeightChanged: Qt.callLater(recentre)
    onWidthChanged: Qt.callLater(recentre)
    onFontSizeChanged: Qt.callLater(recentre)

    Connections {
        target: view.lines
        function onLinesChanged() {
            view.hideSelection()
            returnTimer.stop()
            Qt.callLater(view.recentre)
        }
    }

    ListView {
        id: list
        objectName: "lyricList"
        anchors.fill: parent
        model: view.lines
        interactive: count > 0
        // Room for the first and the last line to reach the centre.
        topMargin: height / 2
        bottomMargin: height / 2
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: Math.max(0, height) // the view is laid out at a negative height first

        onMovementStarted: {
            scroll.stop()
            snapTimer.stop()
            returnTimer.stop()
            selection.selecting = true
        }
        onMovementEnded: {
            if (view.selecting)
                snapTimer.restart()
            returnTimer.restart()
        }

        delegate: Item {
            id: line
            objectName: "lyricLine"

            required property int index
            required property string chord
            required property string lyric
            required property real start
            required property bool empty

            readonly property bool current: index === view.currentIndex
            readonly property bool inLoop: view.loopStart >= 0 && start >= view.loopStart
                                           && (view.loopEnd < 0 ? start === view.loopStart : start < view.loopEnd)
            function clicked() { view.lineActivated(start) }
            readonly property bool showsLyric: lyric.length > 0
            readonly property real chordHeight: empty ? 0 : chordText.height

            width: ListView.view.width
            height: empty ? 0 : chordText.height + (showsLyric ? view.chordLyricGap + lyricText.height : 0) + view.lineGap
            visible: !empty
            // One Tab stop, the current line; the arrows go on to the lines around it.
            activeFocusOnTab: !empty && current
            Keys.onUpPressed: view.focusLine(index, -1)
            Keys.onDownPressed: view.focusLine(index, 1)

            MouseArea {
                anchors.fill: parent
                onDoubleClicked: line.clicked()
            }
            Rectangle {
                objectName: "lyricLoopMark"
                visible: line.inLoop
                x: 4
                width: 4
                height: parent.height - view.lineGap
                radius: 2
                color: "#4caf50"
            }
            FocusRing {}

            Text {
                id: chordText
                objectName: "lyricChord"
                x: 16
                width: parent.width - 32
                text: line.chord
                textFormat: Text.PlainText
                color: line.current ? view.chordColor : view.otherChordColor
                font.pixelSize: view.fontSize
                font.weight: Font.DemiBold
                horizontalAlignment: view.textAlignment()
                wrapMode: Text.Wrap
            }

            Text {
                id: lyricText
                objectName: "lyricText"
                x: 16
                y: chordText.height + view.chordLyricGap
                width: parent.width - 32
                visible: line.showsLyric
                text: line.lyric
                textFormat: Text.PlainText
                color: line.current ? view.lyricColor : view.otherLyricColor
                font.pixelSize: view.fontSize
                horizontalAlignment: view.textAlignment()
                wrapMode: Text.Wrap
            }
        }
    }

    NumberAnimation {
        id: scroll
        target: list
        property: "contentY"
        duration: view.scrollDuration
        easing.type: Easing.InOutQuad
    }

    Timer {
        id: snapTimer
        interval: view.snapDelay
        onTriggered: view.centreOn(view.selectedIndex, true)
    }

    Timer {
        id: returnTimer
        interval: view.returnDelay
        onTriggered: {
            view.hideSelection()
            view.centreOn(view.currentIndex, true)
        }
    }

    // Across the centre while the user picks a line: play symbol, rule, start time.
    Item {
        id: selectionBar
        objectName: "lyricSelectionBar"
        visible: view.selecting
        width: parent.width
        height: 40
        y: Math.round(parent.height / 2 - height / 2)

        readonly property color green: "#FF4CAF50"

        MaterialIcon {
            id: playSymbol
            objectName: "lyricSelectionPlay"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            name: "play_arrow"
            size: 32
            color: selectionBar.green

            TapHandler {
                onTapped: view.hideSelection()
            }
        }

        Rectangle {
            anchors.left: playSymbol.right
            anchors.leftMargin: 4
            anchors.right: selectedTime.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            height: 1
            color: selectionBar.green
        }

        Text {
            id: selectedTime
            objectName: "lyricSelectionTime"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: Math.round(view.selectedStart).toString()
            color: selectionBar.green
            font.pixelSize: 13
        }
    }
}
