import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

TestCase {
    id: test
    name: "PlayPage"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    // Two items; the first in three keys, with chords and lyrics on the same tags.
    readonly property string catalogue: JSON.stringify([1, 2].map(id => ({
        id: id, duration: 215432, comments_count: 0, likes_count: 0, views_count: 0, can_download: 0,
        title: "Faixa " + id, type: "audio", cover_photo: "",
        stream: "http://127.0.0.1:9/" + id + "/0.wav",
        source4: id === 1 ? "http://127.0.0.1:9/1/+1.wav" : "",
        source5: id === 1 ? "http://127.0.0.1:9/1/+2.wav" : "",
        chord: "[00:05.00]C\n[00:09.50]G", chord4: "[00:05.00]C#\n[00:09.50]G#", chord5: "[00:05.00]D\n[00:09.50]A",
        lyricsnochords: "[00:05.00]primeira\n[00:09.50]segunda"
    })))

    function init() {
        window = createTemporaryObject(mainWindow, test)
        tryVerify(() => findChild(window, "navigatorStack").depth === 1, 5000)
        TestSupport.startPlaying(catalogue, 0)
        TestSupport.engineReportsDuration(215432)
        Navigator.push("/playerpage")
        tryVerify(() => findChild(window, "navigatorStack").currentItem.objectName === "playPage")
        tryCompare(findChild(window, "navigatorStack"), "busy", false) // the page has slid in
    }

    function page() {
        return findChild(window, "navigatorStack").currentItem
    }

    function test_chipsSwitchTheKey() {
        const chips = findChild(page(), "pitchChips")
        compare(chips.count, 3)
        compare(AudioPlayerModel.pitchChips.map(c => c.label), ["0", "+1", "+2"])
        tryVerify(() => chips.itemAtIndex(2) !== null)
        const chip = chips.itemAtIndex(2)
        compare(chip.color, Qt.color("#212121"))
        mouseClick(chip)
        tryVerify(() => TestSupport.lastPlayed() === "http://127.0.0.1:9/1/+2.wav")
        tryCompare(AudioPlayerModel, "streamLink", "http://127.0.0.1:9/1/+2.wav")
        tryCompare(chips.itemAtIndex(2), "color", Qt.color("#f44336"))
        compare(AudioPlayerModel.lyricsModel.line(0).chord, "D")
        tryVerify(() => TestSupport.storedPreference("1") === "+2", 5000)
    }

    function test_currentLineFollowsThePosition() {
        const lyrics = findChild(page(), "playerLyrics")
        TestSupport.engineReportsPosition(10200)
        tryCompare(lyrics, "currentIndex", 1)
        TestSupport.engineReportsPosition(6000)
        tryCompare(lyrics, "currentIndex", 0)
    }

    function test_settingsDialogLimits() {
        mouseClick(findChild(page(), "displaySettingsButton"))
        const dialog = findChild(window.Overlay.overlay, "displaySettingsDialog")
            || findChild(page(), "displaySettingsDialog")
        verify(dialog)
        tryCompare(dialog, "opened", true)
        AudioPlayerModel.changeLyricsFont(11)
        dialog.smaller()
        tryCompare(AudioPlayerModel, "lyricFontSize", 10)
        dialog.smaller()
        compare(AudioPlayerModel.lyricFontSize, 10)
        tryVerify(() => Notices.current !== null && Notices.current.text === "Fonte Minima alcançada")
        AudioPlayerModel.changeLyricsFont(40)
        dialog.bigger()
        compare(AudioPlayerModel.lyricFontSize, 40)
        tryVerify(() => Notices.current.text === "Fonte Máxima alcançada")
        AudioPlayerModel.changeLyricsFont(18)
    }

    function noticeBars() {
        const overlay = window.Overlay.overlay
        let count = 0
        for (let i = 0; i < overlay.children.length; ++i)
            if (overlay.children[i].objectName === "noticeBar")
                ++count
        return count
    }

    function openPage() {
        Navigator.push("/playerpage")
        tryVerify(() => page().objectName === "playPage")
        tryCompare(findChild(window, "navigatorStack"), "busy", false)
    }

    // Played to the end of the queue, the play button starts the last item again.
    function test_playAfterTheEndStartsTheItemAgain() {
        TestSupport.startPlaying(catalogue, 1)
        TestSupport.engineReportsDuration(215432)
        TestSupport.engineReportsCompletion()
        const icon = findChild(page(), "playButtonIcon")
        tryCompare(icon, "name", "play_arrow")
        const plays = TestSupport.playCount()
        mouseClick(findChild(page(), "playerPlayButton"))
        tryVerify(() => TestSupport.playCount() === plays + 1) // not merely "resume"
        compare(TestSupport.lastPlayed(), "http://127.0.0.1:9/2/0.wav")
        verify(AudioPlayerModel.isLoading)
        TestSupport.engineReportsDuration(215432)
        tryCompare(icon, "name", "pause")
    }

    // A start that fails before the page is even open: one notice, this item's times (none
    // yet), and the play button tries again.
    function test_failedStartIsToldAndPlayRetries() {
        const stack = findChild(window, "navigatorStack")
        Navigator.pop(undefined)
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false) // the page is gone
        compare(findChild(window, "playPage"), null)
        TestSupport.engineReportsPosition(37000) // the item before stood at 0:37
        TestSupport.startPlaying(catalogue, 1)
        TestSupport.engineFails("Could not connect")
        compare(noticeBars(), 1)
        compare(Notices.current.text, "Não foi possível tocar esta faixa")

        openPage()
        compare(findChild(page(), "positionText").text, "00:00")
        compare(findChild(page(), "durationText").text, "00:00")
        const icon = findChild(page(), "playButtonIcon")
        compare(icon.name, "play_arrow")
        const plays = TestSupport.playCount()
        mouseClick(findChild(page(), "playerPlayButton"))
        tryVerify(() => TestSupport.playCount() === plays + 1)
        compare(TestSupport.lastPlayed(), "http://127.0.0.1:9/2/0.wav")
        verify(AudioPlayerModel.isLoading)
        TestSupport.engineReportsDuration(40000)
        tryCompare(icon, "name", "pause")
        compare(findChild(page(), "durationText").text, "0:40")
    }

    function test_pageClosesWhenPlaybackStops() {
        AudioPlayerModel.stop()
        tryCompare(findChild(window, "navigatorStack"), "depth", 1)
    }
}
