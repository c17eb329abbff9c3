import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// Signing in with Google from the accounts screens, through the real web sign-in window,
// against the fake identity provider and the scripted content service.
TestCase {
    id: test
    name: "GoogleSignIn"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    readonly property string ana: JSON.stringify({ status: "ok", user: { email: "ana@example.com", name: "Ana" } })

    function init() {
        TestSupport.signIn("")
        TestSupport.googlePage("redirect")
        TestSupport.googleProfile(200, JSON.stringify({ sub: "1", email: "ana@example.com", name: "Ana" }))
        TestSupport.answer("loginUser", 200, ana)
        TestSupport.answer("discover", 200, JSON.stringify({
            categories: [], livestreams: [], slider_media: [], latest_videos: [], trending_videos: [],
            latest_audios: [], trending_audios: []
        }))
        window = createTemporaryObject(mainWindow, test)
        // The offscreen screen is 800 × 600 and takes no input below it.
        window.y = 0
        window.height = 560
        window.width = 420
        tryVerify(() => stack().depth === 1 && stack().currentItem.objectName === "homePage", 5000)
    }

    function stack() { return findChild(window, "navigatorStack") }
    function screen() { return stack().currentItem }
    function overlay() { return window.Overlay.overlay }
    function userName() { return findChild(stack().get(0), "homeUserName").text }

    // Opens the sign-in screen from the top bar, then the registration screen when asked.
    function open(register) {
        mouseClick(findChild(stack().get(0), "loginButton"))
        tryVerify(() => screen().objectName === "loginScreen" && !stack().busy, 5000)
        if (register) {
            mouseClick(findChild(screen(), "createAccountLink"))
            tryVerify(() => screen().objectName === "registerScreen" && !stack().busy, 5000)
        }
    }

    // Scrolls the form to the "Google" button and presses it; the screen's Google row.
    function pressGoogle() {
        const row = findChild(screen(), "googleSignInRow")
        const flick = findChild(screen(), "authFlick")
        const button = findChild(row, "googleButton")
        verify(row.visible)
        flick.contentY = Math.max(0, flick.contentHeight - flick.height)
        tryVerify(() => button.mapToItem(flick, 0, 0).y + button.height <= flick.height)
        mouseClick(button)
        return row
    }

    function test_signIn_data() {
        return [
            { tag: "sign-in screen, HTTP redirect", register: false, page: "redirect",
              profile: { email: "ana@example.com", name: "Ana" }, name: "Ana" },
            { tag: "registration screen, redirect by script, no name", register: true, page: "script",
              profile: { email: "ana@example.com" }, name: null }
        ]
    }

    // The window opens on the provider's page, closes at the redirect address, and the user
    // is signed in: the screen closes (the registration screen too, without "Sucesso").
    function test_signIn(data) {
        TestSupport.googlePage(data.page)
        TestSupport.googleProfile(200, JSON.stringify(data.profile))
        const before = TestSupport.requests("loginUser").length
        open(data.register)
        const row = pressGoogle()
        tryVerify(() => row.window !== null, 10000)
        tryVerify(() => row.window === null, 60000) // the web engine starts slowly on a busy machine
        tryCompare(stack(), "depth", 1, 10000)
        tryVerify(() => userName() === "Ana", 5000)
        const sent = TestSupport.requests("loginUser")
        compare(sent.length, before + 1)
        const request = sent[before]
        compare(request.email, "ana@example.com")
        compare(request.password, "")
        compare(request.name, data.name)
        compare(request.type, "google")
        compare(request.id_token.split(".").length, 3)
        compare(findChild(overlay(), "messageDialog"), null)
        tryVerify(() => { const d = findChild(overlay(), "progressDialog"); return d === null || !d.visible }, 5000)
    }

    // Closing the window ends the sign-in without a word: nothing is asked, the screen stays.
    function test_closingTheWindow() {
        TestSupport.googlePage("wait")
        const pages = TestSupport.googleSignInPages()
        const before = TestSupport.requests("loginUser").length
        open(false)
        const row = pressGoogle()
        tryVerify(() => row.window !== null, 10000)
        tryVerify(() => TestSupport.googleSignInPages() === pages + 1, 60000)
        row.window.close()
        tryVerify(() => row.window === null, 5000)
        compare(screen().objectName, "loginScreen")
        compare(TestSupport.requests("loginUser").length, before)
        compare(findChild(overlay(), "messageDialog"), null)
        compare(userName(), "Visitante")
    }
}
