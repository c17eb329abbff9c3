import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// The round play button: a spinner while the item loads, else pause or play.
Rectangle {
    id: button
    property int iconSize: 40

    radius: width / 2
    color: Qt.rgba(Material.accentColor.r, Material.accentColor.g, Material.accentColor.b, 30 / 255)

    BusyIndicator {
        anchors.centerIn: parent
        width: parent.width * 0.5
        height: width
        visible: AudioPlayerModel.isLoading
        running: visible
        Material.accent: "#ffffff"
    }
    MaterialIcon {
        objectName: "playButtonIcon"
        anchors.centerIn: parent
        visible: !AudioPlayerModel.isLoading
        name: AudioPlayerModel.isPlaying ? "pause" : "play_arrow"
        size: button.iconSize
        color: "#ffffff"
    }
    activeFocusOnTab: true
    function clicked() { AudioPlayerModel.togglePlay() }
    TapHandler {
        onTapped: AudioPlayerModel.togglePlay()
    }
    FocusRing { radius: button.radius + 2 }
}
