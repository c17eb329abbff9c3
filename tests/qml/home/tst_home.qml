import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// The home shell and its pages against the scripted content service.
TestCase {
    id: test
    name: "Home"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    function media(id, extra) {
        return Object.assign({
            id: id, duration: 185000, comments_count: 0, likes_count: 0, views_count: 3,
            can_download: 0, title: "Faixa " + id, category: "Louvor", type: "audio",
            cover_photo: "", stream: "http://127.0.0.1:9/" + id + ".wav"
        }, extra || {})
    }

    function discover(firstId) {
        return JSON.stringify({
            categories: [{ id: 1, name: "Gospel", thumbnail: "", media_count: 25 }],
            livestreams: [], slider_media: [], latest_videos: [], trending_videos: [],
            latest_audios: [media(firstId), media(firstId + 1, { type: "video" }), media(firstId + 2)],
            trending_audios: [media(firstId + 3)]
        })
    }

    function page(ids) {
        return JSON.stringify({ media: ids.map(id => media(id)) })
    }

    // Requests made before the current test's window opened are not counted.
    property var requestBaseline: ({})

    function init() {
        for (const endpoint of ["discover", "fetch_media", "getTrendingMedia", "fetch_categories"])
            requestBaseline[endpoint] = TestSupport.requests(endpoint).length
        TestSupport.removePreference("timedashboardresponsewassaved")
        TestSupport.removePreference("dashboardresponsesaved")
        TestSupport.signIn("")
        TestSupport.answer("discover", 200, discover(1))
        TestSupport.answer("fetch_media", 200, page([11, 12]))
        TestSupport.answer("getTrendingMedia", 200, page([21]))
        TestSupport.answer("fetch_categories", 200, JSON.stringify({ categories: [
            { id: 1, name: "Gospel", thumbnail: "", media_count: 25 },
            { id: 2, name: "MPB", thumbnail: "", media_count: 4 }] }))
        window = createTemporaryObject(mainWindow, test)
        // The offscreen screen is 800 × 600 and takes no input below it.
        window.y = 0
        window.height = 560
        tryVerify(() => stack().depth === 1 && stack().currentItem.objectName === "homePage", 5000)
        const bar = findChild(home(), "curvedNavigationBar")
        tryVerify(() => bar.mapToItem(null, 0, bar.height).y <= 560)
    }

    function cleanup() {
        AudioPlayerModel.stop()
    }

    function stack() { return findChild(window, "navigatorStack") }
    function home() { return stack().currentItem }
    function overlay() { return window.Overlay.overlay }

    function goToPage(index) {
        mouseClick(findChild(home(), "navigationEntries").itemAt(index))
        tryCompare(home(), "currentIndex", index)
    }

    function requestsFor(endpoint) { return TestSupport.requests(endpoint).slice(requestBaseline[endpoint] || 0) }

    function test_topBarFollowsTheSignedInUser() {
        compare(findChild(home(), "homeUserName").text, "Visitante")
        compare(findChild(home(), "homeAvatarLetter").text, "V")
        verify(findChild(home(), "loginButton") !== null)

        TestSupport.signIn("ana")
        tryCompare(findChild(home(), "homeUserName"), "text", "ana")
        compare(findChild(home(), "homeAvatarLetter").text, "a")
        const logout = findChild(home(), "logoutButton")
        verify(logout !== null)

        mouseClick(logout)
        let alert = null
        tryVerify(() => (alert = findChild(overlay(), "cupertinoAlert")) !== null && alert.opened)
        compare(findChild(alert, "cupertinoAlertTitle").text, "Deseja Sair de Sua Conta?")
        mouseClick(findChild(alert, "cupertinoAlertActions").itemAt(0)) // "Ok"
        tryCompare(findChild(home(), "homeUserName"), "text", "Visitante")
        verify(findChild(home(), "loginButton") !== null)
    }

    function test_loginButtonOpensTheLogInScreen() {
        mouseClick(findChild(home(), "loginButton"))
        tryCompare(stack(), "depth", 2)
        compare(stack().currentItem.objectName, "loginScreen")
    }

    function test_reloadButtonOnlyOnTheDashboard() {
        verify(findChild(home(), "reloadButton").visible)
        for (let index = 1; index <= 4; ++index) {
            goToPage(index)
            verify(!findChild(home(), "reloadButton").visible, "page " + index)
        }
        goToPage(0)
        verify(findChild(home(), "reloadButton").visible)
    }

    function test_dashboardShowsItsSectionsAndKeepsTheReply() {
        const sections = findChild(home(), "dashboardSections")
        tryVerify(() => sections.visible, 5000)
        compare(requestsFor("discover").length, 1)
        compare(requestsFor("discover")[0].email, "null")
        const latest = findChild(home(), "latestAudiosSection")
        compare(findChild(latest, "sectionTitle").text, "Últimos Adicionados")
        compare(latest.items.count, 3)
        tryVerify(() => TestSupport.storedPreference("dashboardresponsesaved") !== undefined, 5000)

        // Reload asks the service even though the kept reply is fresh.
        mouseClick(findChild(home(), "reloadButton"))
        tryVerify(() => requestsFor("discover").length === 2, 5000)
        tryVerify(() => sections.visible, 5000)

        // Leaving and coming back serves the kept reply.
        goToPage(3)
        goToPage(0)
        tryVerify(() => findChild(home(), "dashboardSections").visible, 5000)
        compare(requestsFor("discover").length, 2)
    }

    function test_dashboardErrorViewAndRetry() {
        window.destroy()
        TestSupport.answer("discover", 500, "{}")
        window = createTemporaryObject(mainWindow, test)
        tryVerify(() => stack() && stack().currentItem && stack().currentItem.objectName === "homePage", 5000)
        const error = findChild(home(), "dashboardError")
        tryVerify(() => error.visible, 5000)
        compare(findChild(error, "noitemTitle").text, "Ooops! Você está sem Internet?")

        TestSupport.answer("discover", 200, discover(1))
        mouseClick(findChild(error, "noitemRetry"))
        tryVerify(() => findChild(home(), "dashboardSections").visible, 5000)
        verify(!error.visible)
    }

    function test_reenteringTheLatestTabStartsFromTheFirstPage() {
        goToPage(1)
        tryVerify(() => requestsFor("fetch_media").length === 1, 5000)
        const list = findChild(home(), "audioScreen")
        compare(requestsFor("fetch_media")[0].page, "0")
        compare(requestsFor("fetch_media")[0].media_type, "audio")
        compare(findChild(list, "pagedListTitle").text, "Últimos Adicionados")
        tryCompare(list, "count", 2)
        list.mediaScreensModel.loadMoreItems()
        tryVerify(() => requestsFor("fetch_media").length === 2, 5000)
        compare(requestsFor("fetch_media")[1].page, "1")

        goToPage(3)
        goToPage(1)
        tryVerify(() => requestsFor("fetch_media").length === 3, 5000)
        compare(requestsFor("fetch_media")[2].page, "0")
        tryCompare(findChild(home(), "audioScreen"), "count", 2)
    }

    function test_pagedListFailureView() {
        TestSupport.answer("getTrendingMedia", 500, "{}")
        goToPage(4)
        const list = findChild(home(), "mediaScreen")
        let error = null
        tryVerify(() => (error = findChild(list, "pagedListError")) !== null && error.visible, 5000)
        compare(findChild(error, "noitemMessage").text,
                "Não foi possível carregar o Acervo Online, mas sem problema vá para sua pasta de Downloads ou para suas Playlists Offline, ou conecte-se a internet novamente.")
        TestSupport.answer("getTrendingMedia", 200, page([21, 22, 23]))
        mouseClick(findChild(error, "noitemRetry"))
        tryCompare(list, "count", 3)
        compare(findChild(list, "pagedListTitle").text, "As Mais Cantadas")
    }

    function test_categoriesGridAndItsFailure() {
        goToPage(3)
        const screen = findChild(home(), "categoriesScreen")
        const grid = findChild(screen, "categoriesGrid")
        tryVerify(() => grid.visible && grid.count === 2, 5000)

        TestSupport.answer("fetch_categories", 500, "{}")
        screen.onRetryClick()
        tryVerify(() => findChild(screen, "categoriesError").visible, 5000)
    }

    Component {
        id: barComponent
        CurvedNavigationBar { height: implicitHeight }
    }

    // At the window's smallest size and at its default width, the top bar's name and the
    // mini player's title keep clear of their buttons and every bottom-bar label shows whole.
    function test_narrowWindowsKeepTextsWhole_data() {
        return [
            { tag: "smallest", width: 0 },
            { tag: "default", width: 420 }
        ]
    }

    function test_narrowWindowsKeepTextsWhole(data) {
        TestSupport.startPlaying(JSON.stringify([media(1, { title: "Faixa com um título bem comprido para a barra" })]), 0)
        window.width = Math.max(data.width, window.minimumWidth)
        window.height = Math.max(560, window.minimumHeight)
        verify(window.minimumHeight <= 560, "fits the test screen")
        tryCompare(window, "width", Math.max(data.width, window.minimumWidth))
        const bar = findChild(home(), "curvedNavigationBar")
        tryVerify(() => bar.width === window.width)

        const right = item => item.mapToItem(null, item.width, 0).x
        const left = item => item.mapToItem(null, 0, 0).x
        const name = findChild(home(), "homeUserName")
        compare(name.text, "Visitante")
        verify(!name.truncated, "the name fits at " + window.width)
        verify(right(name) <= left(findChild(home(), "loginButton")))
        verify(right(findChild(home(), "loginButton")) <= left(findChild(home(), "reloadButton")))

        let title = null
        tryVerify(() => (title = findChild(home(), "miniPlayerTitle")) !== null && title.visible)
        verify(title.width > 100, "the title has room at " + window.width)
        verify(right(title) <= left(findChild(home(), "miniPlayerPrevious")))

        // Each label whole in the window's bar, and in bold as the selected entry (a bar of
        // the same width and entries, so that no page has to be built for it).
        const selectedBar = createTemporaryObject(barComponent, test, { width: bar.width, entries: bar.entries })
        for (const [shown, selected] of [[bar, bar.currentIndex], [selectedBar, 0], [selectedBar, 1],
                                         [selectedBar, 2], [selectedBar, 3], [selectedBar, 4]]) {
            if (shown !== bar)
                shown.currentIndex = selected
            const entries = findChild(shown, "navigationEntries")
            for (let i = 0; i < entries.count; ++i) {
                const label = findChild(entries.itemAt(i), "navigationLabel")
                const where = label.text + (i === selected ? " (selected)" : "") + " at " + window.width
                verify(!label.truncated, where + " is cut")
                verify(label.contentWidth <= label.width && label.contentHeight <= label.height && label.lineCount <= 2,
                       where + " does not fit: " + label.contentWidth + " × " + label.contentHeight)
                verify(label.mapToItem(shown, 0, 0).y >= 36, where + " reaches the icons")
                verify(label.mapToItem(shown, 0, label.height).y <= shown.height, where + " leaves the bar")
            }
        }
    }

    function test_navigationBarColourFollowsTheTheme() {
        const bar = findChild(home(), "curvedNavigationBar")
        compare(bar.color, Qt.color("white"))
        AppStateNotifier.selectTheme(AppTheme.Dark)
        tryCompare(bar, "color", Qt.color("black"))
        AppStateNotifier.selectTheme(AppTheme.White)
        tryCompare(bar, "color", Qt.color("white"))
    }

    function test_downloadsButtonOpensTheListWithoutADownload() {
        mouseClick(findChild(home(), "downloadsButton"))
        tryCompare(stack(), "depth", 2)
        compare(stack().currentItem.objectName, "downloaderScreen")
        compare(stack().currentItem.routeArguments.item, null)
        compare(stack().currentItem.routeArguments.items, null)
    }

    // How many visible items under `item` show `text`.
    function shownTexts(item, text) {
        let count = item.visible && item.text === text ? 1 : 0
        for (let i = 0; i < item.children.length; ++i)
            count += shownTexts(item.children[i], text)
        return count
    }

    function test_closingAsksFirst_data() {
        return [
            { tag: "nothing loaded", playing: false, text: "Você deseja fechar o aplicativo?" },
            { tag: "a track loaded", playing: true,
              text: "No momento, você está reproduzindo um áudio. Sair do aplicativo interromperá a reprodução do áudio. Se você não deseja interromper a reprodução, apenas minimize o aplicativo com o botão central ou clique no botão Ok para encerrar o aplicativo agora." }
        ]
    }

    function test_closingAsksFirst(data) {
        failOnWarning(/Binding loop/)
        if (data.playing)
            TestSupport.startPlaying(JSON.stringify([media(1)]), 0)
        window.close()
        let dialog = null
        tryVerify(() => (dialog = findChild(overlay(), "confirmDialog")) !== null && dialog.opened)
        compare(findChild(dialog, "confirmDialogTitle").text, "Saia do aplicativo!")
        compare(shownTexts(dialog.contentItem.parent, "Saia do aplicativo!"), 1, "the title shows once")
        compare(findChild(dialog, "confirmDialogText").text, data.text)
        mouseClick(findChild(dialog, "confirmDialogCancel"))
        tryVerify(() => findChild(overlay(), "confirmDialog") === null)
        verify(window.visible)
        compare(AudioPlayerModel.currentMedia !== null && AudioPlayerModel.currentMedia !== undefined, data.playing)

        window.close()
        tryVerify(() => (dialog = findChild(overlay(), "confirmDialog")) !== null && dialog.opened)
        mouseClick(findChild(dialog, "confirmDialogOk"))
        tryVerify(() => !window.visible)
        verify(AudioPlayerModel.currentMedia === null || AudioPlayerModel.currentMedia === undefined)
    }
}
