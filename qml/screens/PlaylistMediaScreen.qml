import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// One playlist: its cover, its count and "Play All", and its items in order. A row is moved
// by dragging its handle; the new order shows at once and is stored behind. "Baixar tudo"
// downloads every item that still streams, with the playlist's progress and its failures
// (each tried again on its own); "Exportar" writes the playlist to a file of the user's choice.
Page {
    id: page
    objectName: "playlistMediaScreen"
    property var routeArguments: null
    readonly property var playlist: routeArguments ? routeArguments.item : null
    property PlaylistMediaScreenModel screenModel: PlaylistMediaScreenModel {
        playlist: page.playlist
    }
    readonly property MediaListModel playlistItems: screenModel.playlistItems
    property PlaylistDownloader downloader: PlaylistDownloader {
        onAllDone: Notices.show("Todos os itens da playlist foram baixados", 4000)
    }

    function size(bytes) {
        return bytes < 1048576 ? Math.round(bytes / 1024) + " KB"
                               : (bytes / 1048576).toFixed(1).replace(".", ",") + " MB"
    }

    FileChooser {
        id: exportChooser
        objectName: "exportChooser"
        onChosen: file => exporter.exportPlaylist(page.playlist, file)
    }
    PlaylistTransfer {
        id: exporter
        onFinished: (ok, message) => Alerts.show(ok ? "Sucesso" : "Erro", message)
    }

    component ActionButton: AbstractButton {
        id: action
        property string iconName
        property string label
        implicitWidth: actionRow.implicitWidth + 24
        implicitHeight: 34
        focusPolicy: Qt.TabFocus // (a click shows no focus ring)
        opacity: enabled ? 1 : 0.5
        contentItem: Row {
            id: actionRow
            spacing: 6
            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: action.iconName
                size: 20
                color: "#2196F3"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: action.label
                font.pixelSize: 14
                color: AppThemeData.foreground
            }
        }
        background: Rectangle {
            radius: 17
            color: action.pressed ? Qt.rgba(0.13, 0.59, 0.95, 0.15) : "transparent"
            border.color: "#2196F3"
        }
        FocusRing {}
    }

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

    Flow {
        id: actions
        objectName: "playlistActions"
        anchors.top: summary.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 15
        anchors.rightMargin: 15
        visible: page.screenModel.itemCount !== 0
        height: visible ? implicitHeight : 0
        topPadding: 8
        bottomPadding: 8
        spacing: 10
        ActionButton {
            objectName: "playSetButton"
            iconName: "queue_music"
            label: "Tocar como set"
            onClicked: setDialog.open()
        }
        ActionButton {
            objectName: "downloadAllButton"
            iconName: "cloud_download"
            label: "Baixar tudo"
            enabled: !page.downloader.running
            onClicked: page.downloader.downloadAll(page.playlistItems, page.playlist.id)
        }
        ActionButton {
            objectName: "exportButton"
            iconName: "file_upload"
            label: "Exportar"
            enabled: !exporter.busy
            onClicked: exportChooser.chooseToSave("Exportar playlist", page.playlist.title + ".json",
                                                  "Playlist do Tonvela (*.json)")
        }
    }

    // While this playlist plays as a set: which song of how many, and the time left in it.
    Item {
        id: setProgress
        readonly property PlaylistSet set: AudioPlayerModel.set
        anchors.top: actions.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 15
        anchors.rightMargin: 15
        visible: set.active && page.playlist !== null && set.playlistId === page.playlist.id
        height: visible ? setText.implicitHeight + 8 : 0
        Text {
            id: setText
            objectName: "setProgress"
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppThemeData.foreground
            text: "Set: música " + setProgress.set.songNumber + " de " + setProgress.set.songCount
                  + " · faltam " + (setProgress.set.timeLeftKnown ? "" : "mais de ")
                  + TimUtil.formatSeconds(setProgress.set.timeLeft)
                  + (setProgress.set.waiting ? " · a seguir: " + setProgress.set.nextTitle + " em "
                                               + TimUtil.formatSeconds(setProgress.set.pauseLeft) : "")
        }
    }

    // Starts the set, after the pause between the songs is chosen (it is kept for the next set).
    Dialog {
        id: setDialog
        objectName: "setDialog"
        modal: true
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 400)
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
        title: "Tocar como set"
        onAccepted: {
            AudioPlayerModel.set.pauseSeconds = pause.value
            AudioPlayerModel.playAsSet(page.playlistItems, page.playlist.id)
            Navigator.push("/playerpage")
        }
        onAboutToShow: pause.value = AudioPlayerModel.set.pauseSeconds
        contentItem: Column {
            spacing: 12
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                text: "As faixas de áudio tocam em ordem, uma vez cada. Espaço começa a próxima antes do fim da pausa."
            }
            // The spin box goes under its label where the dialog is too narrow for both.
            Flow {
                width: parent.width
                spacing: 12
                Label {
                    height: pause.height
                    verticalAlignment: Text.AlignVCenter
                    text: "Pausa entre as músicas"
                }
                SpinBox {
                    id: pause
                    objectName: "setPause"
                    from: 0
                    to: 30
                    editable: true
                    textFromValue: (value, locale) => value + " s"
                    valueFromText: (text, locale) => parseInt(text) || 0
                }
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "setCancel"
                text: "Cancelar"
                font.capitalization: Font.MixedCase
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "setStart"
                text: "Começar"
                font.capitalization: Font.MixedCase
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }

    // The progress of "Baixar tudo": items done of all, bytes, and the items that failed.
    Column {
        id: downloadPanel
        objectName: "playlistDownloadPanel"
        anchors.top: setProgress.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 15
        anchors.rightMargin: 15
        visible: page.downloader.active
        height: visible ? implicitHeight + 8 : 0
        spacing: 4

        Text {
            objectName: "playlistDownloadProgress"
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppThemeData.foreground
            text: {
                const d = page.downloader
                let line = d.total === 0 ? "Nenhum item para baixar"
                         : d.done === d.total ? "Todos os " + d.total + " itens estão neste aparelho"
                         : "Baixados " + d.done + " de " + d.total + " itens"
                if (d.bytesTotal > 0 && d.done !== d.total)
                    line += " · " + page.size(d.bytesReceived) + " de " + page.size(d.bytesTotal)
                return line
            }
        }
        ProgressBar {
            objectName: "playlistDownloadBar"
            width: parent.width
            visible: page.downloader.total > 0
            from: 0
            to: 1
            value: page.downloader.bytesTotal > 0 && page.downloader.done !== page.downloader.total
                   ? page.downloader.bytesReceived / page.downloader.bytesTotal
                   : page.downloader.total > 0 ? page.downloader.done / page.downloader.total : 0
        }
        Text {
            objectName: "playlistStreamOnly"
            width: parent.width
            visible: page.downloader.streamOnly > 0
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: AppThemeData.secondaryText
            text: page.downloader.streamOnly + " item(s) só toca(m) online e não é(são) baixado(s)"
        }
        // At most three rows high; more scroll.
        ListView {
            objectName: "playlistDownloadFailures"
            width: parent.width
            height: Math.min(contentHeight, 156)
            visible: count > 0
            clip: true
            interactive: contentHeight > height
            model: page.downloader.failures
            delegate: Item {
                id: failure
                required property var modelData
                width: ListView.view.width
                height: Math.max(48, failureText.implicitHeight + 8)
                Column {
                    id: failureText
                    anchors.left: parent.left
                    anchors.right: retry.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        objectName: "failedTitle"
                        width: parent.width
                        text: failure.modelData.title || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: AppThemeData.foreground
                    }
                    Text {
                        objectName: "failedMessage"
                        width: parent.width
                        text: "Falhou: " + failure.modelData.message
                        textFormat: Text.PlainText
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        color: "#e53935"
                    }
                }
                Button {
                    id: retry
                    objectName: "retryDownloadButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Tentar de novo"
                    font.capitalization: Font.MixedCase
                    flat: true
                    onClicked: page.downloader.retry(failure.modelData.url)
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "playlistItemsList"
        anchors.top: downloadPanel.bottom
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
