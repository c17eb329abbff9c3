import QtQuick
import QtQuick.Window
import Tonvela

// The lyrics for the room, on a screen of their own: the line sung now, large, in the player's
// lyric colour, its chords above it (a setting), the next line smaller beneath, a countdown in
// the last three seconds before the first line, and between two songs of a set the title that
// comes next. The text takes the width of the screen: a line shrinks until it fits on one row,
// and only below the smallest size does it wrap, between words. The window never takes the
// keyboard from the main window by itself; once clicked, Esc in it closes it.
Window {
    id: stage
    objectName: "stageWindow"
    title: "Tonvela · Palco"
    color: "#000000"
    width: 960
    height: 540

    // Frameless on a screen of its own; a window with its frame otherwise.
    property bool fullScreen: false
    // Set by a click in the window: from then on it may hold the keyboard (for Esc).
    property bool takesFocus: false
    flags: Qt.Window | (fullScreen ? Qt.FramelessWindowHint : 0) | (takesFocus ? 0 : Qt.WindowDoesNotAcceptFocus)

    readonly property StageCue cue: AudioPlayerModel.stage
    readonly property LyricLinesModel lines: AudioPlayerModel.lyricsModel
    readonly property PlaylistSet set: AudioPlayerModel.set
    readonly property var media: AudioPlayerModel.currentMedia
    readonly property bool hasMedia: media !== null && media !== undefined

    // The lines shown; empty texts when there is none. Read again whenever the lines change.
    readonly property var currentLine: lines.count >= 0 ? lines.line(cue.currentIndex) : null
    readonly property var nextLine: lines.count >= 0 ? lines.line(cue.nextIndex) : null
    readonly property string currentChord: cue.showChords && currentLine ? currentLine.chord : ""
    readonly property string currentLyric: currentLine ? currentLine.lyric : ""
    // The next line shows its lyric, or its chords when it has no lyric and chords show.
    readonly property string nextText: !nextLine ? ""
        : nextLine.lyric.length > 0 ? nextLine.lyric
        : cue.showChords ? nextLine.chord : ""

    readonly property real margin: Math.round(Math.min(width, height) * 0.05)
    readonly property real textWidth: width - 2 * margin

    // The largest pixel size up to `largest` at which `text` fits the width on one row, and
    // never under the smallest size: there the text wraps between words instead.
    function fitted(text, largest) {
        const smallest = Math.max(12, Math.round(height * 0.045))
        if (!text || text.length === 0)
            return Math.max(smallest, Math.round(largest))
        const wide = metrics.advanceWidth(text) // at metrics' 100 px
        const size = wide > 0 ? Math.floor(100 * textWidth / wide * 0.97) : largest
        return Math.max(smallest, Math.min(Math.round(largest), size))
    }
    FontMetrics {
        id: metrics
        font.pixelSize: 100
        font.weight: Font.DemiBold
    }

    onClosing: stage.takesFocus = false
    Shortcut {
        sequence: "Esc"
        onActivated: stage.close()
    }
    TapHandler {
        onTapped: {
            stage.takesFocus = true
            stage.requestActivate()
        }
    }

    // Between two songs of a set: what comes next and when.
    Column {
        objectName: "stageUpNext"
        visible: stage.set.waiting
        anchors.centerIn: parent
        width: stage.textWidth
        spacing: stage.height * 0.04
        Text {
            objectName: "stageUpNextTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "A seguir: " + stage.set.nextTitle
            textFormat: Text.PlainText
            color: "#ffffff"
            font.pixelSize: stage.fitted(text, stage.height * 0.1)
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "stageUpNextTime"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: TimUtil.formatSeconds(stage.set.pauseLeft)
            color: "#9e9e9e"
            font.pixelSize: Math.round(stage.height * 0.08)
        }
    }

    // A song: the title until the lines begin, with the countdown; then the lines.
    Column {
        id: song
        objectName: "stageSong"
        visible: !stage.set.waiting && stage.hasMedia
        anchors.centerIn: parent
        width: stage.textWidth
        spacing: stage.height * 0.025

        Text {
            objectName: "stageTitle"
            width: parent.width
            visible: stage.cue.currentIndex < 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: stage.hasMedia ? stage.media.title : ""
            textFormat: Text.PlainText
            color: "#e0e0e0"
            font.pixelSize: stage.fitted(text, stage.height * 0.08)
        }
        Text {
            objectName: "stageCountdown"
            width: parent.width
            visible: stage.cue.countdown > 0
            horizontalAlignment: Text.AlignHCenter
            text: String(stage.cue.countdown)
            color: AudioPlayerModel.lyricsColor
            font.pixelSize: Math.round(stage.height * 0.3)
            font.weight: Font.Bold
        }
        Text {
            objectName: "stageChord"
            width: parent.width
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: stage.currentChord
            textFormat: Text.PlainText
            color: AudioPlayerModel.chordsColor
            font.pixelSize: stage.fitted(text, stage.height * 0.11)
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "stageLine"
            width: parent.width
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: stage.currentLyric
            textFormat: Text.PlainText
            color: AudioPlayerModel.lyricsColor
            font.pixelSize: stage.fitted(text, stage.height * 0.16)
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "stageNextLine"
            width: parent.width
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: stage.nextText
            textFormat: Text.PlainText
            color: "#9e9e9e"
            font.pixelSize: stage.fitted(text, stage.height * 0.085)
        }
    }

    Text {
        objectName: "stageIdle"
        visible: !stage.set.waiting && !stage.hasMedia
        anchors.centerIn: parent
        text: "Nada tocando"
        color: "#616161"
        font.pixelSize: Math.round(stage.height * 0.06)
    }
}
