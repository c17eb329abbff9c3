import QtQuick
import Tonvela

// Importing a playlist file: chosen with the file dialog (choose()) or dropped on the window
// (importUrl()). The outcome shows in a message: the new playlist, or why nothing changed.
Item {
    id: importer
    readonly property bool busy: transfer.busy
    property alias chooser: chooser

    function choose() {
        chooser.chooseToOpen("Importar playlist", "Playlist do Tonvela (*.json)")
    }
    function importUrl(url) {
        transfer.importFile(url)
    }

    FileChooser {
        id: chooser
        objectName: "importChooser"
        onChosen: file => transfer.importFile(file)
    }
    PlaylistTransfer {
        id: transfer
        onFinished: (ok, message) => Alerts.show(ok ? "Sucesso" : "Erro", message)
    }
}
