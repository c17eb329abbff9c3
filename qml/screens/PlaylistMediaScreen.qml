import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// One playlist: its cover, its count and "Play All", and its items in order. A row is moved
// by dragging its handle; the new order shows at once and is stored behind.
Page {
    id: page
    objectName: "playlistMediaScreen"
    property var routeArguments: null
    readonly property var playlist: routeArguments ? routeArguments.item : null
    property PlaylistMediaScreenModel screenModel: PlaylistMediaScreenModel {
        playlist: page.playlist
    }
    readonly property MediaListModel playlistItems: screenModel.playlistItems

    Connections {
        target: page.playlistItems
        function onOpenRoute(route, args) { Navigator.push(route, args) }
    }

    header: ToolBar {
        Material.background: AppThemeData.appBarBackground
        Material.foreground: AppThemeData.appBarForeground
        Row {
            anchors.fill: parent
            ToolButton {
                id: back
                objectName: "backButton"
                contentItem: MaterialIcon { name: "arrow_back"; color: "#ffffff" }
                onClicked: Navigator.pop(undefined)
            }
            Label {
                objectName: "playlistPageTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - back.width - 8
                text: (page.playlist ? page.playlist.title : "") + " Playlist"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 20
                font.weight: Font.Medium
                color: "#ffffff"
            }
        }
    }

    CoverImage {
        id: thumbnail
        objectName: "playlistThumbnail"
        width: parent.width
        visible: page.screenModel.thumbnail !== ""
        height: visible ? 180 : 0
        source: page.screenModel.thumbnail
    }

    Item {
        id: summary
        objectName: "playlistSummary"
        anchors.top: thumbnail.bottom
        width: parent.width
        visible: page.screenModel.itemCount !== 0
        height: visible ? 50 : 0

        Text {
            anchors.left: parent.left
            anchors.leftMargin: 15
            anchors.verticalCenter: parent.verticalCenter
            text: "Minhas Playlists"
            font.pixelSize: 16
            color: AppThemeData.foreground
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Text {
                objectName: "playlistItemCount"
                anchors.verticalCenter: parent.verticalCenter
                text: page.screenModel.itemCount + " items"
                font.pixelSize: 16
                color: AppThemeData.foreground
            }
            Rectangle {
                id: playAll
                objectName: "playAllButton"
                anchors.verticalCenter: parent.verticalCenter
                width: playAllText.implicitWidth + 28
                height: 34
                radius: 20
                color: playAllTap.pressed ? Qt.rgba(1, 0, 0, 0.12) : "transparent"
                border.color: "red"
                border.width: 1
                Text {
                    id: playAllText
                    anchors.centerIn: parent
                    text: "Play All"
                    font.pixelSize: 14
                    color: AppThemeData.foreground
                }
                activeFocusOnTab: true
                function clicked() { page.playlistItems.playAt(0) }
                TapHandler {
                    id: playAllTap
                    onTapped: playAll.clicked()
                }
                FocusRing {}
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: AppThemeData.divider
        }
    }

    ListView {
        id: list
        objectName: "playlistItemsList"
        anchors.top: summary.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: page.playlistItems
        interactive: dragFrom < 0
        ScrollBar.vertical: ScrollBar {}

        readonly property int rowHeight: 140
        // The row being dragged (-1: none), where the pointer took it and where it is now
        // (the list's coordinates, content scrolled since included), and the place it would
        // take if dropped now.
        property int dragFrom: -1
        property real dragStartY: 0
        property real dragPointerY: 0
        readonly property real dragOffset: dragPointerY + contentY - dragStartY
        readonly property int dragTarget: dragFrom < 0 ? -1
            : Math.max(0, Math.min(count - 1, dragFrom + Math.round(dragOffset / rowHeight)))
        // The other rows slide out of the way while a row is dragged, not when it is dropped.
        property bool animateShifts: false

        function startDrag(index, pointerY) {
            dragStartY = pointerY + contentY
            dragPointerY = pointerY
            animateShifts = true
            dragFrom = index
        }

        function endDrag(drop) {
            const from = dragFrom
            const to = dragTarget
            animateShifts = false
            dragFrom = -1
            // Counted as the gap before the row is taken out.
            if (drop && from >= 0 && to !== from)
                page.screenModel.reorder(from, to > from ? to + 1 : to)
        }

        // Scrolls while the dragged row is held near the top or the bottom edge.
        Timer {
            interval: 16
            repeat: true
            running: list.dragFrom >= 0 && (list.dragPointerY < 40 || list.dragPointerY > list.height - 40)
            onTriggered: {
                const step = list.dragPointerY < 40 ? -8 : 8
                const top = list.originY
                const bottom = Math.max(top, list.originY + list.contentHeight - list.height)
                list.contentY = Math.max(top, Math.min(bottom, list.contentY + step))
            }
        }

        delegate: Item {
            id: row
            required property int index
            required property var media
            readonly property bool dragged: list.dragFrom === index
            width: list.width
            height: list.rowHeight
            z: dragged ? 2 : 1

            Item {
                id: content
                width: parent.width
                height: parent.height
                y: row.dragged ? list.dragOffset
                   : list.dragFrom < 0 ? 0
                   : row.index > list.dragFrom && row.index <= list.dragTarget ? -list.rowHeight
                   : row.index < list.dragFrom && row.index >= list.dragTarget ? list.rowHeight : 0
                Behavior on y {
                    enabled: list.animateShifts && !row.dragged
                    NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
                }

                Rectangle {
                    anchors.fill: parent
                    visible: row.dragged
                    color: AppThemeData.card
                    border.color: AppThemeData.divider
                }

                PlaylistMediaItemTile {
                    objectName: "playlistItemTile"
                    width: parent.width
                    height: parent.height
                    trailingSpace: handle.width - 10
                    media: row.media
                    playlistItems: page.playlistItems
                    playlistId: page.playlist ? page.playlist.id : null
                    index: row.index
                }

                // Pressed and moved up or down, it carries the row to another place.
                MouseArea {
                    id: handle
                    objectName: "playlistItemHandle"
                    anchors.right: parent.right
                    width: 40
                    height: parent.height
                    preventStealing: true
                    cursorShape: Qt.SizeVerCursor
                    onPressed: mouse => list.startDrag(row.index, mapToItem(list, mouse.x, mouse.y).y)
                    onPositionChanged: mouse => {
                        if (row.dragged)
                            list.dragPointerY = mapToItem(list, mouse.x, mouse.y).y
                    }
                    onReleased: list.endDrag(true)
                    onCanceled: list.endDrag(false)
                    MaterialIcon {
                        anchors.centerIn: parent
                        name: "drag_handle"
                        color: "#9e9e9e"
                    }
                }
            }
        }
    }

    Text {
        objectName: "playlistItemsEmpty"
        anchors.centerIn: list
        visible: page.screenModel.loaded && page.playlistItems.count === 0
        text: "Nenhum item para exibir"
        color: AppThemeData.foreground
    }
}
