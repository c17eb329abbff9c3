import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// The player's rehearsal controls, pressed as a user would: key shift, tempo, a jump to a
// line and the A-B loop.
TestCase {
    id: test
    name: "Practice"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    // Item 1 in C with two recorded keys more, item 2 in Am; four lines two seconds apart.
    readonly property string catalogue: JSON.stringify([1, 2].map(id => ({
        id: id, duration: 60000, comments_count: 0, likes_count: 0, views_count: 0, can_download: 0,
        title: "Faixa " + id, type: "audio", cover_photo: "",
        stream: "http://127.0.0.1:9/" + id + "/0.wav",
        source4: id === 1 ? "http://127.0.0.1:9/1/+1.wav" : "",
        source5: id === 1 ? "http://127.0.0.1:9/1/+2.wav" : "",
        chord: id === 1 ? "[00:02.00]C\n[00:04.00]F\n[00:06.00]G7\n[00:08.00]C" : "[00:02.00]Am\n[00:04.00]Dm\n[00:06.00]E7\n[00:08.00]Am",
        chord4: "[00:02.00]C#\n[00:04.00]F#\n[00:06.00]G#7\n[00:08.00]C#",
        chord5: "[00:02.00]D\n[00:04.00]G\n[00:06.00]A7\n[00:08.00]D",
        lyricsnochords: "[00:02.00]um\n[00:04.00]dois\n[00:06.00]três\n[00:08.00]quatro"
    })))

    function init() {
        window = createTemporaryObject(mainWindow, test)
        window.y = 0
        window.height = 560
        tryVerify(() => findChild(window, "navigatorStack").depth === 1, 5000)
        TestSupport.startPlaying(catalogue, 0)
        TestSupport.engineReportsDuration(60000)
        Navigator.push("/playerpage")
        tryVerify(() => page().objectName === "playPage")
        tryCompare(findChild(window, "navigatorStack"), "busy", false)
    }

    function cleanup() {
        // Back to the item's own key and tempo for the next test.
        const tools = AudioPlayerModel.practice
        tools.shiftKey(0)
        tools.changeTempo(100)
        if (tools.loopStart >= 0)
            tools.pressA()
    }

    function page() {
        return findChild(window, "navigatorStack").currentItem
    }

    function press(name, times) {
        const button = findChild(page(), name)
        verify(button, name)
        for (let i = 0; i < (times || 1); ++i)
            mouseClick(button)
    }

    function valueText(name) {
        return findChild(page(), name + "Value").text
    }

    function lastCall(prefix) {
        const calls = TestSupport.engineCalls().filter(c => c.startsWith(prefix))
        return calls.length > 0 ? calls[calls.length - 1] : ""
    }

    function chords() {
        const lines = AudioPlayerModel.lyricsModel
        const out = []
        for (let i = 0; i < lines.count; ++i)
            out.push(lines.line(i).chord)
        return out
    }

    function test_keyShiftMovesTheSoundAndTheChordsAndIsRemembered() {
        compare(valueText("practiceKey"), "0 · C")
        const chipKey = TestSupport.storedPreference("1")
        const plays = TestSupport.playCount()
        press("practiceKeyUp", 2)
        tryCompare(AudioPlayerModel.practice, "keyShift", 2)
        compare(lastCall("shift "), "shift 2")
        compare(valueText("practiceKey"), "+2 · D")
        compare(chords(), ["D", "G", "A7", "D"])
        compare(TestSupport.playCount(), plays, "the stream goes on: no restart")
        tryVerify(() => TestSupport.storedPreference("key_shift_1") === 2, 5000)
        compare(TestSupport.storedPreference("1"), chipKey, "the chips' own key is untouched")

        // Down to the lowest shift, and no further.
        press("practiceKeyDown", 9)
        compare(AudioPlayerModel.practice.keyShift, -6)
        compare(valueText("practiceKey"), "-6 · F#")
        compare(chords(), ["F#", "B", "C#7", "F#"])

        // Another item has its own shift; coming back brings this one's again.
        TestSupport.startPlaying(catalogue, 1)
        tryCompare(AudioPlayerModel.practice, "keyShift", 0)
        compare(lastCall("shift "), "shift 0")
        tryCompare(AudioPlayerModel.practice, "keyName", "Am")
        TestSupport.startPlaying(catalogue, 0)
        tryCompare(AudioPlayerModel.practice, "keyShift", -6)
        compare(lastCall("shift "), "shift -6")
        tryCompare(AudioPlayerModel.practice, "keyName", "F#")
    }

    function test_chipsNameTheirKeys() {
        const chips = findChild(page(), "pitchChips")
        compare(chips.count, 3)
        tryVerify(() => AudioPlayerModel.pitchChips.every(c => c.keyName !== ""), 5000)
        compare(AudioPlayerModel.pitchChips.map(c => c.label + " " + c.keyName), ["0 C", "+1 Db", "+2 D"])
        tryVerify(() => chips.itemAtIndex(2) !== null)
        compare(findChild(chips.itemAtIndex(2), "chipKeyName").text, "D")
        // A shift counts from the key chosen with the chips.
        mouseClick(chips.itemAtIndex(2))
        tryCompare(AudioPlayerModel, "streamLink", "http://127.0.0.1:9/1/+2.wav")
        press("practiceKeyUp")
        tryCompare(AudioPlayerModel.practice, "keyName", "Eb")
        compare(chords(), ["Eb", "Ab", "Bb7", "Eb"])
        mouseClick(chips.itemAtIndex(0)) // the item's own key again, for the tests after
        tryVerify(() => TestSupport.storedPreference("1") === "0", 5000)
    }

    function test_tempoStepsByFivePercentWithinItsRange() {
        compare(valueText("practiceTempo"), "100%")
        press("practiceTempoDown", 4)
        compare(valueText("practiceTempo"), "80%")
        compare(lastCall("tempo "), "tempo 0.8")
        press("practiceTempoDown", 20)
        compare(valueText("practiceTempo"), "50%")
        press("practiceTempoUp", 30)
        compare(valueText("practiceTempo"), "150%")
        compare(lastCall("tempo "), "tempo 1.5")
        // Another item starts at its normal tempo.
        TestSupport.startPlaying(catalogue, 1)
        tryCompare(AudioPlayerModel.practice, "tempoPercent", 100)
        compare(lastCall("tempo "), "tempo 1")
    }

    function lyricLine(index) {
        const list = findChild(findChild(page(), "playerLyrics"), "lyricList")
        list.positionViewAtIndex(index, ListView.Center)
        tryVerify(() => list.itemAtIndex(index) !== null)
        return list.itemAtIndex(index)
    }

    function test_doubleClickOnALinePlaysFromItsStart() {
        const line = lyricLine(2)
        mouseDoubleClickSequence(line)
        tryVerify(() => lastCall("seekms ") === "seekms 6000")
        // From the keyboard: Enter on the focused line. Only the current line is a Tab stop,
        // and the arrows move to the lines around it.
        TestSupport.engineReportsPosition(4500)
        tryVerify(() => lyricLine(1).activeFocusOnTab)
        verify(!lyricLine(0).activeFocusOnTab && !lyricLine(2).activeFocusOnTab)
        lyricLine(1).forceActiveFocus()
        keyClick(Qt.Key_Up)
        verify(lyricLine(0).activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(() => lastCall("seekms ") === "seekms 2000")
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        verify(lyricLine(2).activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(() => lastCall("seekms ") === "seekms 6000")
    }

    function test_lineSeekAllowsForTheDisplayOffset() {
        AudioPlayerModel.lyricsLater() // the lines show two seconds earlier than played
        const line = lyricLine(3)
        mouseDoubleClickSequence(line)
        tryVerify(() => lastCall("seekms ") === "seekms 10000")
        AudioPlayerModel.lyricsEarlier()
    }

    function test_loopReturnsToAWhenPlayingReachesB() {
        const tools = AudioPlayerModel.practice
        verify(!findChild(page(), "loopB").enabledMark, "B waits for A")
        TestSupport.engineReportsPosition(2500) // the first line
        press("loopA")
        compare(tools.loopStart, 2000)
        TestSupport.engineReportsPosition(6500) // two lines later
        press("loopB")
        compare(tools.loopEnd, 8000)
        // The three lines of the loop carry its mark; the fourth does not.
        for (let i = 0; i < 4; ++i)
            compare(findChild(lyricLine(i), "lyricLoopMark").visible, i < 3, "line " + i)

        const seeks = () => TestSupport.engineCalls().filter(c => c === "seekms 2000").length
        TestSupport.engineReportsPosition(7900) // just short of B: the jump is timed
        tryVerify(() => seeks() === 1, 2000)
        TestSupport.engineReportsPosition(7950) // late report from before the jump
        TestSupport.engineReportsPosition(2100)
        TestSupport.engineReportsPosition(8100) // a report past B
        compare(seeks(), 2)

        press("loopB") // a third press clears it
        compare(tools.loopStart, -1)
        compare(tools.loopEnd, -1)
        TestSupport.engineReportsPosition(8500)
        compare(seeks(), 2)
    }

    function test_bBeforeAIsIgnored() {
        const tools = AudioPlayerModel.practice
        TestSupport.engineReportsPosition(6500)
        press("loopA")
        TestSupport.engineReportsPosition(2500)
        press("loopB")
        compare(tools.loopEnd, -1)
        compare(tools.loopStart, 6000)
        press("loopA") // A again takes its mark away
        compare(tools.loopStart, -1)
    }
}
