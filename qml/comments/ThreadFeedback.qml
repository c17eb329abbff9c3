import QtQuick
import Tonvela

// What a thread's model asks its screen to show: the progress dialog while an edit, deletion
// or report is under way, the error alerts, and the jump to the newest entry. Once the
// screen has been closed, nothing more is shown or scrolled.
QtObject {
    id: feedback
    property var thread: null
    property Item screen: null
    property ListView list: null
    property var progress: null

    readonly property string progressText: thread ? thread.progressText : ""
    onProgressTextChanged: {
        Alerts.closeProgressDialog(progress)
        progress = progressText !== "" && Navigator.isOpen(screen) ? Alerts.showProgressDialog(progressText) : null
    }

    property Connections connections: Connections {
        target: feedback.thread
        function onAlert(message) {
            if (Navigator.isOpen(feedback.screen))
                Alerts.showCupertinoAlert(message)
        }
        function onJumpToNewest() {
            if (Navigator.isOpen(feedback.screen) && feedback.list && feedback.list.visible)
                feedback.list.positionViewAtEnd()
        }
    }

    Component.onDestruction: Alerts.closeProgressDialog(progress)
}
