import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// The audio player's action bar: download, queue, lyric and chord colours, auto-play,
// repeat and add to playlist.
Item {
    id: bar
    objectName: "audioReactionsBar"
    property MediaPlayerModel reactions
    readonly property var media: AudioPlayerModel.currentMedia
    readonly property bool remote: media !== null && media !== undefined && media.http === true

    height: 10 + 50 + 20

    Row {
        id: row
        y: 10
        height: 50
        anchors.horizontalCenter: parent.horizontalCenter
        readonly property real entriesWidth: (bar.remote ? 22 : 0) + 27 + 40 + 40 + 100 + 26 + 26
        spacing: Math.max(4, Math.min(40, (bar.width - 20 - entriesWidth) / (bar.remote ? 6 : 5)))

        MaterialIcon {
            objectName: "barDownload"
            visible: bar.remote
            anchors.verticalCenter: parent.verticalCenter
            name: "cloud_download"
            size: 22
            color: "#ffffff"
            TapHandler {
                onTapped: Navigator.push("/downloader", { item: AudioPlayerModel.currentDownloadRecord() })
            }
        }
        MaterialIcon {
            objectName: "barQueue"
            anchors.verticalCenter: parent.verticalCenter
            name: "playlist_play"
            size: 27
            color: "#ffffff"
            TapHandler { onTapped: AudioPlayerModel.showList = !AudioPlayerModel.showList }
        }
        Rectangle {
            objectName: "barLyricsColor"
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 20
            radius: 10
            color: AudioPlayerModel.lyricsColor
            border.color: "#ffffff"
            border.width: 2
            TapHandler { onTapped: lyricsPicker.open() }
        }
        Rectangle {
            objectName: "barChordsColor"
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 20
            radius: 10
            color: AudioPlayerModel.chordsColor
            border.color: "#ffffff"
            border.width: 2
            TapHandler { onTapped: chordsPicker.open() }
        }
        Row {
            objectName: "barAutoPlay"
            anchors.verticalCenter: parent.verticalCenter
            width: 100
            spacing: 4
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                radius: 3
                color: bar.reactions && bar.reactions.autoPlay ? "#f44336" : "transparent"
                border.color: "#ef9a9a"
                border.width: 2
                MaterialIcon {
                    anchors.centerIn: parent
                    visible: bar.reactions && bar.reactions.autoPlay
                    name: "check"
                    size: 18
                    color: "#ffffff"
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Autoplay"
                color: "#ffffff"
                font.pixelSize: 10
            }
            TapHandler { onTapped: if (bar.reactions) bar.reactions.toggleAutoPlay() }
        }
        MaterialIcon {
            objectName: "barRepeat"
            anchors.verticalCenter: parent.verticalCenter
            name: AudioPlayerModel.isRepeatMode ? "repeat_one" : "repeat"
            size: 26
            color: "#ffffff"
            TapHandler { onTapped: AudioPlayerModel.toggleRepeat() }
        }
        MaterialIcon {
            objectName: "barAddToPlaylist"
            anchors.verticalCenter: parent.verticalCenter
            name: "playlist_add"
            size: 26
            color: "#ffffff"
            TapHandler {
                onTapped: Navigator.push("/addplaylists", { item: AudioPlayerModel.currentPlaylistCopy() })
            }
        }
    }

    ColorPickerDialog {
        id: lyricsPicker
        wheel: true
        startColor: AudioPlayerModel.lyricsColor
        onColorChosen: color => AudioPlayerModel.changeLyricsColor(color)
    }
    ColorPickerDialog {
        id: chordsPicker
        wheel: false
        startColor: AudioPlayerModel.chordsColor
        onColorChosen: color => AudioPlayerModel.changeChordsColor(color)
    }
}
