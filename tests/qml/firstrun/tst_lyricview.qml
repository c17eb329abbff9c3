import QtQuick
import QtTest
import Tonvela

TestCase {
    id: test
    name: "LyricView"
    when: windowShown
    width: 400
    height: 300
    visible: true // a TestCase is hidden by default, and hidden items take no input

    // Twelve lines two seconds apart; the one at 00:02 has neither chord nor lyric,
    // the one at 00:06 has a chord and no lyric.
    readonly property string chords: "[00:00.00]C\n[00:02.00]//\n[00:04.00]G\n[00:06.00]Am\n[00:08.00]F\n"
        + "[00:10.00]C\n[00:12.00]G\n[00:14.00]Em\n[00:16.00]D\n[00:18.00]C\n[00:20.00]G\n[00:22.00]C"
    readonly property string lyrics: "[00:00.00]one\n[00:02.00]//\n[00:04.00]three\n[00:08.00]five\n"
        + "[00:10.00]six\n[00:12.00]seven\n[00:14.00]eight\n[00:16.00]nine\n[00:18.00]ten\n"
        + "[00:20.00]eleven\n[00:22.00]twelve"

    Component {
        id: modelComponent
        LyricLinesModel {}
    }

    Component {
        id: viewComponent
        LyricView {
            width: 400
            height: 300
            lyricColor: "#FF00FF00"
            chordColor: "#FF0000FF"
        }
    }

    function makeView(properties) {
        const model = createTemporaryObject(modelComponent, test)
        model.setTexts(chords, lyrics)
        const view = createTemporaryObject(viewComponent, test, Object.assign({lines: model}, properties || {}))
        waitForRendering(view)
        return view
    }

    function list(view) {
        return findChild(view, "lyricList")
    }

    function chordCentre(view, index) {
        const chord = findChild(list(view).itemAtIndex(index), "lyricChord")
        return chord.mapToItem(view, 0, chord.height / 2).y
    }

    function isCentred(view, index) {
        return Math.abs(chordCentre(view, index) - view.height / 2) < 1
    }

    function test_currentLineColours_data() {
        return [
            {tag: "before the first line", position: -500, current: 0},
            {tag: "third line", position: 5999, current: 2},
            {tag: "line without a lyric", position: 6000, current: 3},
            {tag: "past the end", position: 60000, current: 11},
        ]
    }

    function test_currentLineColours(data) {
        const view = makeView({positionMs: data.position})
        compare(view.currentIndex, data.current)
        tryVerify(() => isCentred(view, data.current))
        for (let i = 0; i < list(view).count; ++i) {
            const line = list(view).itemAtIndex(i)
            if (!line)
                continue
            const current = i === data.current
            verify(Qt.colorEqual(findChild(line, "lyricChord").color, current ? "#FF0000FF" : "#FFEEEEEE"), "chord " + i)
            verify(Qt.colorEqual(findChild(line, "lyricText").color, current ? "#FF00FF00" : "#FFE0E0E0"), "lyric " + i)
        }
    }

    function test_emptyLinesTakeNoHeight() {
        const view = makeView({positionMs: 0})
        const first = list(view).itemAtIndex(0)
        const empty = list(view).itemAtIndex(1)
        const third = list(view).itemAtIndex(2)
        const chordOnly = list(view).itemAtIndex(3)
        compare(empty.height, 0)
        compare(third.y, first.y + first.height)
        const chordHeight = findChild(first, "lyricChord").height
        const lyricHeight = findChild(first, "lyricText").height
        // Chord, 7, lyric, 7: and a line without lyric keeps its chord row only.
        compare(first.height, chordHeight + 7 + lyricHeight + 7)
        compare(chordOnly.height, chordHeight + 7)
    }

    function test_changeOfLineScrollsToTheCentre() {
        const view = makeView({positionMs: 0})
        tryVerify(() => isCentred(view, 0))
        view.positionMs = 12500
        compare(view.currentIndex, 6)
        verify(!isCentred(view, 6)) // it scrolls there, it does not jump
        wait(100)
        verify(!isCentred(view, 6))
        tryVerify(() => isCentred(view, 6), 1000)
    }

    function dragUp(view, distance) {
        const x = view.width / 2
        let y = view.height / 2 + distance / 2
        mousePress(view, x, y)
        for (let step = 0; step < 10; ++step) {
            y -= distance / 10
            mouseMove(view, x, y, 20, Qt.LeftButton)
        }
        mouseRelease(view, x, y)
    }

    function test_dragSelectsSnapsAndReturns() {
        const view = makeView({positionMs: 0, returnDelay: 1500})
        const bar = findChild(view, "lyricSelectionBar")
        tryVerify(() => isCentred(view, 0))
        verify(!bar.visible)

        dragUp(view, 150)
        verify(bar.visible)
        tryVerify(() => !list(view).moving) // it coasts to rest first
        const selected = view.selectedIndex
        verify(selected > 0)
        compare(findChild(bar, "lyricSelectionTime").text, String(selected * 2000))
        tryVerify(() => isCentred(view, selected), 1000) // snapped to the line under the bar
        verify(bar.visible)
        tryVerify(() => !bar.visible, 2000)
        tryVerify(() => isCentred(view, 0), 1000) // back to the current line
    }

    function test_playSymbolOnlyHidesTheBar() {
        const view = makeView({positionMs: 4000})
        const bar = findChild(view, "lyricSelectionBar")
        dragUp(view, 120)
        verify(bar.visible)
        mouseClick(findChild(bar, "lyricSelectionPlay"))
        verify(!bar.visible)
        compare(view.positionMs, 4000)
        compare(view.currentIndex, 2)
    }

    function test_noLinesShowNothing() {
        const view = makeView({positionMs: 0})
        view.lines.setTexts("", lyrics)
        compare(list(view).count, 0)
        compare(view.currentIndex, -1)
        dragUp(view, 120)
        verify(!findChild(view, "lyricSelectionBar").visible)
    }
}
