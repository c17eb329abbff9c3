import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// Page 2 of the home shell: the user's playlists, each with its first cover, its count and
// a menu to empty or delete it, and below them the backup and restore buttons.
Item {
    id: screen
    objectName: "playlistsPage"
    // Given by the home shell; the page does not show it.
    property string title: "Minhas Playlists"
    readonly property var user: AppStateNotifier.userdata
    readonly property bool signedIn: user !== null && user !== undefined

    function emptyPlaylist(playlist) {
        Alerts.confirm("Tirar todos os Itens",
                       "Você esta prestes a excluir todos os itens dessa playlist, deseja continuar?").then(ok => {
            if (ok)
                PlaylistsModel.emptyPlaylist(playlist.id)
        })
    }

    function deletePlaylist(playlist) {
        const dialog = Alerts.openDialog(deleteDialog, {})
        if (!dialog)
            return
        dialog.closed.connect(() => {
            if (dialog.choice === "Somente dispositivo")
                PlaylistsModel.deletePlaylist(playlist.id)
            else if (dialog.choice === "Dispositivo e Backup")
                PlaylistsModel.deletePlaylistEverywhere(playlist.id)
        })
    }

    // Signed out, both buttons lead to the log-in screen; signed in, each asks first.
    function backupAction(restore, question) {
        if (!screen.signedIn) {
            Navigator.push("/login")
            return
        }
        Alerts.confirm("", question).then(ok => {
            if (ok && restore)
                backups.restore()
            else if (ok)
                backups.backup()
        })
    }

    BackupActions { id: backups }
    PlaylistImport { id: importer; objectName: "playlistImport" }

    component ImportButton: AbstractButton {
        objectName: "importPlaylistButton"
        implicitWidth: contentItem.implicitWidth + 24
        focusPolicy: Qt.TabFocus
        implicitHeight: 36
        contentItem: Row {
            spacing: 4
            MaterialIcon { name: "file_open"; size: 20; color: AppThemeData.foreground; anchors.verticalCenter: parent.verticalCenter }
            Text {
                id: importLabel
                anchors.verticalCenter: parent.verticalCenter
                text: "Importar"
                font.pixelSize: 14
                color: AppThemeData.foreground
            }
        }
        background: Rectangle {
            radius: 18
            color: parent.pressed ? AppThemeData.divider : "transparent"
            border.color: AppThemeData.divider
        }
        FocusRing {}
    }

    ListView {
        id: list
        objectName: "playlistsList"
        anchors.top: parent.top
        anchors.bottom: bar.top
        width: parent.width
        clip: true
        visible: count > 0
        model: PlaylistsModel
        ScrollBar.vertical: ScrollBar {}

        header: Item {
            width: list.width
            height: 56
            Text {
                objectName: "playlistsHeader"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "Minhas Playlists"
                font.pixelSize: 18
                font.bold: true
                color: AppThemeData.foreground
            }
            ImportButton {
                enabled: !importer.busy
                onClicked: importer.choose()
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: AppThemeData.divider
            }
        }

        delegate: Item {
            id: row
            required property int index
            required property var playlist
            required property string title
            required property int itemCount
            required property string cover
            width: list.width
            height: 64
            activeFocusOnTab: true

            function clicked() { Navigator.push("/playlistsmedia", { item: row.playlist, items: null }) }
            TapHandler { onTapped: row.clicked() }
            FocusRing {}

            PlaylistCover {
                id: picture
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                cover: row.cover
            }

            Column {
                anchors.left: picture.right
                anchors.leftMargin: 16
                anchors.right: menuButton.left
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "playlistTitle"
                    width: parent.width
                    text: row.title
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: AppThemeData.foreground
                }
                Text {
                    objectName: "playlistCount"
                    text: row.itemCount < 0 ? "0 item" : row.itemCount + " item(s)"
                    font.pixelSize: 14
                    font.bold: true
                    color: AppThemeData.secondaryText
                }
            }

            // A button (not a bare tap handler), so that the row does not take the tap too.
            AbstractButton {
                id: menuButton
                objectName: "playlistMenuButton"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 40
                implicitHeight: 40
                contentItem: MaterialIcon { name: "more_vert"; color: "#9e9e9e" }
                onClicked: {
                    rowMenu.playlist = row.playlist
                    rowMenu.popup(menuButton, 0, menuButton.height)
                }
            }

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: AppThemeData.divider
            }
        }
    }

    Text {
        id: emptyText
        objectName: "playlistsEmpty"
        anchors.centerIn: list
        visible: !list.visible
        text: "Nenhum item para exibir"
        color: AppThemeData.foreground
    }
    ImportButton {
        enabled: !importer.busy
        onClicked: importer.choose()
        anchors.top: emptyText.bottom
        anchors.topMargin: 16
        anchors.horizontalCenter: emptyText.horizontalCenter
        visible: !list.visible
    }

    Row {
        id: bar
        anchors.bottom: parent.bottom
        width: parent.width
        height: 40
        Repeater {
            model: [
                { name: "Fazer Backup", colour: "red", objectName: "backupButton", restore: false,
                  question: "Você esta prestes a criar um backup de suas Playlists de Playbacks, esse backup substituirá o antigo" },
                { name: "Restaurar Backup", colour: "black", objectName: "restoreButton", restore: true,
                  question: "Você esta prestes a restaurar suas Playlists de Playbacks, isso substituirá o antigo" }
            ]
            delegate: Rectangle {
                id: barButton
                required property var modelData
                objectName: modelData.objectName
                width: bar.width / 2
                height: bar.height
                color: modelData.colour
                opacity: barTap.pressed ? 0.8 : 1
                Text {
                    anchors.centerIn: parent
                    text: barButton.modelData.name
                    color: "white"
                    font.pixelSize: 14
                    font.bold: true
                }
                activeFocusOnTab: true
                function clicked() { screen.backupAction(barButton.modelData.restore, barButton.modelData.question) }
                TapHandler {
                    id: barTap
                    onTapped: barButton.clicked()
                }
                FocusRing {}
            }
        }
    }

    // One menu for every row; it acts on the playlist of the row that opened it.
    Menu {
        id: rowMenu
        objectName: "playlistMenu"
        property var playlist: null
        Material.elevation: 3
        MenuItem {
            objectName: "emptyPlaylistEntry"
            text: "Tirar todos os Itens"
            onTriggered: screen.emptyPlaylist(rowMenu.playlist)
        }
        MenuItem {
            objectName: "deletePlaylistEntry"
            text: "Deletar Playlist"
            onTriggered: screen.deletePlaylist(rowMenu.playlist)
        }
    }

    // Deleting asks where from: this device only, or the backup too. `choice` is the action
    // tapped, "" when closed otherwise.
    Component {
        id: deleteDialog
        Dialog {
            id: dialog
            objectName: "deletePlaylistDialog"
            property string choice: ""
            modal: true
            closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
            anchors.centerIn: parent
            width: Math.min(parent ? parent.width - 80 : 320, 560)
            Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

            header: null
            contentItem: Column {
                spacing: 20
                Label {
                    objectName: "deletePlaylistTitle"
                    width: parent.width
                    text: "Você está prestes a excluir esta playlist. Você deseja excluí-la somente deste dispositivo ou também do backup existente? Esta ação não poderá ser desfeita."
                    color: AppThemeData.dialogTitle
                    font.pixelSize: 20
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "deletePlaylistText"
                    width: parent.width
                    text: "Você esta prestes a excluir todos os itens dessa playlist, deseja continuar?"
                    wrapMode: Text.Wrap
                }
            }
            // The actions wrap to further lines, right-aligned, when they do not fit in one.
            footer: Item {
                implicitHeight: actions.implicitHeight + 16
                Flow {
                    id: actions
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    width: parent.width - 16
                    layoutDirection: Qt.RightToLeft
                    Repeater {
                        model: ["Dispositivo e Backup", "Somente dispositivo", "Cancelar"]
                        Button {
                            required property string modelData
                            objectName: "deletePlaylist_" + modelData
                            text: modelData
                            font.capitalization: Font.MixedCase
                            flat: true
                            Material.foreground: Material.accent
                            onClicked: {
                                dialog.choice = modelData
                                dialog.close()
                            }
                        }
                    }
                }
            }
        }
    }
}
