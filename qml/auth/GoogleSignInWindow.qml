import QtQuick
import QtQuick.Window
import QtWebEngine
import Tonvela

// The web sign-in window: Google's sign-in page, watched for the redirect address. When the
// page goes there, the window closes and hands the address to `signIn`; closed earlier, it
// ends the sign-in without a word. Made when "Google" is pressed, gone when closed.
Window {
    id: window
    objectName: "googleSignInWindow"
    required property GoogleSignIn signIn
    required property url startUrl
    property bool done: false

    title: "Google"
    width: 480
    height: 600
    visible: true

    // Hands over `address` when it is the redirect address; whether it was.
    function reach(address) {
        if (done || !signIn.isRedirect(address))
            return false
        done = true
        visible = false
        signIn.finish(address)
        destroy()
        return true
    }

    onClosing: destroy()

    WebEngineView {
        anchors.fill: parent
        // Nothing of the sign-in (cookies, storage) is kept once the window is gone.
        profile: WebEngineProfile { offTheRecord: true }
        url: window.startUrl
        // The redirect address is not loaded: its page has no business with the tokens.
        onNavigationRequested: request => {
            if (request.isMainFrame && window.reach(request.url))
                request.reject()
        }
        onUrlChanged: window.reach(url)
    }
}
