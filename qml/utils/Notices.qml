pragma Singleton
import QtQuick

// Brief messages at the bottom of the window that vanish by themselves.
QtObject {
    property Item host: null
    property Component noticeBar: null // loaded on the first notice
    property var current: null

    function show(text, durationMs) {
        if (!host) {
            console.warn("no window to show a notice on:", text)
            return
        }
        if (current)
            current.destroy()
        if (!noticeBar)
            noticeBar = Qt.createComponent(Qt.resolvedUrl("../widgets/NoticeBar.qml"))
        current = noticeBar.createObject(host, { text: text, duration: durationMs || 2000 })
    }
}
