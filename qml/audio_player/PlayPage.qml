import QtQuick
import QtQuick.Controls
import Tonvela

// The audio player page: the blurred cover behind the title, the chords and lyrics in time
// (or the queue), the controls, the key chips and the player's action bar.
Rectangle {
    id: page
    objectName: "playPage"
    color: "#000000"

    readonly property var media: AudioPlayerModel.currentMedia
    readonly property bool hasMedia: media !== null && media !== undefined
    property real positionMs: 0
    property real lastMediaId: -1

    MediaPlayerModel {
        id: reactions
    }

    // Points the action bar at the item playing whenever another one starts, and leaves
    // the page when nothing is loaded any more.
    function followMedia() {
        const current = AudioPlayerModel.currentMedia
        if (current === null || current === undefined) {
            if (page.StackView.view && page.StackView.view.currentItem === page)
                Qt.callLater(() => Navigator.pop(undefined))
            return
        }
        if (current.id !== lastMediaId) {
            lastMediaId = current.id
            positionMs = 0
            reactions.showMedia(current)
        }
    }
    onMediaChanged: followMedia()
    Component.onCompleted: followMedia()

    Connections {
        target: AudioPlayerModel
        function onPositionText(text) {
            page.positionMs = parseInt(text.split("-")[0])
        }
    }

    Text {
        anchors.centerIn: parent
        visible: !page.hasMedia
        text: "Limpando recursos"
        color: "#ffffff"
        font.pixelSize: 18
        font.bold: true
    }

    // A tiny copy of the cover stretched over the page blurs it cheaply on any renderer.
    Image {
        anchors.fill: parent
        visible: page.hasMedia
        source: page.hasMedia && page.media.coverPhoto ? page.media.coverPhoto : ""
        sourceSize: Qt.size(24, 24)
        fillMode: Image.PreserveAspectCrop
        smooth: true
        asynchronous: true
    }
    Rectangle {
        anchors.fill: parent
        visible: page.hasMedia
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    Column {
        id: body
        anchors.fill: parent
        visible: page.hasMedia

        Item { width: 1; height: 15 }

        Row {
            width: parent.width
            height: 40
            MaterialIcon {
                objectName: "playerBack"
                width: 48
                height: 40
                name: "arrow_back"
                size: 25
                color: "#ffffff"
                TapHandler { onTapped: Navigator.pop(undefined) }
            }
            MarqueeWidget {
                objectName: "playerTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 48 - stageButton.width
                // Between two songs of a set: the next one, and when it starts.
                text: AudioPlayerModel.set.waiting ? AudioPlayerModel.set.upNext
                      : page.hasMedia ? page.media.title : ""
                color: "#ffffff"
                font.pixelSize: 18
            }
            IconButton {
                id: stageButton
                objectName: "stageButton"
                width: 48
                height: 40
                icon: "cast"
                color: Stage.isOpen ? "#4caf50" : "#ffffff"
                onClicked: stageMenu.popup(stageButton, stageButton.width - stageMenu.width, stageButton.height)
            }
        }

        Item {
            id: mainArea
            width: parent.width
            height: body.height - 15 - 40 - controls.height - practice.height - chips.height - bar.height

            SongListCarousel {
                anchors.fill: parent
                visible: AudioPlayerModel.showList
            }

            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: 5
                anchors.rightMargin: 5
                anchors.bottomMargin: 15
                visible: !AudioPlayerModel.showList
                color: Qt.rgba(0, 0, 0, 0.87)

                LyricView {
                    objectName: "playerLyrics"
                    anchors.fill: parent
                    lines: AudioPlayerModel.lyricsModel
                    positionMs: page.positionMs + AudioPlayerModel.lyricOffset * 1000
                    loopStart: practice.tools.loopStart >= 0 ? practice.tools.loopStart + AudioPlayerModel.lyricOffset * 1000 : -1
                    loopEnd: practice.tools.loopEnd >= 0 ? practice.tools.loopEnd + AudioPlayerModel.lyricOffset * 1000 : -1
                    onLineActivated: start => practice.tools.playLine(start)
                    fontSize: AudioPlayerModel.lyricFontSize
                    lyricColor: AudioPlayerModel.lyricsColor
                    chordColor: AudioPlayerModel.chordsColor
                    alignment: AudioPlayerModel.lyricsAlignment
                }
            }
        }

        PlayerControls {
            id: controls
            width: parent.width
            height: 105
            onSettingsRequested: settings.open()
        }

        PracticeBar {
            id: practice
            width: parent.width
        }

        ListView {
            id: chips
            objectName: "pitchChips"
            width: parent.width
            height: count > 0 ? 54 : 0
            visible: count > 0
            orientation: ListView.Horizontal
            spacing: 8
            leftMargin: 8
            rightMargin: 8
            model: AudioPlayerModel.pitchChips
            delegate: Rectangle {
                required property var modelData
                required property int index
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                width: Math.max(chipLabel.implicitWidth, chipKey.implicitWidth) + 24
                height: 44
                radius: 14
                color: modelData.playing ? "#f44336" : "#212121"
                Column {
                    anchors.centerIn: parent
                    Text {
                        id: chipLabel
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.label
                        color: "#ffffff"
                        font.pixelSize: 15
                    }
                    Text {
                        id: chipKey
                        objectName: "chipKeyName"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: text.length > 0
                        text: modelData.keyName
                        textFormat: Text.PlainText
                        color: "#e0e0e0"
                        font.pixelSize: 12
                    }
                }
                TapHandler { onTapped: AudioPlayerModel.selectChip(parent.index) }
            }
        }

        AudioReactionsBar {
            id: bar
            width: parent.width
            reactions: reactions
        }
    }

    DisplaySettingsDialog {
        id: settings
    }

    // A menu entry whose check mark shows `chosen`, whatever a click does to it.
    component ChoiceItem: MenuItem {
        property bool chosen
        checkable: true
        checked: chosen
        onToggled: checked = Qt.binding(() => chosen)
    }

    // "Palco": the lyrics on a screen of their own. One entry per connected screen (full
    // screen there) and one for a window of its own; the last choice is checked.
    Menu {
        id: stageMenu
        objectName: "stageMenu"
        width: Math.min(300, page.width - 16)
        readonly property string chosen: AudioPlayerModel.stage.screenName

        Label {
            padding: 12
            text: "Palco: a letra em outra tela"
            font.weight: Font.DemiBold
        }
        Instantiator {
            model: Qt.application.screens
            delegate: ChoiceItem {
                required property var modelData
                required property int index
                objectName: "stageScreen" + index
                text: "Tela " + (index + 1) + " (" + modelData.width + " × " + modelData.height + ")"
                      + (page.Window.window && Stage.same(modelData, page.Window.window.screen) ? " · esta" : "")
                chosen: Stage.keyOf(modelData) === stageMenu.chosen
                onTriggered: Stage.open(modelData, page.Window.window)
            }
            onObjectAdded: (index, item) => stageMenu.insertItem(index + 1, item) // under the heading
            onObjectRemoved: (index, item) => stageMenu.removeItem(item)
        }
        ChoiceItem {
            objectName: "stageInWindow"
            text: "Em uma janela"
            chosen: stageMenu.chosen === "" || Stage.screenFor(stageMenu.chosen) === null
            onTriggered: Stage.open(null, page.Window.window)
        }
        MenuSeparator {}
        ChoiceItem {
            objectName: "stageChords"
            text: "Acordes no palco"
            chosen: AudioPlayerModel.stage.showChords
            onTriggered: AudioPlayerModel.stage.showChords = !AudioPlayerModel.stage.showChords
        }
        MenuItem {
            objectName: "stageClose"
            text: "Fechar o palco"
            enabled: Stage.isOpen
            onTriggered: Stage.close()
        }
    }
}
