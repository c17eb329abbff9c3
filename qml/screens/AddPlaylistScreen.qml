import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// "Add a playlist": every playlist with its cover, title and count, ticked when it holds the
// item. A tap on a playlist takes the item out of it when it is there and puts it in
// otherwise, then closes the screen. The first row makes a new playlist (of the item's type;
// the item does not go into it). Given a list of items (`mediaList`) instead, the rows show
// only cover and title, and a tap adds the items that playlist does not hold yet.
Page {
    id: page
    objectName: "addPlaylistScreen"
    property var routeArguments: null
    readonly property var media: routeArguments ? routeArguments.item : null
    property var mediaList: null
    readonly property bool forList: mediaList !== null && mediaList !== undefined
    // The type a new playlist takes: that of the item, or of the list's first item.
    readonly property string newPlaylistType: forList ? (mediaList.length > 0 ? mediaList[0].mediaType : "")
                                                      : (media ? media.mediaType : "")

    function choose(row) {
        if (page.forList) {
            PlaylistsModel.addListToPlaylist(page.mediaList, row.playlistId)
            Notices.show("Songs added to selected playlist")
        } else if (row.added) {
            PlaylistsModel.removeFromPlaylist(page.media, row.playlistId)
            Notices.show("Item removido da playlist")
        } else {
            PlaylistsModel.addToPlaylist(page.media, row.playlistId)
            Notices.show("Item Adicionado a playlist.")
        }
        Navigator.pop(undefined)
    }

    header: ToolBar {
        Material.background: AppThemeData.appBarBackground
        Material.foreground: AppThemeData.appBarForeground
        Row {
            anchors.verticalCenter: parent.verticalCenter
            ToolButton {
                objectName: "backButton"
                contentItem: MaterialIcon { name: "arrow_back"; color: "#ffffff" }
                onClicked: Navigator.pop(undefined)
            }
            Label {
                objectName: "addPlaylistTitle"
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 16
                text: "Add a playlist"
                font.pixelSize: 18
                font.bold: true
                color: "#ffffff"
            }
        }
    }

    Item {
        id: newPlaylistRow
        objectName: "newPlaylistRow"
        width: parent.width
        height: 60
        TapHandler { onTapped: Alerts.openDialog(newPlaylistDialog, {}) }
        Row {
            x: 15
            anchors.verticalCenter: parent.verticalCenter
            spacing: 15
            Rectangle {
                width: 40
                height: 40
                color: AppThemeData.primary
                MaterialIcon {
                    anchors.centerIn: parent
                    name: "playlist_add"
                    color: "#ffffff"
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Nova playlist"
                font.pixelSize: 16
                font.weight: Font.Bold
                color: AppThemeData.foreground
            }
        }
    }

    Rectangle {
        id: topDivider
        anchors.top: newPlaylistRow.bottom
        width: parent.width
        height: 1
        color: AppThemeData.divider
    }

    Text {
        objectName: "playlistsEmpty"
        visible: PlaylistsModel.count === 0
        anchors.top: topDivider.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 15
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: "Nenhum item para exibir"
        color: AppThemeData.foreground
    }

    ListView {
        id: list
        objectName: "playlistsList"
        visible: PlaylistsModel.count > 0
        anchors.top: topDivider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: PlaylistsModel
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: row
            required property int index
            required property var playlistId
            required property string title
            required property int itemCount
            required property string cover
            // Whether the playlist holds the item; false until the database has answered.
            property bool added: false

            width: ListView.view.width
            height: 70 + (divider.visible ? 1 : 0)

            Component.onCompleted: {
                if (!page.forList && page.media)
                    PlaylistsModel.askIsMediaAdded(page.media, playlistId, row, answer => row.added = answer)
            }

            TapHandler { onTapped: page.choose(row) }

            PlaylistCover {
                id: coverBox
                x: 15
                y: (70 - height) / 2
                width: page.forList ? 30 : 40
                height: width
                cover: row.cover
            }

            Column {
                anchors.left: coverBox.right
                anchors.leftMargin: 15
                anchors.right: box.visible ? box.left : parent.right
                anchors.rightMargin: 10
                y: (70 - height) / 2
                spacing: 4
                Text {
                    objectName: "playlistTitle"
                    width: parent.width
                    text: row.title
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    color: AppThemeData.foreground
                }
                Text {
                    objectName: "playlistCount"
                    visible: !page.forList
                    text: row.itemCount < 0 ? "0 item" : row.itemCount + " item(s)"
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    color: AppThemeData.secondaryText
                }
            }

            CheckBox {
                id: box
                objectName: "playlistHoldsItem"
                visible: !page.forList
                anchors.right: parent.right
                anchors.rightMargin: 5
                y: (70 - height) / 2
                checked: row.added
                nextCheckState: () => box.checkState // the screen closes; the tick stays as it is
                onClicked: page.choose(row)
            }

            Rectangle {
                id: divider
                visible: row.index < row.ListView.view.count - 1
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: "#9e9e9e"
            }
        }
    }

    Component {
        id: newPlaylistDialog
        Dialog {
            id: dialog
            objectName: "newPlaylistDialog"
            title: "Nova playlist"
            modal: true
            focus: true
            closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
            anchors.centerIn: parent
            width: Math.min(parent ? parent.width - 80 : 320, 400)

            Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

            onOpened: nameField.forceActiveFocus()

            header: null
            contentItem: Column {
                spacing: 20
                Label {
                    width: parent.width
                    text: dialog.title
                    color: AppThemeData.dialogTitle
                    font.pixelSize: 22
                }
                TextField {
                    id: nameField
                    objectName: "newPlaylistName"
                    width: parent.width
                    focus: true
                }
            }

            // Plain buttons: an accepting one would close the dialog on an empty name too. A
            // name of spaces is a name.
            footer: Item {
                implicitHeight: 52
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Material.foreground: Material.accent
                    Button {
                        objectName: "newPlaylistCancel"
                        text: "Cancelar"
                        font.capitalization: Font.MixedCase
                        flat: true
                        onClicked: dialog.close()
                    }
                    Button {
                        objectName: "newPlaylistOk"
                        text: "Ok"
                        font.capitalization: Font.MixedCase
                        flat: true
                        onClicked: {
                            if (nameField.text === "")
                                return
                            PlaylistsModel.newPlaylist(nameField.text, page.newPlaylistType)
                            dialog.close()
                        }
                    }
                }
            }
        }
    }
}
