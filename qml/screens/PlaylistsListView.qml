import QtQuick
import QtQuick.Controls.Material
import Tonvela

// The dashboard's playlists section: a header and a horizontal strip of the given playlists
// (maps of "playlist", "title", "cover", as PlaylistsModel.firstPlaylists gives them); a tap
// opens the playlist.
Item {
    id: section
    property var playlists: []

    implicitHeight: header.height + (strip.visible ? strip.height : empty.implicitHeight + 30)

    Text {
        id: header
        objectName: "sectionTitle"
        x: 15
        width: parent.width - 15
        text: "Minhas Playlists"
        font.family: "arial"
        font.pixelSize: 18
        font.bold: true
        color: AppThemeData.foreground
        bottomPadding: 8
    }

    Text {
        id: empty
        objectName: "sectionEmpty"
        visible: !section.playlists || section.playlists.length === 0
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 15
        horizontalAlignment: Text.AlignHCenter
        text: "Nenhum item para exibir"
        color: AppThemeData.foreground
    }

    ListView {
        id: strip
        objectName: "playlistsStrip"
        visible: !empty.visible
        anchors.top: header.bottom
        width: parent.width
        height: 230
        leftMargin: 15
        rightMargin: 15
        spacing: 12
        orientation: ListView.Horizontal
        model: section.playlists

        delegate: Item {
            id: card
            required property var modelData
            width: 180
            height: 230
            activeFocusOnTab: true

            function clicked() { Navigator.push("/playlistsmedia", { item: card.modelData.playlist, items: null }) }
            TapHandler { onTapped: card.clicked() }
            FocusRing {}

            PlaylistCover {
                width: 180
                height: 180
                radius: 10
                cover: card.modelData.cover
                noteSize: 50
                noteBackground: "#e0e0e0"
            }
            Text {
                objectName: "playlistCardTitle"
                y: 180 + 7
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: card.modelData.title
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.bold: true
                maximumLineCount: 1
                elide: Text.ElideRight
                color: AppThemeData.foreground
            }
        }
    }
}
