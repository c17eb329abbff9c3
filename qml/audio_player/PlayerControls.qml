import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// Transport buttons and, while the lyrics show, the time row with the slider.
Column {
    id: controls
    signal settingsRequested()

    property real position: AudioPlayerModel.positionSeconds
    Connections {
        target: AudioPlayerModel
        function onAudioProgress(seconds) {
            controls.position = seconds
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        height: 70
        spacing: 24
        MaterialIcon {
            objectName: "playerRewind"
            anchors.verticalCenter: parent.verticalCenter
            name: "fast_rewind"
            size: 22
            color: "#ffffff"
            activeFocusOnTab: true
            function clicked() { AudioPlayerModel.previous() }
            TapHandler { onTapped: AudioPlayerModel.previous() }
            FocusRing {}
        }
        PlayButton {
            objectName: "playerPlayButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 60
            height: 60
        }
        MaterialIcon {
            objectName: "playerForward"
            anchors.verticalCenter: parent.verticalCenter
            name: "fast_forward"
            size: 22
            color: "#ffffff"
            activeFocusOnTab: true
            function clicked() { AudioPlayerModel.next() }
            TapHandler { onTapped: AudioPlayerModel.next() }
            FocusRing {}
        }
    }

    Row {
        objectName: "timeRow"
        visible: !AudioPlayerModel.showList
        x: 16
        width: parent.width - 32
        height: 25
        Text {
            objectName: "positionText"
            anchors.verticalCenter: parent.verticalCenter
            text: TimUtil.formatSeconds(controls.position)
            color: "#ffffff"
            font.pixelSize: 15
        }
        Slider {
            id: slider
            objectName: "positionSlider"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 2 * 50 - 15 - 20
            Material.accent: "#e91e63"
            from: 0
            to: 1
            value: {
                const ratio = controls.position / AudioPlayerModel.durationSeconds
                return isNaN(ratio) || ratio < 0 ? 0 : Math.min(ratio, 1)
            }
            onMoved: AudioPlayerModel.seek(value * AudioPlayerModel.durationSeconds)
        }
        Text {
            objectName: "durationText"
            anchors.verticalCenter: parent.verticalCenter
            text: TimUtil.formatSeconds(AudioPlayerModel.durationSeconds)
            color: "#ffffff"
            font.pixelSize: 15
        }
        Item { width: 15; height: 1 }
        MaterialIcon {
            objectName: "displaySettingsButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            name: "settings"
            size: 20
            color: "#ffffff"
            activeFocusOnTab: true
            function clicked() { controls.settingsRequested() }
            TapHandler { onTapped: controls.settingsRequested() }
            FocusRing {}
        }
    }
}
