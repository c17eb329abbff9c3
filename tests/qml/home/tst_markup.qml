import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// Texts from the service and from users that look like markup are shown as they are: no bold,
// no pictures fetched from the network or read from the disk.
TestCase {
    id: test
    name: "Markup"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    // Bold text, a picture from the service's host and a picture on this computer (400 px
    // tall: a text that drew it would be that tall too).
    function markup(word) {
        return "<b>" + word + "</b><img src=\"" + TestSupport.serviceUrl() + "/evil.png\">"
            + "<img src=\"" + TestSupport.localPicture() + "\">"
    }

    function media(id, cover) {
        return {
            id: id, duration: 185000, comments_count: 0, likes_count: 0, views_count: 3,
            can_download: 0, title: markup("negrito"), category: markup("categoria"), type: "audio",
            cover_photo: TestSupport.serviceUrl() + "/" + cover + ".png",
            stream: "http://127.0.0.1:9/" + id + ".wav",
            lyrics: "[00:00.00]" + markup("letra"), chord: "[00:00.00]" + markup("acorde")
        }
    }

    // Every text item under `root` that shows one of the markup texts.
    function markupTexts(root) {
        const found = []
        const visit = item => {
            if (item.textFormat !== undefined && String(item.text).indexOf("<img src=") >= 0)
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                visit(item.children[i])
        }
        visit(root)
        return found
    }

    function describe(item) {
        return (item.objectName || String(item)) + ": " + item.text
    }

    // Each one plain, one line high; and nothing was asked of the service's host for the picture.
    function verifyShownAsText(texts, names) {
        for (const name of names)
            verify(texts.some(item => item.objectName === name), name + " shows the markup")
        for (const item of texts) {
            compare(item.textFormat, Text.PlainText, describe(item))
            verify(item.contentHeight < 100, describe(item) + " is " + item.contentHeight + " px high")
        }
        compare(TestSupport.requestCount("/evil.png"), 0)
    }

    function cleanup() {
        AudioPlayerModel.stop()
        TestSupport.signIn("")
    }

    function stack() { return findChild(window, "navigatorStack") }
    function home() { return stack().currentItem }

    function goToPage(index) {
        mouseClick(findChild(home(), "navigationEntries").itemAt(index))
        tryCompare(home(), "currentIndex", index)
    }

    function test_homeScreens() {
        TestSupport.removePreference("timedashboardresponsewassaved")
        TestSupport.removePreference("dashboardresponsesaved")
        const category = { id: 1, name: markup("categoria"), thumbnail: "", media_count: 1 }
        TestSupport.answer("discover", 200, JSON.stringify({
            categories: [category], livestreams: [], slider_media: [], latest_videos: [],
            trending_videos: [], latest_audios: [media(1, "home-1")], trending_audios: [media(2, "home-2")]
        }))
        TestSupport.answer("fetch_categories", 200, JSON.stringify({ categories: [category] }))
        TestSupport.signIn(markup("nome"))
        window = createTemporaryObject(mainWindow, test)
        window.y = 0
        window.height = 560 // the offscreen screen takes no input below 600 px
        tryVerify(() => stack() && stack().currentItem && stack().currentItem.objectName === "homePage", 5000)
        tryVerify(() => findChild(home(), "dashboardSections").visible, 5000)
        TestSupport.startPlaying(JSON.stringify([media(3, "home-3")]), 0)

        // The covers are asked for once the cards are laid out: their texts have been too.
        for (const cover of ["/home-1.png", "/home-2.png", "/home-3.png"])
            tryVerify(() => TestSupport.requestCount(cover) > 0, 5000, cover)
        waitForRendering(window.contentItem)
        verifyShownAsText(markupTexts(window.contentItem),
                          ["homeUserName", "marqueeText", "cardCategory"])

        goToPage(3)
        tryVerify(() => findChild(home(), "categoriesGrid").count === 1, 5000)
        waitForRendering(window.contentItem)
        verifyShownAsText(markupTexts(window.contentItem), ["categoryName"])
    }

    Component { id: searchScreen; SearchScreen { width: 420; height: 560 } }
    Component { id: categoryScreen; CategoriesMediaScreen { width: 420; height: 560 } }
    Component { id: lyricView; LyricView { width: 420; height: 300 } }
    Component { id: lyricLines; LyricLinesModel {} }

    function test_catalogueScreens() {
        const place = (component, properties) =>
            createTemporaryObject(component, test.Window.window.contentItem, properties)
        TestSupport.answer("searchfulltext", 200, JSON.stringify({ media: [media(4, "search-4")] }))
        TestSupport.answer("fetch_categories_media", 200, JSON.stringify({
            media: [media(5, "category-5")], subcategories: [{ id: 4, name: markup("sub") }]
        }))

        const search = place(searchScreen)
        findChild(search, "searchField").text = markup("busca")
        findChild(search, "searchField").accepted()
        tryCompare(findChild(search, "searchResults"), "count", 1)
        const page = place(categoryScreen, { routeArguments: { item: { id: 7, name: markup("categoria"), thumbnail: "", mediaCount: 1 } } })
        tryCompare(findChild(page, "categoryMediaList"), "count", 1)
        tryCompare(findChild(page, "subcategoriesBar"), "visible", true)
        const lines = createTemporaryObject(lyricLines, test)
        lines.setTexts("[00:00.00]" + markup("acorde"), "[00:00.00]" + markup("letra"))
        const view = place(lyricView, { y: 560, lines: lines }) // below the pages: laid out all the same

        for (const cover of ["/search-4.png", "/category-5.png"])
            tryVerify(() => TestSupport.requestCount(cover) > 0, 5000, cover)
        waitForRendering(test.Window.window.contentItem)
        const texts = markupTexts(search).concat(markupTexts(page), markupTexts(view))
        verifyShownAsText(texts, ["tileTitle", "tileCategory", "categoryPageTitle", "lyricChord", "lyricText"])
        verify(texts.some(item => item.text === markup("sub")), "the sub-category shows the markup")
        const title = texts.find(item => item.objectName === "tileTitle")
        compare(title.text, markup("negrito")) // as the service sent it
    }

    // The comments screen: the item's title, the authors' names and their texts.
    function test_commentsScreen() {
        TestSupport.answer("discover", 200, JSON.stringify({
            categories: [], livestreams: [], slider_media: [], latest_videos: [], trending_videos: [],
            latest_audios: [], trending_audios: []
        }))
        TestSupport.answer("loadcomments", 200, JSON.stringify({ has_more: false, comments: [
            { id: 1, media_id: 9, date: 1700000000, replies: 0, edited: 0, email: "x@y.z", name: markup("nome"),
              content: Qt.btoa(markup("texto")) }
        ] }))
        window = createTemporaryObject(mainWindow, test)
        window.y = 0
        window.height = 560
        tryVerify(() => stack() && stack().currentItem && stack().currentItem.objectName === "homePage", 5000)
        Navigator.push("/comments", { item: { id: 9, title: markup("negrito"), coverPhoto: "" }, count: 1 })
        tryVerify(() => stack().currentItem.objectName === "commentsScreen" && !stack().busy, 5000)
        tryCompare(findChild(stack().currentItem, "threadList"), "count", 1, 5000)
        waitForRendering(window.contentItem)
        verifyShownAsText(markupTexts(stack().currentItem), ["commentsMediaTitle", "entryName", "entryText"])
    }
}
