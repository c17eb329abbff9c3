import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// The three-dots button of a media row and its menu: download the item (or delete the
// downloaded copy on the Downloads screen), add an audio item to a playlist (or take it out of
// the playlist the row belongs to), keep it among the favourites or forget it there, and share
// it. The entries are built each time the menu opens.
Item {
    id: popup
    objectName: "mediaPopupMenu"
    property var media: null
    property bool fromDownloads: false
    // Set by the rows of a playlist's screen: the playlist the row belongs to.
    property bool isPlaylist: false
    property var playlistId: null
    // The stream, lyrics and chords a download takes: the variant the row shows.
    property string streamUrl: media && media.streamUrl ? media.streamUrl : ""
    property string lyrics: media && media.lyrics ? media.lyrics : ""
    property string chord: media && media.chord ? media.chord : ""

    implicitWidth: 20
    implicitHeight: 20

    function entries() {
        const out = []
        if (popup.fromDownloads)
            out.push("Deletar")
        else if (popup.media.canDownload === true && popup.media.videoType === "mp4_video")
            out.push("Download")
        if (popup.media.mediaType === "audio")
            out.push(popup.isPlaylist ? "Remover da playlist" : "Adicionar a Playlist")
        out.push(BookmarksModel.isBookmarked(popup.media) ? "Não Favorito" : "Favoritos")
        out.push("Compartilhar")
        return out
    }

    // Deletes a downloaded item, row and file, once the user agrees.
    function removeDownloadedMedia(id) {
        return Alerts.confirm("Deletar", "Você deseja excluir este arquivo baixado? Se excluir e ele estiver em uma playlist offline não funcionar mais.Você vai precisar baixar e colocar na playlist novamente.").then(ok => {
            if (ok)
                DownloadsModel.deleteDownloadOf(id)
            return ok
        })
    }

    function choose(entry) {
        switch (entry) {
        case "Download":
            Navigator.push("/downloader", {
                item: DownloadsModel.downloadRecord(popup.media, popup.streamUrl, popup.lyrics, popup.chord, null),
                items: null
            })
            break
        case "Deletar":
            popup.removeDownloadedMedia(popup.media.id)
            break
        case "Adicionar a Playlist":
            Navigator.push("/addplaylists", { item: popup.media, items: null })
            break
        case "Remover da playlist":
            PlaylistsModel.removeFromPlaylist(popup.media, popup.playlistId)
            break
        case "Favoritos":
            BookmarksModel.bookmark(popup.media)
            break
        case "Não Favorito":
            BookmarksModel.unBookmark(popup.media)
            break
        case "Compartilhar":
            Alerts.openDialog(Alerts.dialogComponent("ShareDialog.qml"), { media: popup.media })
            break
        }
    }

    // A button (not a bare tap handler), so that the row under it does not take the tap too.
    AbstractButton {
        objectName: "mediaMenuButton"
        anchors.centerIn: parent
        implicitWidth: 32
        implicitHeight: 32
        contentItem: MaterialIcon {
            name: "more_vert"
            size: 20
            color: "#757575"
        }
        onClicked: {
            if (!popup.media)
                return
            menuLoader.active = true
            menuLoader.item.entries = popup.entries()
            menuLoader.item.popup(popup, 0, popup.height)
        }
    }

    // Made at the first click, and kept: lists hold many rows, and few menus are ever opened.
    Loader {
        id: menuLoader
        active: false
        onLoaded: item.chosen.connect(popup.choose)
        source: "MediaMenu.qml"
    }
}
