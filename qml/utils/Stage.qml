pragma Singleton
import QtQuick
import Tonvela

// The stage window: full screen on the screen the user chose, or in a window of its own. The
// choice is kept for the next time (a screen that is gone counts as a window of its own).
QtObject {
    id: stage
    property Window window: null // the open stage
    property Window opener: null // the main window, which has the keyboard back when the stage goes
    readonly property bool isOpen: window !== null
    property Component component: null

    // What a screen is remembered by: its name, with its place among the screens where two
    // share a name (separate X screens can) or it has none. Never "", the window's own mark.
    function keyOf(screen) {
        const screens = Qt.application.screens
        let index = -1
        let sameName = 0
        for (let i = 0; i < screens.length; ++i) {
            if (screens[i].name === screen.name)
                ++sameName
            if (same(screens[i], screen))
                index = i
        }
        return sameName > 1 || screen.name === "" ? screen.name + "#" + index : screen.name
    }

    // Whether two screen objects stand for the same screen (QML may hand out two wrappers).
    function same(a, b) {
        return a.name === b.name && a.virtualX === b.virtualX && a.virtualY === b.virtualY
            && a.width === b.width && a.height === b.height
    }

    // The connected screen remembered by `key`, or null.
    function screenFor(key) {
        const screens = Qt.application.screens
        for (let i = 0; i < screens.length; ++i)
            if (keyOf(screens[i]) === key)
                return screens[i]
        return null
    }

    // Opens the stage (or moves it) on `screen`, one of Qt.application.screens, full screen;
    // with no screen, in a window of its own beside `near`, the main window.
    function open(screen, near) {
        AudioPlayerModel.stage.screenName = screen ? keyOf(screen) : ""
        opener = near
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
            window.visibility = Window.FullScreen // (showFullScreen() would ask for the keyboard)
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
        if (opener)
            opener.requestActivate()
    }
}
