import QtQuick
import QtTest
import Tonvela

TestCase {
    id: test
    name: "Tiles"
    when: windowShown
    width: 420
    height: 600

    function catalogue(entries) {
        return JSON.stringify(entries.map((e, i) => Object.assign({
            id: i + 1, duration: 215432, comments_count: 0, likes_count: 0, views_count: 0,
            can_download: 0, title: "Faixa " + (i + 1), category: "Louvor", type: "audio",
            cover_photo: "", stream: "http://127.0.0.1:9/" + (i + 1) + ".wav"
        }, e)))
    }

    // TestCase itself is invisible: the tiles go on the window's own content item.
    function place(component, properties) {
        return createTemporaryObject(component, test.Window.window.contentItem, properties)
    }

    Component { id: itemTile; ItemTile { width: 420 } }
    Component { id: videoTile; VideoItemTile { width: 420 } }
    Component { id: categoryTile; CategoryItemTile {} }
    Component { id: noitem; NoitemScreen { width: 420; height: 600 } }
    Component { id: section; MediaListView { width: 420 } }
    Component { id: cover; CoverImage { width: 120; height: 120 } }

    function test_itemTileTexts_data() {
        return [
            { tag: "no views", views: 0, viewsVisible: false, viewsText: "" },
            { tag: "one view", views: 1, viewsVisible: true, viewsText: "1 view(s)" },
        ]
    }

    function test_itemTileTexts(data) {
        const list = TestSupport.mediaList(catalogue([{ views_count: data.views }]))
        const tile = place(itemTile, { media: list.get(0), items: list, index: 0 })
        compare(tile.height, 140)
        compare(findChild(tile, "tileTitle").text, "Faixa 1")
        compare(findChild(tile, "tileCategory").text, "Louvor")
        compare(findChild(tile, "tileDuration").text, "00:03:35")
        compare(findChild(tile, "tileViews").visible, data.viewsVisible)
        compare(findChild(tile, "tileViews").text, data.viewsText)
    }

    function test_videoTileRunsItsAction() {
        const list = TestSupport.mediaList(catalogue([{ type: "video" }, { type: "video", title: "Outro" }]))
        let chosen = null
        const tile = place(videoTile, { media: list.get(1), action: m => chosen = m })
        compare(tile.height, 150)
        mouseClick(tile)
        verify(chosen !== null)
        compare(chosen.title, "Outro")
    }

    function test_categoryTileCount() {
        const tile = place(categoryTile, { category: { name: "Hinos", thumbnail: "", mediaCount: 12 } })
        compare(findChild(tile, "categoryName").text, "Hinos")
        compare(findChild(tile, "categoryCount").text, "12 Playbacks")
    }

    function test_noitemRetryRunsTheAction() {
        let retries = 0
        const screen = place(noitem, { title: "Erro", message: "Falha", retry: () => retries++ })
        compare(findChild(screen, "noitemTitle").text, "Erro")
        mouseClick(findChild(screen, "noitemRetry"))
        compare(retries, 1)
    }

    function test_emptySectionShowsItsMessage() {
        const view = place(section, { title: "Novos", subtitle: "", items: TestSupport.mediaList("[]") })
        verify(findChild(view, "sectionEmpty").visible)
        compare(findChild(view, "sectionEmpty").text, "Nenhum item para exibir")
        verify(!findChild(view, "sectionStrip").visible)
        verify(!findChild(view, "sectionSubtitle").visible)
    }

    function test_sectionBuildsCards() {
        const view = place(section, { title: "Novos", subtitle: "Da semana", items: TestSupport.mediaList(catalogue([{}, {}, {}])) })
        const strip = findChild(view, "sectionStrip")
        verify(strip.visible)
        verify(!findChild(view, "sectionEmpty").visible)
        tryVerify(() => strip.itemAtIndex(2) !== null)
        compare(findChild(strip.itemAtIndex(2), "cardTitle").text, "Faixa 3")
    }

    // A cover is decoded at the size it is drawn on this screen, not larger.
    function test_coverDecodedAtItsDrawnSize() {
        const picture = place(cover, { source: TestSupport.localPicture() })
        tryCompare(picture, "status", Image.Ready)
        const image = findChild(picture, "coverImage")
        compare(image.implicitWidth, Math.ceil(120 * Screen.devicePixelRatio))
        compare(image.implicitHeight, Math.ceil(120 * Screen.devicePixelRatio))
    }
}
