import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// The stage window and a playlist played as a set, used as a user would: the "Palco" menu of
// the player, the stage's lines against the song's time, its countdown, its settings and its
// focus; "Tocar como set" with its pause, the next title between songs, and Space.
TestCase {
    id: test
    name: "Stage"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    // Lyrics from 4 s; the third line starts between two whole seconds.
    function media(id, extra) {
        return Object.assign({
            id: id, duration: 185000, comments_count: 0, likes_count: 0, views_count: 0,
            can_download: 0, title: "Faixa " + id, category: "Louvor", type: "audio", cover_photo: "",
            stream: "http://127.0.0.1:9/" + id + ".wav",
            chord: "[00:04.00]C\n[00:06.00]F\n[00:08.50]G7\n[00:10.00]C",
            lyricsnochords: "[00:04.00]primeira linha\n[00:06.00]segunda linha\n[00:08.50]terceira linha\n[00:10.00]quarta linha"
        }, extra || {})
    }

    function init() {
        TestSupport.answer("discover", 200, JSON.stringify({
            categories: [], livestreams: [], slider_media: [], latest_videos: [], trending_videos: [],
            latest_audios: [], trending_audios: []
        }))
        window = createTemporaryObject(mainWindow, test)
        window.y = 0
        window.height = 560
        tryVerify(() => stack().depth === 1 && stack().currentItem.objectName === "homePage", 5000)
    }

    function cleanup() {
        while (AudioPlayerModel.lyricOffset > 0)
            AudioPlayerModel.lyricsLater()
        Stage.close()
        AudioPlayerModel.stop()
        AudioPlayerModel.stage.showChords = true
        AudioPlayerModel.set.pauseSeconds = 5
        for (const row of PlaylistsModel.firstPlaylists(1000))
            PlaylistsModel.deletePlaylist(row.playlistId)
        tryCompare(PlaylistsModel, "count", 0)
    }

    function stack() { return findChild(window, "navigatorStack") }
    function home() { return stack().get(0) }

    function openPlayer(item) {
        TestSupport.startPlaying(JSON.stringify([item]), 0)
        TestSupport.engineReportsDuration(185000)
        Navigator.push("/playerpage")
        tryVerify(() => stack().currentItem.objectName === "playPage")
        tryCompare(stack(), "busy", false)
        tryCompare(AudioPlayerModel.lyricsModel, "count", 4)
        return stack().currentItem
    }

    // Presses "Palco" and one entry of its menu.
    function chooseFromStageMenu(page, entry) {
        mouseClick(findChild(page, "stageButton"))
        const menu = findChild(page, "stageMenu")
        tryCompare(menu, "opened", true)
        const item = findChild(menu.contentItem, entry) || findChild(menu, entry)
        verify(item, entry)
        tryCompare(menu, "opened", true)
        mouseClick(item)
        tryCompare(menu, "visible", false)
    }

    function openStage(page) {
        chooseFromStageMenu(page, "stageInWindow")
        tryVerify(() => Stage.isOpen && Stage.window.visible)
        waitForRendering(Stage.window.contentItem)
        return Stage.window
    }

    function shown(stage, name) {
        const item = findChild(stage.contentItem, name)
        return item.visible ? item.text : ""
    }

    function test_linesFollowTheSongWithACountdown() {
        const page = openPlayer(media(1))
        const stage = openStage(page)
        compare(AudioPlayerModel.stage.screenName, "")
        const mainLyrics = findChild(page, "playerLyrics")

        // Reports every 100 ms, off the whole seconds, as the engine sends them.
        const seen = [] // [song time, current line, next line, countdown]
        let last = ""
        const together = []
        for (let t = 37; t <= 11037; t += 100) {
            const mainBefore = mainLyrics.currentIndex
            const stageBefore = AudioPlayerModel.stage.currentIndex
            TestSupport.engineReportsPosition(t)
            const state = [shown(stage, "stageLine"), shown(stage, "stageNextLine"), shown(stage, "stageCountdown")]
            if (JSON.stringify(state) !== last) {
                seen.push([t].concat(state))
                last = JSON.stringify(state)
            }
            if (mainLyrics.currentIndex !== mainBefore || AudioPlayerModel.stage.currentIndex !== stageBefore)
                together.push([t, mainLyrics.currentIndex !== mainBefore, AudioPlayerModel.stage.currentIndex !== stageBefore])
        }
        compare(seen, [
            [37, "", "primeira linha", ""],
            [1037, "", "primeira linha", "3"],
            [2037, "", "primeira linha", "2"],
            [3037, "", "primeira linha", "1"],
            [4037, "primeira linha", "segunda linha", ""],
            [6037, "segunda linha", "terceira linha", ""],
            [8537, "terceira linha", "quarta linha", ""],
            [10037, "quarta linha", "", ""]
        ])
        // On whole-second lines the stage and the player's own view change on the same report
        // (the view holds its first line from the start); the line at 8.5 s shows on the stage
        // at once, in the player's view at the next whole second.
        compare(together, [[4037, false, true], [6037, true, true], [8537, false, true], [9037, true, false],
                           [10037, true, true]])
        compare(shown(stage, "stageChord"), "C")
        compare(findChild(stage.contentItem, "stageLine").color, AudioPlayerModel.lyricsColor)
    }

    function test_chordsHideAndTheChoiceIsKept() {
        const page = openPlayer(media(2))
        const stage = openStage(page)
        TestSupport.engineReportsPosition(6100)
        compare(shown(stage, "stageChord"), "F")
        chooseFromStageMenu(page, "stageChords")
        compare(shown(stage, "stageChord"), "")
        compare(shown(stage, "stageLine"), "segunda linha")
        tryVerify(() => TestSupport.storedPreference("stage_show_chords") === false)

        // The menu's marks follow the choices, click after click.
        const menu = findChild(page, "stageMenu")
        const entry = name => findChild(menu.contentItem, name) || findChild(menu, name)
        verify(!entry("stageChords").checked)
        chooseFromStageMenu(page, "stageChords")
        compare(shown(stage, "stageChord"), "F")
        verify(entry("stageChords").checked)
        verify(entry("stageInWindow").checked)
        chooseFromStageMenu(page, "stageScreen0")
        verify(entry("stageScreen0").checked)
        verify(!entry("stageInWindow").checked)
        chooseFromStageMenu(page, "stageInWindow")
        verify(entry("stageInWindow").checked)
        verify(!entry("stageScreen0").checked, "a screen chosen before still has its mark")
    }

    // The display offset of the player moves the stage's lines too.
    function test_theStageTakesThePlayersOffset() {
        const page = openPlayer(media(5))
        const stage = openStage(page)
        mouseClick(findChild(page, "displaySettingsButton"))
        const dialog = findChild(window.Overlay.overlay, "displaySettingsDialog") || findChild(page, "displaySettingsDialog")
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog, "offsetEarlier"))
        mouseClick(findChild(dialog, "displaySettingsOk"))
        tryCompare(dialog, "visible", false)
        compare(AudioPlayerModel.lyricOffset, 2)
        TestSupport.engineReportsPosition(2100)
        compare(shown(stage, "stageLine"), "primeira linha")
        TestSupport.engineReportsPosition(1100)
        compare(shown(stage, "stageCountdown"), "1")
    }

    function test_theMainWindowKeepsTheKeyboardAndEscClosesTheStage() {
        const page = openPlayer(media(3))
        verify(window.active)
        const stage = openStage(page)
        wait(50)
        verify(window.active, "the stage took the keyboard")
        verify(!stage.active)
        // Clicked, it takes the keyboard; Esc there closes it and nothing else.
        mouseClick(stage.contentItem)
        tryVerify(() => stage.active)
        keyClick(Qt.Key_Escape)
        tryCompare(Stage, "isOpen", false)
        compare(stack().currentItem.objectName, "playPage")
        tryVerify(() => window.active, 1000, "the keyboard did not come back to the main window")
    }

    function test_closingTheMainWindowClosesTheStage() {
        openStage(openPlayer(media(6)))
        window.close()
        tryCompare(Stage, "isOpen", false)
    }

    function test_aLongLineShrinksThenWrapsBetweenWords() {
        const longLine = "uma linha bem mais comprida que as outras para caber inteira"
        const endless = Array(40).fill("palavra").join(" ")
        const page = openPlayer(media(4, {
            lyricsnochords: "[00:04.00]curta\n[00:06.00]" + longLine + "\n[00:08.50]" + endless + "\n[00:10.00]fim"
        }))
        const stage = openStage(page)
        const line = findChild(stage.contentItem, "stageLine")
        TestSupport.engineReportsPosition(4100)
        const shortSize = line.font.pixelSize
        TestSupport.engineReportsPosition(6100)
        verify(line.font.pixelSize < shortSize)
        compare(line.lineCount, 1)
        verify(line.contentWidth <= line.width)
        TestSupport.engineReportsPosition(8600)
        verify(line.lineCount > 1)
        verify(line.font.pixelSize < line.font.pixelSize + 1 && line.font.pixelSize >= 12)
        verify(line.contentWidth <= line.width)
    }

    // A new playlist holding `items` in order, on its screen.
    function openPlaylist(title, items) {
        PlaylistsModel.newPlaylist(title, "audio")
        tryCompare(PlaylistsModel, "count", 1)
        const playlist = PlaylistsModel.firstPlaylists(1)[0]
        for (const item of items)
            PlaylistsModel.addToPlaylist(TestSupport.mediaFromJson(JSON.stringify(item)), playlist.playlistId)
        tryVerify(() => PlaylistsModel.firstPlaylists(1)[0].itemCount === items.length)
        Navigator.push("/playlistsmedia", { item: PlaylistsModel.firstPlaylists(1)[0].playlist, items: null })
        tryVerify(() => stack().currentItem.objectName === "playlistMediaScreen" && stack().currentItem.screenModel.loaded)
        tryCompare(stack(), "busy", false)
        return stack().currentItem
    }

    function test_aPlaylistPlaysAsASet() {
        const screen = openPlaylist("Domingo", [media(11), media(12, { type: "video" }), media(13), media(14)])
        mouseClick(findChild(screen, "playSetButton"))
        const dialog = findChild(screen, "setDialog")
        tryCompare(dialog, "opened", true)
        const pause = findChild(dialog, "setPause")
        compare(pause.value, 5)
        for (let i = 0; i < 4; ++i)
            mouseClick(pause.down.indicator)
        compare(pause.value, 1)
        mouseClick(findChild(dialog, "setStart"))
        tryVerify(() => stack().currentItem.objectName === "playPage")
        tryCompare(stack(), "busy", false)
        tryCompare(dialog, "visible", false)
        tryVerify(() => TestSupport.lastPlayed() === "http://127.0.0.1:9/11.wav")
        const set = AudioPlayerModel.set
        compare([set.active, set.songNumber, set.songCount], [true, 1, 3])
        compare(AudioPlayerModel.queue.map(item => item.id), [11, 13, 14])
        tryVerify(() => TestSupport.storedPreference("set_pause_seconds") === 1)

        // The first song ends: a pause of one second with the next title, then the next song.
        const stage = openStage(stack().currentItem)
        TestSupport.engineReportsDuration(185000)
        TestSupport.engineReportsCompletion()
        verify(set.waiting)
        compare(shown(stage, "stageUpNextTitle"), "A seguir: Faixa 13")
        compare(shown(stage, "stageUpNextTime"), "0:01")
        compare(findChild(stack().currentItem, "playerTitle").text, "A seguir: Faixa 13 · 0:01")
        const pauseStart = Date.now()
        tryVerify(() => TestSupport.lastPlayed() === "http://127.0.0.1:9/13.wav", 3000)
        verify(Date.now() - pauseStart >= 900, "the pause was cut short")
        compare(set.songNumber, 2)
        verify(!set.waiting)

        // Back on the playlist: the set's progress. Between two songs the mini player tells
        // what comes next; Space starts it at once.
        Navigator.pop(undefined)
        tryVerify(() => stack().currentItem === screen)
        tryCompare(stack(), "busy", false)
        const progress = findChild(screen, "setProgress")
        tryVerify(() => progress.visible)
        TestSupport.engineReportsDuration(185000)
        TestSupport.engineReportsPosition(5000)
        // 3:00 of this song, the pause and 3:05 of the last one.
        tryCompare(progress, "text", "Set: música 2 de 3 · faltam 6:06")
        AudioPlayerModel.set.pauseSeconds = 30
        TestSupport.engineReportsCompletion()
        verify(set.waiting)
        Navigator.pop(undefined)
        tryVerify(() => stack().depth === 1)
        tryCompare(stack(), "busy", false)
        tryCompare(findChild(home(), "miniPlayerTitle"), "text", "A seguir: Faixa 14 · 0:30")
        keyClick(Qt.Key_Space)
        tryVerify(() => TestSupport.lastPlayed() === "http://127.0.0.1:9/14.wav", 500)
        compare(set.songNumber, 3)
        tryCompare(findChild(home(), "miniPlayerTitle"), "text", "Faixa 14")

        // The last song ends the set, as the end of any queue, and says so.
        TestSupport.engineReportsDuration(185000)
        TestSupport.engineReportsCompletion()
        verify(!set.active)
        verify(!AudioPlayerModel.isPlaying)
        let notice = null
        tryVerify(() => (notice = findChild(window.Overlay.overlay, "noticeBar")) !== null)
        compare(notice.text, "Fim do set")
    }

    // Another list started from anywhere ends the set.
    function test_anotherQueueEndsTheSet() {
        const screen = openPlaylist("Ensaio", [media(21), media(22)])
        mouseClick(findChild(screen, "playSetButton"))
        const dialog = findChild(screen, "setDialog")
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog, "setStart"))
        tryVerify(() => AudioPlayerModel.set.active)
        TestSupport.startPlaying(JSON.stringify([media(30)]), 0)
        verify(!AudioPlayerModel.set.active)
        TestSupport.engineReportsDuration(185000)
        TestSupport.engineReportsCompletion()
        verify(!AudioPlayerModel.set.waiting)
    }
}
