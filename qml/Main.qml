import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// MyApp: the start-up view (a spinner while the first screen is decided), then the frame:
// the busy screen until the stored theme has been read, then the first screen, with the
// theme of AppStateNotifier and the navigator's stack of screens.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 420
    height: 860
    // The narrowest window in which every screen keeps its texts clear of its buttons.
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: "Tonvela"

    readonly property bool frameShown: StartupState.decided
    readonly property bool loading: AppStateNotifier.isLoading

    // Colours fade over 200 ms when the theme changes; open screens stay as they are.
    property color animatedBackground: AppThemeData.pageBackground
    property color animatedForeground: AppThemeData.foreground
    Behavior on animatedBackground { ColorAnimation { duration: 200 } }
    Behavior on animatedForeground { ColorAnimation { duration: 200 } }

    Material.theme: AppThemeData.dark ? Material.Dark : Material.Light
    Material.primary: MyColors.primary
    Material.accent: MyColors.primary
    Material.background: animatedBackground
    Material.foreground: animatedForeground
    color: animatedBackground

    function showFirstScreen() {
        if (!frameShown || loading || stack.depth > 0)
            return
        Navigator.stack = stack
        Navigator.setRoot(StartupState.firstScreen === StartupState.HomePage ? "/home" : "OnboardingPage")
    }

    onFrameShownChanged: showFirstScreen()
    onLoadingChanged: showFirstScreen()

    Component.onCompleted: {
        Navigator.stack = stack
        Alerts.host = Overlay.overlay
        Notices.host = Overlay.overlay
        showFirstScreen()
    }

    Loader {
        anchors.centerIn: parent
        active: !window.frameShown
        sourceComponent: BusyIndicator { objectName: "startupIndicator" }
    }

    StackView {
        id: stack
        objectName: "navigatorStack"
        anchors.fill: parent
        visible: window.frameShown && !window.loading
    }

    Loader {
        anchors.fill: parent
        active: window.frameShown && window.loading
        sourceComponent: BusyScreen {}
    }

    // A playlist file (.json) dropped on the window is imported as a new playlist.
    PlaylistImport { id: droppedImport; objectName: "droppedImport" }
    DropArea {
        id: playlistDrop
        objectName: "playlistDropArea"
        anchors.fill: parent
        enabled: stack.visible
        function jsonFile(drag) {
            return drag.hasUrls && drag.urls.length === 1 && String(drag.urls[0]).toLowerCase().endsWith(".json")
                   ? drag.urls[0] : null
        }
        onEntered: drag => { drag.accepted = jsonFile(drag) !== null }
        onDropped: drop => {
            const file = jsonFile(drop)
            if (file === null)
                return
            drop.acceptProposedAction()
            droppedImport.importUrl(file)
        }
        Rectangle {
            anchors.fill: parent
            visible: playlistDrop.containsDrag
            color: Qt.rgba(0.13, 0.59, 0.95, 0.18)
            border.color: "#2196F3"
            border.width: 3
            Text {
                anchors.centerIn: parent
                text: "Solte para importar a playlist"
                font.pixelSize: 18
                color: AppThemeData.foreground
            }
        }
    }

    // Closing from the home shell asks first (and stops the audio on "Ok").
    property bool closeConfirmed: false
    onClosing: close => {
        const shell = stack.depth === 1 ? stack.currentItem : null
        if (closeConfirmed || !shell || typeof shell.confirmExit !== "function") {
            Stage.close() // the stage goes with the window: nothing of the program stays behind
            return
        }
        close.accepted = false
        askToQuit(shell)
    }

    // The exit question of the home shell `shell`; the window closes on "Ok".
    function askToQuit(shell) {
        if (Alerts.confirming)
            return // a question is already on screen
        shell.confirmExit().then(ok => {
            if (!ok)
                return
            window.closeConfirmed = true
            window.close()
        })
    }

    // A track that cannot be played is told once, whatever screen is on top: the player
    // page is often not open yet when a start fails, and a stream can fail under any screen.
    Connections {
        target: AudioPlayerModel
        function onPlaybackFailed(message) {
            Notices.show("Não foi possível tocar esta faixa")
        }
    }
    Connections {
        target: AudioPlayerModel.set
        function onFinished() {
            Notices.show("Fim do set", 4000)
        }
    }
    // A change to the lists that could not be stored: the lists show what is stored.
    Connections {
        target: PlaylistsModel
        function onFailed(message) {
            Notices.show("Não foi possível salvar a alteração da playlist")
        }
    }
    Connections {
        target: BookmarksModel
        function onFailed(message) {
            Notices.show("Não foi possível salvar a alteração dos favoritos")
        }
    }

    // The keyboard. None of these keys acts while a text field has the focus: there they type
    // and move the cursor.
    readonly property bool typing: activeFocusItem !== null && activeFocusItem.cursorPosition !== undefined
    readonly property bool audioLoaded: AudioPlayerModel.currentMedia !== null
        && AudioPlayerModel.currentMedia !== undefined
    readonly property int seekStep: 5 // seconds
    Shortcut {
        objectName: "playPauseShortcut"
        sequence: "Space"
        enabled: !window.typing && window.audioLoaded
        onActivated: AudioPlayerModel.togglePlay()
    }
    Shortcut {
        sequence: "Left"
        enabled: !window.typing && window.audioLoaded
        onActivated: AudioPlayerModel.seek(Math.max(0, AudioPlayerModel.positionSeconds - window.seekStep))
    }
    Shortcut {
        sequence: "Right"
        enabled: !window.typing && window.audioLoaded && AudioPlayerModel.durationSeconds > 0
        onActivated: AudioPlayerModel.seek(Math.min(AudioPlayerModel.durationSeconds,
                                                     AudioPlayerModel.positionSeconds + window.seekStep))
    }
    Shortcut {
        sequence: "Ctrl+F"
        enabled: !window.typing && stack.currentItem !== null && stack.currentItem.objectName !== "searchScreen"
        onActivated: Navigator.push("/search")
    }
    Shortcut {
        // The question whatever screen is on top; without the home shell (onboarding) the
        // window closes as its close button does.
        sequence: "Ctrl+Q"
        enabled: !window.typing
        onActivated: {
            const shell = stack.depth > 0 ? stack.get(0) : null
            if (shell && typeof shell.confirmExit === "function")
                window.askToQuit(shell)
            else
                window.close()
        }
    }
    // Full screen on a screen that shows a picture worth it (it says so with
    // `fullScreenCapable: true`, and may do it its own way in `toggleFullScreen()`); leaving
    // that screen leaves full screen.
    readonly property bool fullScreenCapable: stack.currentItem !== null && stack.currentItem.fullScreenCapable === true
    onFullScreenCapableChanged: if (!fullScreenCapable && visibility === Window.FullScreen) showNormal()
    Shortcut {
        sequence: "F11"
        enabled: !window.typing && window.fullScreenCapable
        onActivated: {
            const screen = stack.currentItem
            if (typeof screen.toggleFullScreen === "function" && screen.toggleFullScreen())
                return
            window.visibility === Window.FullScreen ? window.showNormal() : window.showFullScreen()
        }
    }
    // Enter activates the button or tile that has the keyboard focus (Tab moves it).
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !window.typing && window.activeFocusItem !== null && typeof window.activeFocusItem.clicked === "function"
        onActivated: window.activeFocusItem.clicked()
    }

    // Back (Alt+Left) and Esc go back; on the home shell they ask before quitting.
    Shortcut {
        sequences: [StandardKey.Back]
        enabled: !window.typing
        onActivated: window.goBack()
    }
    Shortcut {
        sequence: "Esc"
        onActivated: window.goBack()
    }
    function goBack() {
        if (Navigator.pop(Navigator.backResult()))
            return
        if (stack.currentItem && typeof stack.currentItem.confirmExit === "function")
            window.close()
    }
}
