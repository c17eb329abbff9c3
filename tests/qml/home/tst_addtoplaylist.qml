import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// The media menu of every kind of row, and the two add-to-playlist screens it and the
// Downloads screen open: making a playlist, putting an item in or taking it out, adding a
// selection, and bookmarking from the menu.
TestCase {
    id: test
    name: "AddToPlaylist"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    Component { id: tile; ItemTile { z: 100; width: 420 } }
    Component { id: strip; MediaListView { z: 100; width: 420 } }
    Component { id: playlistMenu; MediaPopupMenu { z: 100; x: 200; y: 100; isPlaylist: true } }

    function media(id, extra) {
        return Object.assign({
            id: id, duration: 185000, comments_count: 0, likes_count: 0, views_count: 3,
            can_download: 0 /* may be downloaded */, title: "Faixa " + id, category: "Louvor", type: "audio",
            cover_photo: "", stream: "http://127.0.0.1:9/" + id + ".wav"
        }, extra || {})
    }
    function mediaList(entries) { return TestSupport.mediaList(JSON.stringify(entries)) }
    function mediaValue(entry) { return TestSupport.mediaFromJson(JSON.stringify(entry)) }

    function init() {
        TestSupport.answer("discover", 200, JSON.stringify({ categories: [], livestreams: [], slider_media: [],
            latest_videos: [], trending_videos: [], latest_audios: [], trending_audios: [] }))
        window = createTemporaryObject(mainWindow, test)
        window.y = 0
        window.height = 560 // the offscreen screen takes no input below 600 px
        tryVerify(() => stack().depth === 1 && stack().currentItem.objectName === "homePage", 5000)
        window.requestActivate() // typing goes to the active window
        tryVerify(() => window.active)
    }

    function cleanup() {
        AudioPlayerModel.stop()
    }

    function stack() { return findChild(window, "navigatorStack") }
    function waitForScreen(depth) {
        tryCompare(stack(), "depth", depth)
        tryCompare(stack(), "busy", false)
        return stack().currentItem
    }
    function overlay() { return window.Overlay.overlay }
    // On the home page: the screens pushed later cover it.
    function place(component, properties) { return createTemporaryObject(component, stack().get(0), properties) }

    function openMenu(holder) {
        mouseClick(findChild(holder, "mediaMenuButton"))
        const menu = findChild(holder, "mediaMenu")
        tryCompare(menu, "opened", true)
        return menu
    }
    function entries(menu) {
        const out = []
        for (let i = 0; i < menu.count; ++i)
            out.push(menu.itemAt(i).text)
        return out
    }
    function choose(menu, text) {
        const index = entries(menu).indexOf(text)
        verify(index >= 0, text + " in " + entries(menu))
        mouseClick(menu.itemAt(index))
        tryCompare(menu, "visible", false)
    }

    // The row of a screen's list whose `label` child reads `text`.
    function rowOf(list, label, text) {
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row && findChild(row, label).text === text)
                return row
        }
        return null
    }
    function playlistRow(title) { return rowOf(findChild(stack().currentItem, "playlistsList"), "playlistTitle", title) }
    function playlistEntry(title) { return PlaylistsModel.firstPlaylists(1000).find(p => p.title === title) }
    function notice() {
        const bar = findChild(overlay(), "noticeBar")
        return bar ? bar.text : ""
    }

    // Each kind of row with a menu; returns the row holding it.
    function rowWithMenu(where, entry) {
        switch (where) {
        case "tile": {
            const list = mediaList([entry])
            return place(tile, { media: list.get(0), items: list, index: 0 })
        }
        case "card": {
            const section = place(strip, { items: mediaList([entry]), title: "Seção" })
            const cards = findChild(section, "sectionStrip")
            tryVerify(() => cards.itemAtIndex(0) !== null)
            return cards.itemAtIndex(0)
        }
        case "queue": {
            TestSupport.startPlaying(JSON.stringify([entry]), 0)
            AudioPlayerModel.showList = true
            Navigator.push("/playerpage")
            const queue = findChild(waitForScreen(2), "queueList")
            tryVerify(() => queue.visible && queue.itemAtIndex(0) !== null)
            waitForRendering(queue)
            return queue.itemAtIndex(0)
        }
        case "downloads": {
            TestSupport.clearDownloads()
            TestSupport.storeDownload(entry.id, entry.title, entry.type, false, 100)
            Navigator.push("/downloader", { item: null, items: null })
            const list = findChild(waitForScreen(2), "downloadsList")
            tryVerify(() => rowOf(list, "downloadTitle", entry.title) !== null)
            return rowOf(list, "downloadTitle", entry.title)
        }
        case "playlist":
            return place(playlistMenu, { media: mediaValue(entry), playlistId: 1 })
        }
        fail("no row " + where)
    }

    function test_menuEntries_data() {
        const video = { type: "video", video_type: "mp4_video" }
        return [
            { tag: "audio tile", where: "tile", entry: media(101, { video_type: "audio" }),
              entries: ["Adicionar a Playlist", "Favoritos", "Compartilhar"] },
            { tag: "mp4 video card", where: "card", entry: media(102, video),
              entries: ["Download", "Favoritos", "Compartilhar"] },
            { tag: "mp4 video that may not be downloaded", where: "tile", entry: media(103, Object.assign({ can_download: 1 }, video)),
              entries: ["Favoritos", "Compartilhar"] },
            { tag: "queue row", where: "queue", entry: media(104),
              entries: ["Adicionar a Playlist", "Favoritos", "Compartilhar"] },
            { tag: "finished audio download", where: "downloads", entry: media(105),
              entries: ["Deletar", "Adicionar a Playlist", "Favoritos", "Compartilhar"] },
            { tag: "playlist row", where: "playlist", entry: media(106),
              entries: ["Remover da playlist", "Favoritos", "Compartilhar"] }
        ]
    }

    function test_menuEntries(data) {
        const menu = openMenu(rowWithMenu(data.where, data.entry))
        compare(entries(menu), data.entries)
        menu.close()
    }

    // "Ok" with an empty name does nothing; a name of spaces is a name. The item goes into a
    // playlist that does not hold it and comes out of one that does, and the screen closes.
    function test_addScreenMakesPlaylistsAndTogglesTheItem() {
        const row = rowWithMenu("tile", media(201))
        choose(openMenu(row), "Adicionar a Playlist")
        const screen = waitForScreen(2)
        compare(screen.objectName, "addPlaylistScreen")
        compare(findChild(screen, "addPlaylistTitle").text, "Add a playlist")
        const before = PlaylistsModel.count

        mouseClick(findChild(screen, "newPlaylistRow"))
        let dialog = null
        tryVerify(() => (dialog = findChild(overlay(), "newPlaylistDialog")) !== null && dialog.opened)
        const field = findChild(dialog, "newPlaylistName")
        tryVerify(() => field.activeFocus)
        mouseClick(findChild(dialog, "newPlaylistOk"))
        verify(dialog.opened)
        mouseClick(field)
        for (let i = 0; i < 3; ++i)
            keyClick(Qt.Key_Space)
        compare(field.text, "   ")
        mouseClick(findChild(dialog, "newPlaylistOk"))
        tryVerify(() => !findChild(overlay(), "newPlaylistDialog"))
        tryCompare(PlaylistsModel, "count", before + 1) // one playlist: the empty name made none
        const made = PlaylistsModel.firstPlaylists(1000)[before]
        compare(made.title, "   ")
        compare(made.type, "audio")
        compare(made.itemCount, 0) // making a playlist does not put the item in it

        // Not in it: unticked, and a tap adds it.
        tryVerify(() => playlistRow("   ") !== null)
        compare(findChild(playlistRow("   "), "playlistCount").text, "0 item(s)")
        verify(!findChild(playlistRow("   "), "playlistHoldsItem").checked)
        mouseClick(playlistRow("   "))
        waitForScreen(1)
        compare(notice(), "Item Adicionado a playlist.")
        tryVerify(() => playlistEntry("   ").itemCount === 1)

        // In it: ticked once the database has answered, and a tap on the box takes it out.
        choose(openMenu(row), "Adicionar a Playlist")
        waitForScreen(2)
        tryVerify(() => playlistRow("   ") !== null)
        const box = findChild(playlistRow("   "), "playlistHoldsItem")
        tryVerify(() => box.checked)
        mouseClick(box)
        waitForScreen(1)
        compare(notice(), "Item removido da playlist")
        tryVerify(() => playlistEntry("   ").itemCount === 0)
    }

    // Adding A, B, A to a playlist that holds B adds A once; a new playlist made here takes the
    // type of the list's first item.
    function test_selectionAddsOnlyWhatIsMissing() {
        const a = mediaValue(media(301, { title: "A" }))
        const b = mediaValue(media(302, { title: "B", type: "video" }))
        PlaylistsModel.newPlaylist("Com B", "audio")
        tryVerify(() => playlistEntry("Com B") !== undefined)
        PlaylistsModel.addToPlaylist(b, playlistEntry("Com B").playlistId)
        tryVerify(() => playlistEntry("Com B").itemCount === 1)

        Navigator.push("/AddDownloadslistToPlaylistScreen", { item: null, items: [a, b, a] })
        const screen = waitForScreen(2)
        compare(findChild(screen, "addPlaylistTitle").text, "Add a playlist")
        mouseClick(findChild(screen, "newPlaylistRow"))
        let dialog = null
        tryVerify(() => (dialog = findChild(overlay(), "newPlaylistDialog")) !== null && dialog.opened)
        tryVerify(() => findChild(dialog, "newPlaylistName").activeFocus)
        keyClick(Qt.Key_S)
        mouseClick(findChild(dialog, "newPlaylistOk"))
        tryVerify(() => !findChild(overlay(), "newPlaylistDialog"))
        tryVerify(() => playlistEntry("s") !== undefined)
        compare(playlistEntry("s").type, "audio")
        compare(playlistEntry("s").itemCount, 0)

        tryVerify(() => playlistRow("Com B") !== null)
        const row = playlistRow("Com B")
        verify(!findChild(row, "playlistCount").visible)
        verify(!findChild(row, "playlistHoldsItem").visible)
        mouseClick(row)
        waitForScreen(1)
        compare(notice(), "Songs added to selected playlist")
        tryVerify(() => playlistEntry("Com B").itemCount === 2)
    }

    function test_bookmarkFromTheMenu() {
        const row = rowWithMenu("tile", media(401))
        const before = BookmarksModel.count
        choose(openMenu(row), "Favoritos")
        tryCompare(BookmarksModel, "count", before + 1)
        const menu = openMenu(row)
        compare(entries(menu), ["Adicionar a Playlist", "Não Favorito", "Compartilhar"])
        choose(menu, "Não Favorito")
        tryCompare(BookmarksModel, "count", before)
        compare(entries(openMenu(row)), ["Adicionar a Playlist", "Favoritos", "Compartilhar"])
    }
}
