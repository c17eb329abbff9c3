import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// The Downloads screen: the downloads of this device, finished and running, searched by
// title, in one of four orders; a selection can be deleted or added to a playlist. Opened
// with a new download record, it starts that download.
Page {
    id: page
    objectName: "downloaderScreen"
    property var routeArguments: null
    property string searchText: ""
    readonly property bool selecting: DownloadsModel.selectedCount > 0

    Component.onCompleted: DownloadsModel.start(routeArguments ? routeArguments.item : null)

    header: ToolBar {
        Material.background: AppThemeData.appBarBackground
        Material.foreground: AppThemeData.appBarForeground
        ToolButton {
            id: back
            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            contentItem: MaterialIcon { name: "arrow_back"; color: "#ffffff" }
            onClicked: Navigator.pop(undefined)
        }
        TextField {
            objectName: "downloadsSearch"
            anchors.left: back.right
            anchors.right: actions.left
            anchors.verticalCenter: parent.verticalCenter
            background: null
            topPadding: 12
            bottomPadding: 12
            color: "#ffffff"
            font.pixelSize: 18
            placeholderText: "Buscar Playback Baixado"
            placeholderTextColor: Qt.rgba(1, 1, 1, 0.7)
            onTextChanged: page.searchText = text
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter

            IconButton {
                id: sortButton
                objectName: "sortButton"
                visible: !page.selecting
                icon: "sort_by_alpha"
                onClicked: sortMenu.popup(sortButton, 0, sortButton.height)
                Menu {
                    id: sortMenu
                    objectName: "sortMenu"
                    Repeater {
                        model: ["Mais Recentes", "Menos Recentes", "Ordem Alfabética AaZ", "Ordem Alfabética ZaA"]
                        MenuItem {
                            required property string modelData
                            required property int index
                            objectName: "sortEntry" + index
                            text: modelData
                            checkable: true
                            checked: DownloadsModel.sortBy === index
                            onTriggered: DownloadsModel.changeSortBy(index)
                        }
                    }
                }
            }
            CheckBox {
                objectName: "selectAll"
                anchors.verticalCenter: parent.verticalCenter
                visible: page.selecting
                checked: DownloadsModel.selectedCount === DownloadsModel.count
                // A white border on the bar; ticked, a dark box shows the white tick.
                Material.theme: Material.Dark
                Material.accent: "#212121"
                onToggled: DownloadsModel.selectAll(checked)
            }
            IconButton {
                objectName: "addSelectionToPlaylist"
                visible: page.selecting
                icon: "playlist_add"
                onClicked: {
                    Navigator.push("/AddDownloadslistToPlaylistScreen",
                                   { item: null, items: DownloadsModel.selectionForPlaylist() })
                    DownloadsModel.selectAll(false)
                }
            }
            IconButton {
                objectName: "deleteSelection"
                visible: page.selecting
                icon: "delete_forever"
                onClicked: Alerts.confirm("Delete Selected Items", "Selected Items will be deleted from your device, this action cannot be undone.").then(ok => {
                    if (ok)
                        DownloadsModel.deleteSelection()
                })
            }
        }
    }

    ListView {
        id: list
        objectName: "downloadsList"
        anchors.fill: parent
        clip: true
        model: DownloadsModel
        ScrollBar.vertical: ScrollBar {}
        delegate: Item {
            id: row
            required property int index
            required property var model
            readonly property bool shown: page.searchText === ""
                                          || row.model.title.toLowerCase().includes(page.searchText.toLowerCase())
            width: list.width
            height: shown ? tile.height : 0
            visible: shown
            DownloadItemTile {
                id: tile
                objectName: "downloadTile"
                width: row.width
                index: row.index
                record: row.model.record
                title: row.model.title
                category: row.model.category
                duration: row.model.duration
                mediaType: row.model.mediaType
                coverPhoto: row.model.coverPhoto
                status: row.model.status
                progress: row.model.progress
                http: row.model.http
                selected: row.model.selected
                failure: row.model.failure
            }
        }
    }
}
