pragma Singleton
import QtQuick

// Brief messages at the bottom of the window that vanish by themselves.
QtObject {
    property Item host: null
    property Component noticeBar: Qt.createComponent(Qt.resolvedUrl("../widgets/NoticeBar.qml"))
    property var current: null

    function show(text, durationMs) {
        if (!host) {
            console.warn("no window to show a notice on:", text)
            return
        }
        if (current)
            current.destroy()
        current = noticeBar.createObject(host, { text: text, duration: durationMs || 2000 })
    }
}
