import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// The search page, the category page and the paged list against the scripted service.
TestCase {
    id: test
    name: "CatalogueScreens"
    when: windowShown
    width: 420
    height: 560

    function media(id) {
        return {
            id: id, duration: 185000, comments_count: 0, likes_count: 0, views_count: 3,
            can_download: 0, title: "Faixa " + id, category: "Louvor", type: "audio",
            cover_photo: "", stream: "http://127.0.0.1:9/" + id + ".wav"
        }
    }

    function reply(count, extra) {
        const ids = []
        for (let i = 1; i <= count; ++i)
            ids.push(i)
        return JSON.stringify(Object.assign({ media: ids.map(media) }, extra || {}))
    }

    property var requestBaseline: ({})
    function requestsFor(endpoint) { return TestSupport.requests(endpoint).slice(requestBaseline[endpoint] || 0) }

    function init() {
        for (const endpoint of ["searchfulltext", "fetch_categories_media", "fetch_media"])
            requestBaseline[endpoint] = TestSupport.requests(endpoint).length
    }

    // The pages go on the window's own content item (TestCase itself is invisible).
    function place(component, properties) {
        return createTemporaryObject(component, test.Window.window.contentItem, properties)
    }

    Component { id: searchScreen; SearchScreen { width: 420; height: 560 } }
    Component { id: categoryScreen; CategoriesMediaScreen { width: 420; height: 560 } }
    Component { id: audioScreen; AudioScreen { width: 420; height: 560 } }

    function test_searchField() {
        const page = place(searchScreen)
        const field = findChild(page, "searchField")
        const clear = findChild(page, "clearButton")
        verify(findChild(page, "searchIdle").visible)
        field.text = "am"
        verify(!clear.visible)
        field.text = "amo"
        verify(clear.visible)
        wait(100)
        compare(requestsFor("searchfulltext").length, 0) // nothing is searched while typing

        TestSupport.answer("searchfulltext", 200, reply(21))
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryVerify(() => requestsFor("searchfulltext").length === 1)
        const first = requestsFor("searchfulltext")[0]
        compare(first.query, "amo")
        compare(first.offset, 0)
        compare(first.version, "v2")
        const results = findChild(page, "searchResults")
        tryCompare(results, "count", 21)
        verify(results.enablePullUp)

        results.loadMoreRequested()
        tryVerify(() => requestsFor("searchfulltext").length === 2)
        compare(requestsFor("searchfulltext")[1].offset, 22)
        verify(requestsFor("searchfulltext")[1].version === undefined)
    }

    function test_clearKeepsTheFieldForTyping() {
        const page = place(searchScreen)
        const field = findChild(page, "searchField")
        tryVerify(() => field.activeFocus)
        for (const key of ["a", "m", "o"])
            keyClick(key)
        compare(field.text, "amo")
        mouseClick(findChild(page, "clearButton"))
        compare(field.text, "")
        keyClick("b")
        compare(field.text, "b", "typing after the clear goes into the field")
        verify(field.activeFocus)
    }

    function test_searchTextSitsOnTheIconsCentreLine() {
        const page = place(searchScreen)
        const field = findChild(page, "searchField")
        field.text = "amor"
        const cursor = field.cursorRectangle // the line of text, in the field's own coordinates
        const textCentre = field.mapToItem(null, 0, cursor.y + cursor.height / 2).y
        const icon = findChild(page, "backButton").contentItem
        const iconCentre = icon.mapToItem(null, 0, icon.height / 2).y
        verify(Math.abs(textCentre - iconCentre) <= 1, "text centre " + textCentre + ", icons' centre " + iconCentre)
    }

    function test_searchNotFoundThenClear() {
        const page = place(searchScreen)
        const field = findChild(page, "searchField")
        TestSupport.answer("searchfulltext", 500, "{}")
        field.text = "xyz"
        field.accepted()
        let message = null
        tryVerify(() => (message = findChild(page, "searchNotFoundText")) !== null && message.visible)
        compare(message.text, "Não encontrou a Música no App?, Envie o nome da música e artista para "
                + AppSettings.supportEmail)
        mouseClick(findChild(page, "clearButton"))
        compare(field.text, "")
        tryVerify(() => findChild(page, "searchIdle") !== null && findChild(page, "searchIdle").visible)
    }

    function test_twentyResultsOfferNoMore() {
        const page = place(searchScreen)
        TestSupport.answer("searchfulltext", 200, reply(20))
        findChild(page, "searchField").text = "amor"
        findChild(page, "searchField").accepted()
        const results = findChild(page, "searchResults")
        tryCompare(results, "count", 20)
        verify(!results.enablePullUp)
    }

    function test_subcategoryBarNeedsARealSubcategory_data() {
        return [
            { tag: "none", subcategories: [], shown: false },
            { tag: "two", subcategories: [{ id: 4, name: "Louvor" }, { id: 5, name: "Adoração" }], shown: true }
        ]
    }

    function test_subcategoryBarNeedsARealSubcategory(data) {
        TestSupport.answer("fetch_categories_media", 200, reply(3, { subcategories: data.subcategories }))
        const page = place(categoryScreen, { routeArguments: { item: { id: 7, name: "Gospel", thumbnail: "", mediaCount: 3 } } })
        compare(findChild(page, "categoryPageTitle").text, "Gospel Categoria")
        tryCompare(findChild(page, "categoryMediaList"), "count", 3)
        const request = requestsFor("fetch_categories_media")[0]
        compare(request.category, "7")
        compare(request.sub, "0")
        compare(request.page, "0")
        compare(findChild(page, "subcategoriesBar").visible, data.shown)
        if (!data.shown)
            return

        const bar = findChild(page, "subcategoriesBar")
        compare(bar.count, 3)
        mouseClick(bar.itemAtIndex(2)) // "Adoração"
        tryVerify(() => requestsFor("fetch_categories_media").length === 2)
        compare(requestsFor("fetch_categories_media")[1].sub, "5")
        mouseClick(bar.itemAtIndex(0)) // "Todos"
        tryVerify(() => requestsFor("fetch_categories_media").length === 3)
        compare(requestsFor("fetch_categories_media")[2].sub, "0")
    }

    function test_footerTexts() {
        TestSupport.answer("fetch_media", 200, reply(10))
        const list = place(audioScreen)
        tryCompare(list, "count", 10)
        const text = () => findChild(list.footerItem, "loadFooterText")
        compare(text().text, "Puxe para Carregar")
        list.mediaScreensModel.refreshController.setPulledFarEnough(true)
        compare(text().text, "solte para carregar mais")
        list.mediaScreensModel.refreshController.setPulledFarEnough(false)

        TestSupport.answer("fetch_media", 500, "{}")
        list.loadMoreRequested()
        verify(findChild(list.footerItem, "loadFooterSpinner").visible)
        tryCompare(text(), "text", "Falha ao carregar! Clique em repetir!")
        compare(list.count, 10) // the items stay

        // A tap on the footer asks for the page after the failed one.
        TestSupport.answer("fetch_media", 200, reply(0))
        list.positionViewAtEnd()
        wait(50)
        mouseClick(list.footerItem)
        tryVerify(() => requestsFor("fetch_media").length === 3)
        compare(requestsFor("fetch_media")[2].page, "2")
        tryCompare(text(), "text", "Puxe para Carregar")
    }

    function test_failedEmptyListShowsOnlyTheFailureView_data() {
        return [
            { tag: "paged list", component: audioScreen, properties: {}, endpoint: "fetch_media",
              list: "", failure: "pagedListError" },
            { tag: "category page", component: categoryScreen, endpoint: "fetch_categories_media",
              properties: { routeArguments: { item: { id: 7, name: "Gospel", thumbnail: "", mediaCount: 3 } } },
              list: "categoryMediaList", failure: "categoryMediaError" }
        ]
    }

    function test_failedEmptyListShowsOnlyTheFailureView(data) {
        TestSupport.answer(data.endpoint, 500, "{}")
        const page = place(data.component, data.properties)
        const list = data.list ? findChild(page, data.list) : page
        let failure = null
        tryVerify(() => (failure = findChild(page, data.failure)) !== null && failure.visible, 5000)
        const footer = list.footerItem ? findChild(list.footerItem, "loadFooterText") : null
        verify(!footer || !footer.visible, "no load-more footer over the failure view")
    }

    // Opening a list or searching shows no refresh drop over the first row; a pull does.
    function test_refreshHeaderAnswersAPull_data() {
        return [
            { tag: "paged list", component: audioScreen, endpoint: "fetch_media", list: "", query: "" },
            { tag: "search", component: searchScreen, endpoint: "searchfulltext", list: "searchResults", query: "amor" }
        ]
    }

    function test_refreshHeaderAnswersAPull(data) {
        TestSupport.answer(data.endpoint, 200, reply(3))
        const page = place(data.component)
        const list = data.list ? findChild(page, data.list) : page
        const header = findChild(list, "refreshHeader")
        let shown = false
        let outcome = false
        const watchHeader = () => shown = shown || header.visible
        const watchState = () => outcome = outcome || list.headerState === RefreshController.RefreshCompleted
        header.visibleChanged.connect(watchHeader)
        list.controller.headerStateChanged.connect(watchState)
        if (data.query !== "") {
            findChild(page, "searchField").text = data.query
            findChild(page, "searchField").accepted()
        }
        tryCompare(list, "count", 3, 5000)
        tryVerify(() => outcome && list.headerState === RefreshController.HeaderIdle, 5000,
                  "the load's outcome has come and gone")
        verify(!shown, "the refresh drop showed while the list opened")
        if (!list.enablePullDown)
            return

        outcome = false
        mouseDrag(list, list.width / 2, 60, 0, 250)
        tryVerify(() => outcome, 5000, "a pull refreshes")
        verify(shown, "the drop answers the pull")
        tryVerify(() => !header.visible, 5000)
    }

    function test_longListsBuildOnlyTheVisibleRows() {
        TestSupport.answer("fetch_media", 200, reply(10000))
        const list = place(audioScreen)
        // A generous bound: decoding ten thousand items takes seconds on a busy machine.
        tryCompare(list, "count", 10000, 60000)
        wait(50)
        // 560 pixels of 140-pixel rows, plus the title and what the cache keeps ready.
        const rows = () => Array.from(list.contentItem.children).filter(child => child.media !== undefined).length
        verify(rows() < 20, rows() + " rows built")
        list.positionViewAtIndex(5000, ListView.Beginning)
        wait(50)
        verify(rows() < 20, rows() + " rows built")
    }
}
