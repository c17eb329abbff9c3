import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// The playlists tab, a playlist's screen and the dashboard's playlists strip, in the program's
// window over its own database: the rows and their menu, the backup buttons, reordering by
// dragging, "Play All", the download button of a row, "Baixar tudo", and a playlist exported
// to a file and imported again, through the file dialog too.
TestCase {
    id: test
    name: "Playlists"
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

    function init() {
        TestSupport.signIn("")
        TestSupport.answer("discover", 200, JSON.stringify({
            categories: [], livestreams: [], slider_media: [], latest_videos: [], trending_videos: [],
            latest_audios: [], trending_audios: []
        }))
        TestSupport.answer("deletemediabackup", 200, "{}")
        for (const row of PlaylistsModel.firstPlaylists(1000))
            PlaylistsModel.deletePlaylist(row.playlistId)
        tryCompare(PlaylistsModel, "count", 0)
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
        TestSupport.clearDownloads()
    }

    function stack() { return findChild(window, "navigatorStack") }
    function home() { return stack().depth > 0 ? stack().get(0) : null }
    function overlay() { return window.Overlay.overlay }

    function goToPage(index) {
        mouseClick(findChild(home(), "navigationEntries").itemAt(index))
        tryCompare(home(), "currentIndex", index)
    }

    // A new playlist holding `items` in order; its id.
    function makePlaylist(title, items) {
        const before = PlaylistsModel.count
        PlaylistsModel.newPlaylist(title, "audio")
        tryCompare(PlaylistsModel, "count", before + 1)
        const id = PlaylistsModel.firstPlaylists(1000)[before].playlistId
        for (const item of items)
            PlaylistsModel.addToPlaylist(TestSupport.mediaFromJson(JSON.stringify(item)), id)
        tryVerify(() => PlaylistsModel.firstPlaylists(1000)[before].itemCount === items.length)
        return id
    }

    // The row of the playlists page showing `title`, or null.
    function pageRow(title) {
        const list = findChild(home(), "playlistsList")
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row && findChild(row, "playlistTitle").text === title)
                return row
        }
        return null
    }

    function openPlaylist(title) {
        let row = null
        tryVerify(() => (row = pageRow(title)) !== null)
        tryCompare(stack(), "busy", false) // no input while a screen slides in or out
        mouseClick(row)
        tryVerify(() => stack().currentItem.objectName === "playlistMediaScreen" && stack().currentItem.screenModel.loaded)
        tryCompare(stack(), "busy", false)
        return stack().currentItem
    }

    // The titles of a playlist screen's rows, top to bottom as they stand.
    function shownTitles(screen) {
        const list = findChild(screen, "playlistItemsList")
        const rows = []
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            rows.push({ y: row.mapToItem(list, 0, 0).y, title: findChild(row, "playlistItemTitle").text })
        }
        return rows.sort((a, b) => a.y - b.y).map(row => row.title)
    }

    function menuOf(title) {
        mouseClick(findChild(pageRow(title), "playlistMenuButton"))
        const menu = findChild(home(), "playlistMenu")
        tryCompare(menu, "opened", true)
        return menu
    }

    function test_emptyPageStillOffersTheBackupButtons() {
        goToPage(2)
        const page = findChild(home(), "playlistsPage")
        const empty = findChild(page, "playlistsEmpty")
        tryVerify(() => empty.visible)
        compare(empty.text, "Nenhum item para exibir")
        for (const name of ["backupButton", "restoreButton"]) {
            const button = findChild(page, name)
            verify(button.visible, name)
            compare(button.height, 40)
        }
    }

    // A filled playlist shows its first cover and its count; emptied, it stays with 0 items
    // and the music note.
    function test_emptyingKeepsThePlaylist() {
        makePlaylist("Culto", [media(1, { cover_photo: TestSupport.localPicture() }), media(2)])
        goToPage(2)
        let row = null
        tryVerify(() => (row = pageRow("Culto")) !== null)
        compare(findChild(row, "playlistCount").text, "2 item(s)")
        verify(!findChild(row, "playlistNote").visible)

        const menu = menuOf("Culto")
        compare([menu.itemAt(0).text, menu.itemAt(1).text], ["Tirar todos os Itens", "Deletar Playlist"])
        mouseClick(menu.itemAt(0))
        let dialog = null
        tryVerify(() => (dialog = findChild(overlay(), "confirmDialog")) !== null && dialog.opened)
        compare(dialog.title, "Tirar todos os Itens")
        compare(dialog.message, "Você esta prestes a excluir todos os itens dessa playlist, deseja continuar?")
        mouseClick(findChild(dialog, "confirmDialogOk"))
        tryVerify(() => pageRow("Culto") !== null && findChild(pageRow("Culto"), "playlistCount").text === "0 item(s)")
        verify(findChild(pageRow("Culto"), "playlistNote").visible)
        compare(PlaylistsModel.count, 1)
    }

    function test_deletingAsksWhereFrom_data() {
        return [
            { tag: "cancel", action: "Cancelar", signedIn: true, deleted: false, forgotten: false },
            { tag: "this device only", action: "Somente dispositivo", signedIn: true, deleted: true, forgotten: false },
            { tag: "backup too, signed out", action: "Dispositivo e Backup", signedIn: false, deleted: true, forgotten: false },
            { tag: "backup too, signed in", action: "Dispositivo e Backup", signedIn: true, deleted: true, forgotten: true }
        ]
    }

    function test_deletingAsksWhereFrom(data) {
        const forgetsBefore = TestSupport.requests("deletemediabackup").length
        const id = makePlaylist("Apagar", [media(3)])
        makePlaylist("Outra", [media(3)])
        if (data.signedIn)
            TestSupport.signIn("ana")
        goToPage(2)
        tryVerify(() => pageRow("Apagar") !== null)
        mouseClick(menuOf("Apagar").itemAt(1))
        let dialog = null
        tryVerify(() => (dialog = findChild(overlay(), "deletePlaylistDialog")) !== null && dialog.opened)
        compare(findChild(dialog, "deletePlaylistTitle").text,
                "Você está prestes a excluir esta playlist. Você deseja excluí-la somente deste dispositivo ou também do backup existente? Esta ação não poderá ser desfeita.")
        compare(findChild(dialog, "deletePlaylistText").text,
                "Você esta prestes a excluir todos os itens dessa playlist, deseja continuar?")
        mouseClick(findChild(dialog.footer, "deletePlaylist_" + data.action))
        tryVerify(() => findChild(overlay(), "deletePlaylistDialog") === null)

        tryCompare(PlaylistsModel, "count", data.deleted ? 1 : 2)
        tryVerify(() => (pageRow("Apagar") === null) === data.deleted)
        verify(pageRow("Outra") !== null)
        if (data.forgotten) {
            tryVerify(() => TestSupport.requests("deletemediabackup").length === forgetsBefore + 1, 5000)
            const sent = TestSupport.requests("deletemediabackup")[forgetsBefore]
            compare(sent.email, "ana@tonvela.example")
            compare(sent.type, "playlist")
            compare(Number(sent.itmid), id)
        } else {
            wait(300) // a request would have left by now
            compare(TestSupport.requests("deletemediabackup").length, forgetsBefore)
        }
    }

    function test_backupButtons_data() {
        return [
            { tag: "backup signed out", button: "backupButton", signedIn: false },
            { tag: "restore signed out", button: "restoreButton", signedIn: false },
            { tag: "backup signed in", button: "backupButton", signedIn: true, endpoint: "backupmedia",
              text: "Você esta prestes a criar um backup de suas Playlists de Playbacks, esse backup substituirá o antigo",
              done: "O backup da sua conta foi bem-sucedido" },
            { tag: "restore signed in", button: "restoreButton", signedIn: true, endpoint: "syncmedia",
              text: "Você esta prestes a restaurar suas Playlists de Playbacks, isso substituirá o antigo",
              done: "A restauração da sua conta foi bem-sucedida" }
        ]
    }

    function test_backupButtons(data) {
        if (data.signedIn)
            TestSupport.signIn("ana")
        goToPage(2)
        const page = findChild(home(), "playlistsPage")
        tryCompare(page, "signedIn", data.signedIn)
        mouseClick(findChild(page, data.button))
        if (!data.signedIn) {
            tryCompare(stack(), "depth", 2)
            compare(stack().currentItem.objectName, "loginScreen")
            compare(findChild(overlay(), "confirmDialog"), null)
            return
        }
        let dialog = null
        tryVerify(() => (dialog = findChild(overlay(), "confirmDialog")) !== null && dialog.opened)
        compare(findChild(dialog, "confirmDialogTitle").visible, false)
        compare(dialog.message, data.text)
        TestSupport.answer(data.endpoint, 200, JSON.stringify({ playlists: [], media: [] }))
        const before = TestSupport.requests(data.endpoint).length
        mouseClick(findChild(dialog, "confirmDialogOk"))
        // "Ok" runs it; its message says how it ended.
        let message = null
        tryVerify(() => (message = findChild(overlay(), "messageDialog")) !== null && message.opened, 5000)
        compare(findChild(message, "messageDialogTitle").text, "Sucesso")
        compare(findChild(message, "messageDialogText").text, data.done)
        compare(TestSupport.requests(data.endpoint).length, before + 1)
        mouseClick(findChild(message, "messageDialogOk"))
        tryVerify(() => findChild(overlay(), "messageDialog") === null)
        compare(stack().depth, 1)
    }

    function test_draggingReorders_data() {
        return [
            { tag: "first to the end", from: 0, rows: 2, order: ["Faixa 12", "Faixa 13", "Faixa 11"] },
            { tag: "last to the top", from: 2, rows: -2, order: ["Faixa 13", "Faixa 11", "Faixa 12"] },
            { tag: "less than half a row", from: 0, rows: 0.4, order: ["Faixa 11", "Faixa 12", "Faixa 13"] }
        ]
    }

    function test_draggingReorders(data) {
        makePlaylist("Ordem", [media(11), media(12), media(13)])
        goToPage(2)
        let screen = openPlaylist("Ordem")
        compare(findChild(screen, "playlistPageTitle").text, "Ordem Playlist")
        compare(findChild(screen, "playlistItemCount").text, "3 items")
        const list = findChild(screen, "playlistItemsList")
        tryCompare(list, "count", 3)
        compare(shownTitles(screen), ["Faixa 11", "Faixa 12", "Faixa 13"])

        // Press the row's handle and carry it `rows` rows up or down.
        const handle = findChild(list.itemAtIndex(data.from), "playlistItemHandle")
        const start = handle.mapToItem(list, handle.width / 2, handle.height / 2)
        const distance = data.rows * list.rowHeight
        mousePress(list, start.x, start.y)
        for (let step = 1; step <= 10; ++step)
            mouseMove(list, start.x, start.y + distance * step / 10)
        mouseRelease(list, start.x, start.y + distance)
        tryCompare(list, "dragFrom", -1)
        tryVerify(() => shownTitles(screen).join() === data.order.join())
        // Settled: every row in its own place.
        for (let i = 0; i < 3; ++i)
            tryCompare(findChild(list.itemAtIndex(i), "playlistItemTitle"), "text", data.order[i])

        // Stored too: left and opened again.
        mouseClick(findChild(screen, "backButton"))
        tryCompare(stack(), "depth", 1)
        screen = openPlaylist("Ordem")
        tryCompare(findChild(screen, "playlistItemsList"), "count", 3)
        compare(shownTitles(screen), data.order)
    }

    function test_playAllPlaysTheAudioItemsFromTheFirst() {
        makePlaylist("Mista", [media(21), media(22, { type: "video" }), media(23), media(24, { type: "Audio" })])
        goToPage(2)
        const screen = openPlaylist("Mista")
        mouseClick(findChild(screen, "playAllButton"))
        tryVerify(() => AudioPlayerModel.currentMedia !== null && AudioPlayerModel.currentMedia !== undefined)
        compare(AudioPlayerModel.currentMedia.id, 21)
        compare(AudioPlayerModel.queue.map(item => item.id), [21, 23])
        tryVerify(() => stack().currentItem.objectName !== "playlistMediaScreen")
        compare(stack().depth, 3)
    }

    function test_downloadButtonOnlyWithoutAFinishedDownload() {
        TestSupport.storeDownload(31, "Faixa 31", "audio", false, 100)
        const id = makePlaylist("Baixar", [media(31), media(32)])
        goToPage(2)
        const screen = openPlaylist("Baixar")
        const list = findChild(screen, "playlistItemsList")
        tryCompare(list, "count", 2)
        verify(!findChild(list.itemAtIndex(0), "playlistItemDownload").visible)
        const download = findChild(list.itemAtIndex(1), "playlistItemDownload")
        verify(download.visible)
        mouseClick(download)
        tryCompare(stack().currentItem, "objectName", "downloaderScreen")
        const record = stack().currentItem.routeArguments.item
        compare(record.id, 32)
        compare(record.playlistId, id)
    }

    // The dashboard's strip follows the playlists model and opens a playlist.
    function test_dashboardStrip() {
        const section = findChild(home(), "playlistsSection")
        tryVerify(() => findChild(home(), "dashboardSections").visible, 5000)
        compare(findChild(section, "sectionTitle").text, "Minhas Playlists")
        verify(findChild(section, "sectionEmpty").visible)

        makePlaylist("Na Tela", [media(41)])
        const strip = findChild(section, "playlistsStrip")
        tryVerify(() => strip.visible && strip.count === 1)
        let card = null
        tryVerify(() => (card = strip.itemAtIndex(0)) !== null)
        compare(findChild(card, "playlistCardTitle").text, "Na Tela")
        verify(findChild(card, "playlistNoCover").visible)
        const sections = findChild(home(), "dashboardSections")
        sections.contentY = section.y
        mouseClick(card)
        tryCompare(stack().currentItem, "objectName", "playlistMediaScreen")
        compare(findChild(stack().currentItem, "playlistPageTitle").text, "Na Tela Playlist")
    }

    // Tab moves the focus until `reached()` holds, or fails after a round of the window.
    function tabUntil(reached, what) {
        window.requestActivate()
        tryVerify(() => window.active)
        for (let i = 0; i < 60 && !reached(); ++i)
            keyClick(Qt.Key_Tab)
        verify(reached(), "Tab reaches " + what)
        verify(findChild(window.activeFocusItem, "focusRing").visible, what + " shows the focus ring")
    }

    // Without a mouse: Tab and Enter open a playlist from its row, play it all, and play one
    // of its items.
    function test_keyboardReachesThePlaylists() {
        makePlaylist("Teclado", [media(51), media(52)])
        goToPage(2)
        let row = null
        tryVerify(() => (row = pageRow("Teclado")) !== null)
        tabUntil(() => row.activeFocus, "the playlist's row")
        keyClick(Qt.Key_Return)
        tryVerify(() => stack().currentItem.objectName === "playlistMediaScreen" && stack().currentItem.screenModel.loaded)
        tryCompare(stack(), "busy", false)

        const screen = stack().currentItem
        const playAll = findChild(screen, "playAllButton")
        tabUntil(() => playAll.activeFocus, "Play All")
        keyClick(Qt.Key_Return)
        tryVerify(() => AudioPlayerModel.currentMedia !== null && AudioPlayerModel.currentMedia !== undefined)
        compare(AudioPlayerModel.currentMedia.id, 51)
        Navigator.pop(undefined)
        waitForPlaylistScreen()

        const list = findChild(screen, "playlistItemsList")
        tryCompare(list, "count", 2)
        const second = findChild(list.itemAtIndex(1), "playlistItemTile")
        tabUntil(() => second.activeFocus, "the second item")
        keyClick(Qt.Key_Return)
        tryCompare(AudioPlayerModel.currentMedia, "id", 52)
    }

    function waitForPlaylistScreen() {
        tryVerify(() => stack().currentItem.objectName === "playlistMediaScreen" && !stack().busy)
    }

    function openedMessage() {
        let message = null
        tryVerify(() => (message = findChild(overlay(), "messageDialog")) !== null && message.opened, 10000)
        return message
    }

    function closeMessage(message) {
        mouseClick(findChild(message, "messageDialogOk"))
        tryVerify(() => findChild(overlay(), "messageDialog") === null)
    }

    // One press downloads what streams; the rows switch to the files, a failure is listed and
    // its retry finishes the playlist.
    function test_downloadAll() {
        const items = [1, 2, 3].map(n => media(60 + n, { stream: TestSupport.serveFile("/media/travel/" + n + ".wav", 20000 * n, false) }))
        items.push(media(64, { stream: TestSupport.serviceUrl() + "/media/travel/late.wav" }))
        makePlaylist("Offline", items)
        goToPage(2)
        const screen = openPlaylist("Offline")
        const list = findChild(screen, "playlistItemsList")
        tryCompare(list, "count", 4)
        const panel = findChild(screen, "playlistDownloadPanel")
        verify(!panel.visible)

        const button = findChild(screen, "downloadAllButton")
        compare(button.label, "Baixar tudo")
        mouseClick(button)
        verify(panel.visible)
        const progress = findChild(screen, "playlistDownloadProgress")
        const failures = findChild(screen, "playlistDownloadFailures")
        tryVerify(() => !screen.downloader.running, 15000)
        compare(progress.text, "Baixados 3 de 4 itens · 117 KB de 117 KB")
        compare(failures.count, 1)
        let failed = null
        tryVerify(() => (failed = failures.itemAtIndex(0)) !== null)
        compare(findChild(failed, "failedTitle").text, "Faixa 64")
        verify(findChild(failed, "failedMessage").text.startsWith("Falhou: "))
        tryVerify(() => [0, 1, 2].every(i => screen.playlistItems.get(i).http === false), 5000)
        compare(screen.playlistItems.get(3).http, true)
        tryVerify(() => !findChild(list.itemAtIndex(0), "playlistItemDownload").visible)

        TestSupport.serveFile("/media/travel/late.wav", 1000, false)
        mouseClick(findChild(failed, "retryDownloadButton"))
        tryCompare(progress, "text", "Todos os 4 itens estão neste aparelho", 15000)
        compare(failures.count, 0)
        tryVerify(() => screen.playlistItems.get(3).http === false, 5000)
        let notice = null
        tryVerify(() => (notice = findChild(overlay(), "noticeBar")) !== null)
        compare(notice.text, "Todos os itens da playlist foram baixados")
        compare(findChild(screen, "playlistDownloadBar").value, 1)
    }

    // "Exportar" writes the file chosen; "Importar" on the playlists page reads it back as a
    // new playlist with a free name; a file that is not a playlist changes nothing and says why.
    function test_exportAndImport() {
        makePlaylist("Viagem", [media(71), media(72, { type: "video", video_type: "youtube_video", stream: "abc" }), media(73)])
        goToPage(2)
        const screen = openPlaylist("Viagem")
        const chooser = findChild(screen, "exportChooser")
        chooser.answer = TestSupport.homeFile("viagem")
        mouseClick(findChild(screen, "exportButton"))
        let message = openedMessage()
        compare(findChild(message, "messageDialogTitle").text, "Sucesso")
        compare(findChild(message, "messageDialogText").text, "Playlist exportada para viagem.json.")
        closeMessage(message)
        const written = JSON.parse(TestSupport.homeFileText("viagem.json"))
        compare(written.playlists.map(p => p.name), ["Viagem"])
        compare(written.media.map(m => m.id), [71, 72, 73])
        mouseClick(findChild(screen, "backButton"))
        tryCompare(stack(), "depth", 1)
        tryCompare(stack(), "busy", false)

        const page = findChild(home(), "playlistsPage")
        const importChooser = findChild(page, "importChooser")
        const cases = [
            { file: TestSupport.homeFile("vazio.json", ""), says: "A playlist não foi importada. O arquivo está vazio." },
            { file: TestSupport.homeFile("lista.json", "[1, 2]"),
              says: "A playlist não foi importada. O arquivo não tem a forma de uma playlist exportada pelo Tonvela." },
            { file: TestSupport.homeFile("viagem.json"), title: "Viagem (2)" }
        ]
        for (const c of cases) {
            const before = PlaylistsModel.count
            importChooser.answer = c.file
            let button = null
            tryVerify(() => (button = findChild(list(), "importPlaylistButton")) !== null && button.enabled)
            mouseClick(button)
            message = openedMessage()
            if (c.says) {
                compare(findChild(message, "messageDialogTitle").text, "Erro")
                compare(findChild(message, "messageDialogText").text, c.says)
                compare(PlaylistsModel.count, before)
            } else {
                compare(findChild(message, "messageDialogTitle").text, "Sucesso")
                compare(findChild(message, "messageDialogText").text, "Playlist \"" + c.title + "\" importada com 3 item(s).")
                tryCompare(PlaylistsModel, "count", before + 1)
            }
            closeMessage(message)
        }
        const imported = openPlaylist("Viagem (2)")
        tryCompare(findChild(imported, "playlistItemsList"), "count", 3)
        compare(shownTitles(imported), ["Faixa 71", "Faixa 72", "Faixa 73"])
        compare(imported.playlistItems.get(1).streamUrl, "abc")
        compare(imported.playlistItems.get(1).mediaType, "video")
    }

    // The file dialog of `chooser`, once it is open.
    function openedChooser(chooser) {
        let dialog = null
        tryVerify(() => (dialog = findChild(chooser, "fileChooserDialog")) !== null && dialog.opened)
        return dialog
    }
    function shownFolder(dialog) { return findChild(dialog, "fileChooserFolder").text }
    function listedNames(dialog) {
        const files = findChild(dialog, "fileChooserList")
        const names = []
        for (let i = 0; i < files.count; ++i)
            names.push(files.model.get(i, "fileName"))
        return names
    }
    // Scrolls the dialog's list to the entry `name` and taps it.
    function pressEntry(dialog, name) {
        const files = findChild(dialog, "fileChooserList")
        let index = -1
        tryVerify(() => (index = listedNames(dialog).indexOf(name)) >= 0, 5000, name)
        files.positionViewAtIndex(index, ListView.Contain)
        let entry = null
        tryVerify(() => (entry = files.itemAtIndex(index)) !== null)
        mouseClick(entry)
    }
    function typeName(text) {
        keySequence(StandardKey.SelectAll)
        for (const c of text)
            keyClick(c)
    }

    // Without an answer given beforehand, "Exportar" and "Importar" ask in the file dialog: it
    // opens in the documents folder with the playlist's name offered, goes into folders and
    // back up, lists only playlist files, asks before a file is replaced, and the file it
    // picks is the one written or read.
    function test_fileDialog() {
        TestSupport.homeFile("Documents/Ensaio.json", "antigo")
        TestSupport.homeFile("Documents/letra.txt", "não é uma playlist")
        TestSupport.homeFile("Documents/Shows/notas.txt", "nem esta")
        makePlaylist("Ensaio", [media(81), media(82)])
        goToPage(2)
        const screen = openPlaylist("Ensaio")
        const exportChooser = findChild(screen, "exportChooser")
        mouseClick(findChild(screen, "exportButton"))
        // The folder is still being listed: it is not called empty meanwhile.
        verify(!findChild(exportChooser, "fileChooserEmpty").visible)
        let dialog = openedChooser(exportChooser)
        compare(dialog.title, "Exportar playlist")
        verify(shownFolder(dialog).endsWith("/Documents"), shownFolder(dialog))
        compare(findChild(dialog, "fileChooserName").text, "Ensaio.json")
        // Folders first; other files stay out (the documents folder holds downloads too).
        tryVerify(() => listedNames(dialog).includes("Ensaio.json"))
        const names = listedNames(dialog)
        verify(names.indexOf("Shows") < names.indexOf("Ensaio.json"), names)
        verify(!names.includes("letra.txt"), names)

        // The offered name is taken: the file there is replaced only once the user says so.
        mouseClick(findChild(dialog, "fileChooserAccept"))
        let question = null
        tryVerify(() => (question = findChild(dialog, "confirmDialog")) !== null && question.opened)
        compare(findChild(question, "confirmDialogTitle").text, "Substituir arquivo?")
        mouseClick(findChild(question, "confirmDialogCancel"))
        tryCompare(question, "visible", false)
        verify(dialog.opened)
        compare(TestSupport.homeFileText("Documents/Ensaio.json"), "antigo")
        mouseClick(findChild(dialog, "fileChooserAccept"))
        tryVerify(() => question.opened)
        mouseClick(findChild(question, "confirmDialogOk"))
        let message = openedMessage()
        compare(findChild(message, "messageDialogText").text, "Playlist exportada para Ensaio.json.")
        closeMessage(message)
        compare(dialog.opened, false)
        compare(JSON.parse(TestSupport.homeFileText("Documents/Ensaio.json")).playlists.map(p => p.name), ["Ensaio"])

        // A file the list does not show (a hidden one) is not replaced without asking either.
        TestSupport.homeFile("Documents/.ensaio.json", "oculto")
        mouseClick(findChild(screen, "exportButton"))
        dialog = openedChooser(exportChooser)
        typeName(".ensaio")
        keyClick(Qt.Key_Return)
        tryVerify(() => question.opened)
        compare(findChild(question, "confirmDialogText").text, "Já existe um arquivo chamado \".ensaio.json\" nesta pasta. Substituí-lo?")
        mouseClick(findChild(question, "confirmDialogCancel"))
        tryCompare(question, "visible", false)
        mouseClick(findChild(dialog, "fileChooserCancel"))
        tryCompare(dialog, "visible", false)
        compare(TestSupport.homeFileText("Documents/.ensaio.json"), "oculto")

        // Into a folder (its text file is not listed), with a name typed without the suffix.
        mouseClick(findChild(screen, "exportButton"))
        dialog = openedChooser(exportChooser)
        pressEntry(dialog, "Shows")
        tryVerify(() => shownFolder(dialog).endsWith("/Documents/Shows"))
        tryCompare(findChild(dialog, "fileChooserList"), "count", 0)
        tryVerify(() => findChild(dialog, "fileChooserEmpty").visible)
        typeName("show de domingo")
        keyClick(Qt.Key_Return)
        message = openedMessage()
        compare(findChild(message, "messageDialogText").text, "Playlist exportada para show de domingo.json.")
        closeMessage(message)
        compare(JSON.parse(TestSupport.homeFileText("Documents/Shows/show de domingo.json")).media.map(m => m.id), [81, 82])

        mouseClick(findChild(screen, "backButton"))
        tryCompare(stack(), "depth", 1)
        tryCompare(stack(), "busy", false)
        const importChooser = findChild(findChild(home(), "playlistsPage"), "importChooser")
        // "Cancelar" imports nothing.
        mouseClick(findChild(list(), "importPlaylistButton"))
        dialog = openedChooser(importChooser)
        compare(dialog.title, "Importar playlist")
        compare(findChild(dialog, "fileChooserName").visible, false)
        mouseClick(findChild(dialog, "fileChooserCancel"))
        tryCompare(dialog, "visible", false)
        compare(PlaylistsModel.count, 1)

        // Up to the home folder and down again; "Abrir" once a file is picked.
        mouseClick(findChild(list(), "importPlaylistButton"))
        dialog = openedChooser(importChooser)
        verify(shownFolder(dialog).endsWith("/Documents"), shownFolder(dialog))
        mouseClick(findChild(dialog, "fileChooserUp"))
        tryVerify(() => !shownFolder(dialog).endsWith("/Documents"))
        pressEntry(dialog, "Documents")
        pressEntry(dialog, "Shows")
        compare(findChild(dialog, "fileChooserAccept").enabled, false)
        pressEntry(dialog, "show de domingo.json")
        mouseClick(findChild(dialog, "fileChooserAccept"))
        message = openedMessage()
        compare(findChild(message, "messageDialogText").text, "Playlist \"Ensaio (2)\" importada com 2 item(s).")
        closeMessage(message)
        tryCompare(PlaylistsModel, "count", 2)
    }

    function list() { return findChild(home(), "playlistsList") }
}
