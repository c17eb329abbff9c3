import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// The Downloads screen over the program's downloads: what its bar offers with and without a
// selection, the boxes on finished local downloads only, searching, sorting, a running
// download's progress line, and playing a finished one.
TestCase {
    id: test
    name: "Downloads"
    when: windowShown
    width: 420
    height: 560

    function place(properties) {
        return createTemporaryObject(screen, test.Window.window.contentItem, properties)
    }
    Component { id: screen; Downloader { width: 420; height: 560 } }

    function initTestCase() {
        Alerts.host = Overlay.overlay
    }

    function init() {
        TestSupport.clearDownloads()
    }

    function rowOf(page, title) {
        const list = findChild(page, "downloadsList")
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row && findChild(row, "downloadTitle").text === title)
                return row
        }
        return null
    }

    function titles(page) {
        const list = findChild(page, "downloadsList")
        const out = []
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row && row.visible)
                out.push(findChild(row, "downloadTitle").text)
        }
        return out
    }

    function test_barFollowsTheSelection() {
        TestSupport.storeDownload(1, "Local", "audio", false, 100)
        TestSupport.storeDownload(2, "Remota", "audio", true, 200)
        TestSupport.storeDownload(3, "Outra", "audio", false, 300)
        const page = place({})
        tryCompare(findChild(page, "downloadsList"), "count", 3)
        const sort = findChild(page, "sortButton")
        const selectAll = findChild(page, "selectAll")
        verify(sort.visible)
        verify(!selectAll.visible)
        verify(!findChild(page, "deleteSelection").visible)
        verify(!findChild(page, "addSelectionToPlaylist").visible)
        verify(!findChild(rowOf(page, "Remota"), "downloadSelect").visible) // a box only on local files

        mouseClick(findChild(rowOf(page, "Local"), "downloadSelect"))
        tryVerify(() => selectAll.visible)
        waitForRendering(page) // the bar is laid out again
        verify(!sort.visible)
        verify(findChild(page, "deleteSelection").visible)
        verify(findChild(page, "addSelectionToPlaylist").visible)
        verify(!selectAll.checked) // one of three

        mouseClick(selectAll)
        tryCompare(DownloadsModel, "selectedCount", 3)
        verify(selectAll.checked)
        mouseClick(selectAll)
        tryCompare(DownloadsModel, "selectedCount", 0)
        compare(findChild(page, "downloadsList").count, 3)
        tryVerify(() => sort.visible)
    }

    function test_deletingTheSelectionAsksFirst() {
        TestSupport.storeDownload(4, "Apagar", "audio", false, 100)
        TestSupport.storeDownload(5, "Manter", "audio", false, 200)
        const page = place({})
        tryCompare(findChild(page, "downloadsList"), "count", 2)
        mouseClick(findChild(rowOf(page, "Apagar"), "downloadSelect"))
        tryVerify(() => findChild(page, "deleteSelection").visible)
        waitForRendering(page)
        mouseClick(findChild(page, "deleteSelection"))
        const dialog = findChild(Overlay.overlay, "confirmDialog")
        verify(dialog)
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Delete Selected Items")
        compare(dialog.message, "Selected Items will be deleted from your device, this action cannot be undone.")
        mouseClick(findChild(dialog, "confirmDialogOk"))
        tryCompare(DownloadsModel, "count", 1)
        compare(DownloadsModel.selectedCount, 0)
        compare(titles(page), ["Manter"])
    }

    function test_searchAndSort() {
        TestSupport.storeDownload(6, "beta", "audio", false, 300)
        TestSupport.storeDownload(7, "Alpha", "audio", false, 200)
        TestSupport.storeDownload(8, "ábaco", "audio", false, 100)
        const page = place({})
        tryCompare(findChild(page, "downloadsList"), "count", 3)
        compare(titles(page), ["beta", "Alpha", "ábaco"])

        findChild(page, "downloadsSearch").text = "ALP"
        tryCompare(rowOf(page, "beta"), "visible", false)
        compare(titles(page), ["Alpha"])
        findChild(page, "downloadsSearch").text = ""
        compare(titles(page), ["beta", "Alpha", "ábaco"])

        mouseClick(findChild(page, "sortButton"))
        const menu = findChild(page, "sortMenu")
        tryCompare(menu, "opened", true)
        verify(findChild(menu.contentItem, "sortEntry0").checked)
        mouseClick(findChild(menu.contentItem, "sortEntry3"))
        tryCompare(DownloadsModel, "sortBy", 3)
        tryVerify(() => titles(page).join(",") === "ábaco,beta,Alpha")
        compare(TestSupport.storedPreference("downloadssortby"), 3)
    }

    function test_runningDownloadShowsItsProgress() {
        const url = TestSupport.serveFile("/media/audio/running.wav", 4000, true)
        const media = { id: 9, duration: 1000, comments_count: 0, likes_count: 0, views_count: 0, can_download: 0,
                        title: "Correndo", category: "Louvor", type: "audio", stream: url }
        const page = place({ routeArguments: { item: DownloadsModel.downloadRecord(TestSupport.mediaFromJson(JSON.stringify(media)), url, "", "", null), items: null } })
        const row = () => rowOf(page, "Correndo")
        tryVerify(() => row() !== null && findChild(row(), "downloadProgress").visible)
        verify(!findChild(row(), "downloadSelect").visible)
        verify(!findChild(row(), "mediaPopupMenu").visible)
        mouseClick(row())
        wait(50)
        verify(!AudioPlayerModel.currentMedia) // a running download does not play

        tryVerify(() => findChild(row(), "downloadPause") !== null)
        mouseClick(findChild(row(), "downloadPause"))
        tryVerify(() => findChild(row(), "downloadResume") !== null)
        mouseClick(findChild(row(), "downloadDelete"))
        tryCompare(DownloadsModel, "count", 0)
    }

    // A finished download's menu offers "Deletar" first; it asks before deleting.
    function test_menuDeletesADownloadAfterAsking() {
        TestSupport.storeDownload(12, "Menu", "audio", false, 100)
        const page = place({})
        tryCompare(findChild(page, "downloadsList"), "count", 1)
        mouseClick(findChild(rowOf(page, "Menu"), "mediaMenuButton"))
        const menu = findChild(rowOf(page, "Menu"), "mediaMenu")
        tryCompare(menu, "opened", true)
        const entries = []
        for (let i = 0; i < menu.count; ++i)
            entries.push(menu.itemAt(i).text)
        compare(entries, ["Deletar", "Adicionar a Playlist", "Favoritos", "Compartilhar"])
        verify(!AudioPlayerModel.currentMedia) // the row under the button did not take the tap
        mouseClick(menu.itemAt(0))
        const dialog = findChild(Overlay.overlay, "confirmDialog")
        verify(dialog)
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Deletar")
        compare(dialog.message, "Você deseja excluir este arquivo baixado? Se excluir e ele estiver em uma playlist offline não funcionar mais.Você vai precisar baixar e colocar na playlist novamente.")
        mouseClick(findChild(dialog, "confirmDialogCancel"))
        tryVerify(() => !findChild(Overlay.overlay, "confirmDialog"))
        compare(DownloadsModel.count, 1)

        mouseClick(findChild(rowOf(page, "Menu"), "mediaMenuButton"))
        tryCompare(menu, "opened", true)
        mouseClick(menu.itemAt(0))
        tryVerify(() => findChild(Overlay.overlay, "confirmDialog") && findChild(Overlay.overlay, "confirmDialog").opened)
        mouseClick(findChild(findChild(Overlay.overlay, "confirmDialog"), "confirmDialogOk"))
        tryCompare(DownloadsModel, "count", 0)
    }

    function test_tapPlaysEveryFinishedDownload() {
        TestSupport.storeDownload(10, "Primeira", "audio", false, 300)
        TestSupport.storeDownload(11, "Segunda", "audio", false, 200)
        const page = place({})
        tryCompare(findChild(page, "downloadsList"), "count", 2)
        mouseClick(rowOf(page, "Segunda"))
        tryVerify(() => AudioPlayerModel.currentMedia !== null && AudioPlayerModel.currentMedia.id === 11)
        compare(AudioPlayerModel.queue.map(media => media.id), [10, 11])
        compare(AudioPlayerModel.currentMedia.http, false)
        tryVerify(() => TestSupport.lastPlayed().endsWith("/tonvela/11.wav"))
    }
}
