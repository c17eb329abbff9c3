import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// The keyboard of the main window: playback keys, search, back, the exit question, full
// screen, and Tab and Enter through the home shell; none of the keys while typing.
TestCase {
    id: test
    name: "Shortcuts"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    // A screen that shows a picture worth full screen, as the video player does.
    Component {
        id: pictureScreen
        Page { objectName: "pictureScreen"; property bool fullScreenCapable: true }
    }

    function media(id) {
        return { id: id, duration: 185000, comments_count: 0, likes_count: 0, views_count: 3, can_download: 0,
                 title: "Faixa " + id, category: "Louvor", type: "audio", cover_photo: "",
                 stream: "http://127.0.0.1:9/" + id + ".wav" }
    }

    function init() {
        TestSupport.answer("discover", 200, JSON.stringify({ categories: [], livestreams: [], slider_media: [],
            latest_videos: [], trending_videos: [], latest_audios: [], trending_audios: [] }))
        window = createTemporaryObject(mainWindow, test)
        window.y = 0
        window.height = 560 // the offscreen screen takes no input below 600 px
        tryVerify(() => stack().depth === 1 && stack().currentItem.objectName === "homePage", 5000)
        window.requestActivate() // keys go to the active window
        tryVerify(() => window.active)
    }

    function cleanup() {
        AudioPlayerModel.stop()
    }

    function stack() { return findChild(window, "navigatorStack") }
    function overlay() { return window.Overlay.overlay }
    function waitForScreen(name) {
        tryVerify(() => stack().currentItem && stack().currentItem.objectName === name && !stack().busy)
        return stack().currentItem
    }
    function startPlaying() {
        TestSupport.startPlaying(JSON.stringify([media(1), media(2)]), 0)
        TestSupport.engineReportsDuration(185000)
        tryVerify(() => AudioPlayerModel.isPlaying)
    }

    function test_spaceAndArrowsDriveThePlayer() {
        const wasPlaying = AudioPlayerModel.isPlaying
        keyClick(Qt.Key_Space) // nothing loaded: nothing to play or pause
        compare(AudioPlayerModel.isPlaying, wasPlaying)
        verify(AudioPlayerModel.currentMedia === null || AudioPlayerModel.currentMedia === undefined)
        startPlaying()
        keyClick(Qt.Key_Space)
        tryVerify(() => !AudioPlayerModel.isPlaying)
        keyClick(Qt.Key_Space)
        tryVerify(() => AudioPlayerModel.isPlaying)

        TestSupport.engineReportsPosition(20000)
        tryCompare(AudioPlayerModel, "positionSeconds", 20)
        keyClick(Qt.Key_Right)
        compare(AudioPlayerModel.positionSeconds, 25)
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Left)
        compare(AudioPlayerModel.positionSeconds, 15)
        TestSupport.engineReportsPosition(3000)
        tryCompare(AudioPlayerModel, "positionSeconds", 3)
        keyClick(Qt.Key_Left)
        compare(AudioPlayerModel.positionSeconds, 0, "not before the start")
        TestSupport.engineReportsPosition(183000)
        tryCompare(AudioPlayerModel, "positionSeconds", 183)
        keyClick(Qt.Key_Right)
        compare(AudioPlayerModel.positionSeconds, 185, "not past the end")
    }

    function test_searchOpensAndTypingKeepsItsKeys() {
        startPlaying()
        keyClick(Qt.Key_F, Qt.ControlModifier)
        const search = waitForScreen("searchScreen")
        const field = findChild(search, "searchField")
        tryVerify(() => field.activeFocus)
        for (const key of [Qt.Key_A, Qt.Key_Space, Qt.Key_B, Qt.Key_Left])
            keyClick(key)
        compare(field.text, "a b")
        compare(field.cursorPosition, 2, "Left moved the cursor")
        verify(AudioPlayerModel.isPlaying, "Space typed a space")
        compare(AudioPlayerModel.positionSeconds, 0, "Left did not seek")
        keyClick(Qt.Key_Left, Qt.AltModifier)
        keyClick(Qt.Key_Q, Qt.ControlModifier)
        keyClick(Qt.Key_F, Qt.ControlModifier)
        wait(50)
        compare(stack().depth, 2, "Alt+Left and Ctrl+F leave the field alone")
        verify(!Alerts.confirming, "Ctrl+Q asks nothing while typing")

        keyClick(Qt.Key_Tab) // out of the field
        tryVerify(() => !field.activeFocus)
        keyClick(Qt.Key_Left, Qt.AltModifier)
        waitForScreen("homePage")
        compare(stack().depth, 1)
    }

    // Ctrl+Q asks the exit question on any screen; "Ok" closes and stops the audio.
    function test_ctrlQAsksBeforeQuitting() {
        startPlaying()
        keyClick(Qt.Key_F, Qt.ControlModifier)
        waitForScreen("searchScreen")
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Q, Qt.ControlModifier)
        let dialog = null
        tryVerify(() => (dialog = findChild(overlay(), "confirmDialog")) !== null && dialog.opened)
        compare(findChild(dialog, "confirmDialogTitle").text, "Saia do aplicativo!")
        mouseClick(findChild(dialog, "confirmDialogCancel"))
        tryVerify(() => findChild(overlay(), "confirmDialog") === null)
        verify(window.visible)
        verify(AudioPlayerModel.currentMedia !== null)

        keyClick(Qt.Key_Q, Qt.ControlModifier)
        tryVerify(() => (dialog = findChild(overlay(), "confirmDialog")) !== null && dialog.opened)
        mouseClick(findChild(dialog, "confirmDialogOk"))
        tryVerify(() => !window.visible)
        verify(AudioPlayerModel.currentMedia === null || AudioPlayerModel.currentMedia === undefined)
    }

    function test_f11OnlyWhereAPictureIsShown() {
        keyClick(Qt.Key_F11)
        wait(50)
        verify(window.visibility !== Window.FullScreen, "the home shell stays in its window")
        stack().push(pictureScreen)
        waitForScreen("pictureScreen")
        keyClick(Qt.Key_F11)
        tryCompare(window, "visibility", Window.FullScreen)
        keyClick(Qt.Key_F11)
        tryVerify(() => window.visibility !== Window.FullScreen)
        keyClick(Qt.Key_F11)
        tryCompare(window, "visibility", Window.FullScreen)
        keyClick(Qt.Key_Left, Qt.AltModifier) // leaving the screen leaves full screen
        waitForScreen("homePage")
        tryVerify(() => window.visibility !== Window.FullScreen)
    }

    // Tab reaches the top bar's buttons with a ring around the one that has the focus, and
    // Enter presses it.
    function test_tabAndEnterReachTheActions() {
        const button = findChild(stack().currentItem, "searchButton")
        for (let i = 0; i < 40 && !button.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(button.activeFocus, "Tab reaches the search button")
        verify(findChild(button, "focusRing").visible)
        keyClick(Qt.Key_Return)
        waitForScreen("searchScreen")
    }

    // A finished download is played from its tile with Tab and Enter.
    function test_tabAndEnterPlayADownload() {
        TestSupport.clearDownloads()
        TestSupport.storeDownload(61, "Baixada", "audio", false, 300)
        Navigator.push("/downloader", { item: null, items: null })
        const screen = waitForScreen("downloaderScreen")
        const list = findChild(screen, "downloadsList")
        tryCompare(list, "count", 1)
        let tile = null
        tryVerify(() => (tile = findChild(list.itemAtIndex(0), "downloadTile")) !== null)
        for (let i = 0; i < 40 && !tile.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(tile.activeFocus, "Tab reaches the download")
        verify(findChild(tile, "focusRing").visible)
        keyClick(Qt.Key_Return)
        tryVerify(() => AudioPlayerModel.currentMedia !== null && AudioPlayerModel.currentMedia !== undefined
                  && AudioPlayerModel.currentMedia.id === 61)
        TestSupport.clearDownloads()
    }
}
