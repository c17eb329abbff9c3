import QtQuick
import QtWebEngine

// YouTube's own player in a web view. Only the embedded YouTube player creates it, through a
// Loader, so that the web engine is loaded when such an item is shown and never before.
WebEngineView {
    id: view
    objectName: "youtubeWebView"
    property bool failed: false

    signal loadFailed(string message)

    settings.playbackRequiresUserGesture: false
    settings.showScrollBars: false
    backgroundColor: "#000000"

    function pauseVideo() {
        runJavaScript("(function () { var v = document.querySelector('video'); if (v) v.pause(); })()")
    }

    onLoadingChanged: request => {
        if (request.status === WebEngineView.LoadFailedStatus) {
            failed = true
            loadFailed(request.errorString)
        } else if (request.status === WebEngineView.LoadSucceededStatus) {
            failed = false
        }
    }
    // Links out of the player (the YouTube logo, "watch on YouTube") go to the system browser.
    onNewWindowRequested: request => Qt.openUrlExternally(request.requestedUrl)
}
