import QtQuick
import Tonvela

// Backup and restore of the playlists for the screen that holds it: the progress dialog while
// a run is under way, then the message that ends it. Call only while a user is signed in.
Item {
    id: actions
    readonly property bool busy: backups.busy
    property var progress: null

    function backup() { backups.backupfiles() }
    function restore() { backups.restorefiles() }

    Component.onDestruction: Alerts.closeProgressDialog(progress)

    BackupModel {
        id: backups
        onBusyChanged: {
            if (busy) {
                actions.progress = Alerts.showProgressDialog("Processando ... Por favor aguarde...")
            } else {
                Alerts.closeProgressDialog(actions.progress)
                actions.progress = null
            }
        }
        onAlert: (title, message) => Alerts.show(title, message)
    }
}
