import QtQuick
import QtQml.Models
import QtQuick.Controls
import QtQuick.Controls.Material
import QtMultimedia
import Tonvela

// The built-in video player of one item: an MP4 file, an HLS playlist or a DASH manifest (the
// backend tells them apart from the address). It starts by itself, plays once, shows the
// item's cover until the picture is there, and has its own controls: play and pause, ten
// seconds back and forward, a progress bar to drag, mute, speed, the tracks the stream lists,
// full screen and, when the stream fails, retry.
Item {
    id: root
    objectName: "videoStreamPlayer"
    property var media: null
    readonly property alias player: player
    readonly property bool ready: player.mediaStatus === MediaPlayer.BufferedMedia
                                  || player.mediaStatus === MediaPlayer.BufferingMedia
                                  || player.mediaStatus === MediaPlayer.StalledMedia
                                  || player.mediaStatus === MediaPlayer.EndOfMedia
    property bool pictureShown: false
    readonly property bool failed: player.error !== MediaPlayer.NoError
    property bool fullScreen: false
    property bool controlsShown: true

    function pause() { player.pause() }
    function retry() {
        pictureShown = false
        player.stop()
        player.source = ""
        player.source = media && media.streamUrl ? media.streamUrl : ""
        player.play()
    }
    function seekBy(ms) {
        player.setPosition(Math.max(0, Math.min(player.duration, player.position + ms)))
        showControls()
    }
    function showControls() {
        controlsShown = true
        hideTimer.restart()
    }
    function timeText(ms) {
        const s = Math.max(0, Math.floor(ms / 1000))
        const two = n => (n < 10 ? "0" : "") + n
        return Math.floor(s / 60) + ":" + two(s % 60)
    }
    function setFullScreen(on) {
        const window = root.Window.window
        if (!window || on === fullScreen)
            return
        fullScreen = on
        if (on) {
            surface.normalVisibility = window.visibility
            surface.parent = window.contentItem
            window.showFullScreen()
        } else {
            surface.parent = root
            if (surface.normalVisibility === Window.Maximized)
                window.showMaximized()
            else
                window.showNormal()
        }
        surface.forceActiveFocus()
    }

    MediaPlayer {
        id: player
        objectName: "videoMediaPlayer"
        source: root.media && root.media.streamUrl ? root.media.streamUrl : ""
        videoOutput: output
        audioOutput: AudioOutput { id: audio }
        loops: 1
        onErrorOccurred: (error, message) => console.warn("video:", message)
    }
    // Paused while the program is in the background (minimised or hidden), played on when it
    // comes back if it was playing.
    readonly property bool inBackground: Qt.application.state === Qt.ApplicationHidden
                                         || Qt.application.state === Qt.ApplicationSuspended
                                         || (Window.window !== null && Window.window.visibility === Window.Minimized)
    property bool pausedInBackground: false
    onInBackgroundChanged: {
        if (inBackground && player.playbackState === MediaPlayer.PlayingState) {
            pausedInBackground = true
            player.pause()
        } else if (!inBackground && pausedInBackground) {
            pausedInBackground = false
            player.play()
        }
    }

    // The screen stays on while the video plays.
    ScreenAwake {
        objectName: "screenAwake"
        active: player.playbackState === MediaPlayer.PlayingState
    }

    // Auto-play: asked for at once, it starts as soon as the stream is ready.
    Component.onCompleted: player.play()
    Component.onDestruction: {
        if (fullScreen)
            setFullScreen(false)
        player.stop()
    }

    // The picture is there once the player reports a frame.
    Connections {
        target: output.videoSink
        function onVideoFrameChanged() { root.pictureShown = true }
    }

    Rectangle {
        id: surface
        property int normalVisibility: Window.Windowed
        // In full screen it covers the window; otherwise it is a 16:9 box in the middle.
        readonly property real boxWidth: Math.min(root.width, root.height * 16 / 9)
        width: root.fullScreen && parent ? parent.width : boxWidth
        height: root.fullScreen && parent ? parent.height : boxWidth * 9 / 16
        x: root.fullScreen ? 0 : (root.width - width) / 2
        y: root.fullScreen ? 0 : (root.height - height) / 2
        z: root.fullScreen ? 1000 : 0
        color: "#000000"
        focus: true
        Keys.onEscapePressed: root.setFullScreen(false)
        Keys.onSpacePressed: player.playbackState === MediaPlayer.PlayingState ? player.pause() : player.play()
        Keys.onLeftPressed: root.seekBy(-10000)
        Keys.onRightPressed: root.seekBy(10000)

        VideoOutput {
            id: output
            objectName: "videoOutput"
            anchors.fill: parent
            fillMode: VideoOutput.Stretch
        }

        // The cover until the first picture.
        CoverImage {
            objectName: "videoCover"
            anchors.fill: parent
            visible: !root.pictureShown
            crop: false
            cornerColor: "#000000"
            source: root.media && root.media.coverPhoto ? root.media.coverPhoto : ""
        }

        BusyIndicator {
            id: buffering
            objectName: "videoBuffering"
            anchors.centerIn: parent
            running: !root.failed && (!root.ready || player.mediaStatus === MediaPlayer.BufferingMedia
                                      || player.mediaStatus === MediaPlayer.StalledMedia)
            visible: running
            Material.accent: "#ffffff"
        }
        // How full the buffer is while the stream waits for it, when the backend tells.
        Text {
            objectName: "videoBufferFill"
            anchors.centerIn: buffering
            visible: buffering.running && player.bufferProgress > 0 && player.bufferProgress < 1
            text: Math.round(player.bufferProgress * 100) + "%"
            color: "#ffffff"
            font.pixelSize: 11
        }

        HoverHandler {
            onPointChanged: root.showControls()
        }
        TapHandler {
            onTapped: root.controlsShown ? (root.controlsShown = false) : root.showControls()
            onDoubleTapped: root.setFullScreen(!root.fullScreen)
        }
        Timer {
            id: hideTimer
            interval: 3000
            running: player.playbackState === MediaPlayer.PlayingState
            onTriggered: if (player.playbackState === MediaPlayer.PlayingState) root.controlsShown = false
        }

        // A stream that cannot be played: said here, with a way to try again.
        Rectangle {
            objectName: "videoError"
            anchors.fill: parent
            visible: root.failed
            color: Qt.rgba(0, 0, 0, 0.8)
            Column {
                anchors.centerIn: parent
                width: parent.width - 40
                spacing: 8
                MaterialIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "error_outline"
                    size: 36
                    color: "#ffffff"
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: "Não foi possível reproduzir o vídeo." + (player.errorString ? "\n" + player.errorString : "")
                    color: "#ffffff"
                    font.pixelSize: 14
                }
                Button {
                    objectName: "videoRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Tentar novamente"
                    font.capitalization: Font.MixedCase
                    onClicked: root.retry()
                }
            }
        }

        // The control bar.
        Rectangle {
            id: controls
            objectName: "videoControls"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 48 + progress.height
            visible: !root.failed && (root.controlsShown || player.playbackState !== MediaPlayer.PlayingState)
            color: Qt.rgba(0, 0, 0, 0.87)

            Slider {
                id: progress
                objectName: "videoProgress"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                height: 24
                from: 0
                to: Math.max(1, player.duration)
                enabled: player.seekable
                Material.accent: "#f44336"
                // Follows the player except while dragged; a release seeks.
                Binding on value {
                    when: !progress.pressed
                    value: player.position
                    restoreMode: Binding.RestoreNone
                }
                onPressedChanged: {
                    if (!pressed)
                        player.setPosition(value)
                    root.showControls()
                }
            }

            Row {
                id: buttons
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.leftMargin: 4
                height: 48
                spacing: 0
                ControlButton {
                    objectName: "videoPlayPause"
                    glyph: player.playbackState === MediaPlayer.PlayingState ? "pause" : "play_arrow"
                    onClicked: {
                        if (player.playbackState === MediaPlayer.PlayingState)
                            player.pause()
                        else
                            player.play()
                        root.showControls()
                    }
                }
                ControlButton {
                    objectName: "videoBack10"
                    glyph: "replay_10"
                    onClicked: root.seekBy(-10000)
                }
                ControlButton {
                    objectName: "videoForward10"
                    glyph: "forward_10"
                    onClicked: root.seekBy(10000)
                }
                ControlButton {
                    objectName: "videoMute"
                    glyph: audio.muted ? "volume_off" : "volume_up"
                    onClicked: {
                        audio.muted = !audio.muted
                        root.showControls()
                    }
                }
                Text {
                    objectName: "videoTime"
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 4
                    text: root.timeText(progress.pressed ? progress.value : player.position) + " / "
                          + root.timeText(player.duration)
                    color: "#ffffff"
                    font.pixelSize: 12
                }
            }

            Row {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: 4
                height: 48
                ControlButton {
                    objectName: "videoMenuButton"
                    glyph: "more_vert"
                    onClicked: {
                        menu.popup()
                        root.showControls()
                    }
                }
                ControlButton {
                    objectName: "videoFullScreen"
                    glyph: root.fullScreen ? "fullscreen_exit" : "fullscreen"
                    onClicked: root.setFullScreen(!root.fullScreen)
                }
            }
        }

        // The overflow menu: speed, and the qualities, subtitles and audio tracks the stream lists.
        Menu {
            id: menu
            objectName: "videoMenu"
            Menu {
                title: "Velocidade: " + player.playbackRate + "x"
                id: speedMenu
                objectName: "videoSpeedMenu"
                Instantiator {
                    model: [0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2]
                    MenuItem {
                        required property real modelData
                        text: modelData + "x"
                        checkable: true
                        checked: player.playbackRate === modelData
                        onTriggered: player.playbackRate = modelData
                    }
                    onObjectAdded: (index, object) => speedMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => speedMenu.removeItem(object)
                }
            }
            TrackMenu {
                title: "Qualidade"
                tracks: player.videoTracks
                active: player.activeVideoTrack
                onChosen: index => player.activeVideoTrack = index
            }
            TrackMenu {
                title: "Legendas"
                tracks: player.subtitleTracks
                active: player.activeSubtitleTrack
                offText: "Desativadas"
                onChosen: index => player.activeSubtitleTrack = index
            }
            TrackMenu {
                title: "Áudio"
                tracks: player.audioTracks
                active: player.activeAudioTrack
                onChosen: index => player.activeAudioTrack = index
            }
        }
    }

    component ControlButton: AbstractButton {
        id: button
        property string glyph
        width: root.width < 400 ? 34 : 40
        height: 48
        contentItem: MaterialIcon {
            name: button.glyph
            size: 24
            color: "#ffffff"
        }
    }

    // One choice among the tracks of a kind; disabled when the stream offers fewer than two
    // (or none, for subtitles, which can also be turned off).
    component TrackMenu: Menu {
        id: trackMenu
        property var tracks: []
        property int active: -1
        property string offText: ""
        signal chosen(int index)
        enabled: offText !== "" ? tracks.length > 0 : tracks.length > 1
        MenuItem {
            visible: trackMenu.offText !== ""
            height: visible ? implicitHeight : 0
            text: trackMenu.offText
            checkable: true
            checked: trackMenu.active < 0
            onTriggered: trackMenu.chosen(-1)
        }
        Instantiator {
            model: trackMenu.tracks.length
            onObjectAdded: (index, object) => trackMenu.insertItem(index + 1, object)
            onObjectRemoved: (index, object) => trackMenu.removeItem(object)
            MenuItem {
                required property int index
                readonly property var track: trackMenu.tracks[index]
                text: {
                    const title = track ? track.stringValue(MediaMetaData.Title) : ""
                    const language = track ? track.stringValue(MediaMetaData.Language) : ""
                    return title || language || ("Faixa " + (index + 1))
                }
                checkable: true
                checked: trackMenu.active === index
                onTriggered: trackMenu.chosen(index)
            }
        }
    }
}
