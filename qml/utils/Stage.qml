pragma Singleton
import QtQuick
import Tonvela

// The stage window: full screen on the screen the user chose, or in a window of its own. The
// choice is kept for the next time (a screen that is gone counts as a window of its own).
QtObject {
    id: stage
    property Window window: null // the open stage
    readonly property bool isOpen: window !== null
    property Component component: null

    // The connected screen of that name, or null.
    function screenNamed(name) {
        const screens = Qt.application.screens
        for (let i = 0; i < screens.length; ++i)
            if (screens[i].name === name)
                return screens[i]
        return null
    }

    // Opens the stage (or moves it) on `screen`, one of Qt.application.screens, full screen;
    // with no screen, in a window of its own beside `near`, the main window.
    function open(screen, near) {
        AudioPlayerModel.stage.screenName = screen ? screen.name : ""
        if (!component)
            component = Qt.createComponent(Qt.resolvedUrl("../audio_player/StageWindow.qml"))
        if (!window) {
            window = component.createObject(null)
            window.closing.connect(() => Qt.callLater(close)) // Esc, or the frame's close button
        }
        if (screen) {
            window.fullScreen = true
            window.screen = screen
            window.x = screen.virtualX
            window.y = screen.virtualY
            window.width = screen.width
            window.height = screen.height
            window.showFullScreen()
        } else {
            window.fullScreen = false
            if (near) {
                window.screen = near.screen
                window.x = near.screen.virtualX + Math.max(0, (near.screen.width - window.width) / 2)
                window.y = near.screen.virtualY + Math.max(0, (near.screen.height - window.height) / 2)
            }
            window.showNormal()
        }
        // The keyboard stays with the main window, also where the platform gives a new window
        // the focus whatever it asks for.
        if (near)
            near.requestActivate()
    }

    function close() {
        if (!window)
            return
        const closing = window
        window = null
        closing.destroy()
    }
}
