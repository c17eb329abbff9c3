import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// The "more" screen in the program's window against the scripted content service, opened from
// the top bar and pressed as a user would: its rows signed in and out, the theme switch,
// backup and restore, signing out, deleting the account, feedback and terms.
TestCase {
    id: test
    name: "More"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    readonly property var allRows: ["themeRow", "backupRow", "restoreRow", "deleteAccountRow", "signOutRow",
                                    "registerRow", "versionRow", "feedbackRow", "termsRow"]

    function init() {
        TestSupport.signIn("")
        TestSupport.answer("discover", 200, JSON.stringify({
            categories: [], livestreams: [], slider_media: [], latest_videos: [], trending_videos: [],
            latest_audios: [], trending_audios: []
        }))
        TestSupport.takeOpenedUrls()
        window = createTemporaryObject(mainWindow, test)
        // The offscreen screen is 800 × 600 and takes no input below it.
        window.y = 0
        window.height = 560
        window.width = 420
        tryVerify(() => stack().depth === 1 && stack().currentItem.objectName === "homePage", 5000)
    }

    function cleanup() {
        AppStateNotifier.selectTheme(AppTheme.White)
    }

    function stack() { return findChild(window, "navigatorStack") }
    function screen() { return stack().currentItem }
    function overlay() { return window.Overlay.overlay }

    // Opens the screen from the top bar's account button.
    function openMore() {
        mouseClick(findChild(stack().get(0), "accountButton"))
        tryVerify(() => screen().objectName === "moreScreen" && !stack().busy)
        return screen()
    }

    // Scrolls the screen until `row` is inside it, then taps it.
    function tap(name) {
        const more = screen()
        const row = findChild(more, name)
        verify(row && row.visible, name)
        const list = findChild(more, "moreList")
        const y = list.contentItem.mapFromItem(row, 0, 0).y
        list.contentY = Math.max(0, Math.min(y - 20, list.contentHeight - list.height))
        mouseClick(row)
    }

    function visibleRows() {
        return allRows.filter(name => findChild(screen(), name).visible)
    }

    function openedDialog(name) {
        let dialog = null
        tryVerify(() => (dialog = findChild(overlay(), name)) !== null && dialog.opened, 5000, name)
        return dialog
    }

    function closeMessage(title, text) {
        const message = openedDialog("messageDialog")
        compare(findChild(message, "messageDialogTitle").text, title)
        compare(findChild(message, "messageDialogText").text, text)
        mouseClick(findChild(message, "messageDialogOk"))
        tryVerify(() => findChild(overlay(), "messageDialog") === null)
    }

    // Taps `action` of the iOS-style question titled `title` (with `text`, when given).
    function answerCupertino(title, text, action) {
        const alert = openedDialog("cupertinoAlert")
        compare(findChild(alert, "cupertinoAlertTitle").text, title)
        if (text !== undefined)
            compare(findChild(alert, "cupertinoAlertText").text, text)
        compare(alert.actions, ["Ok", "Cancelar"])
        mouseClick(findChild(alert, "cupertinoAlertActions").itemAt(alert.actions.indexOf(action)))
        tryVerify(() => findChild(overlay(), "cupertinoAlert") === null)
    }

    // Signed out: three rows in the first card and the way to register; signed in: account
    // deletion and signing out instead. The screen follows a sign-in made while it is open.
    function test_rowsFollowTheUser() {
        const more = openMore()
        compare(findChild(more, "moreTitle").text, "Informações do App")
        compare(findChild(findChild(more, "accountCard"), "cardHeading").text, "Conta")
        compare(findChild(findChild(more, "aboutCard"), "cardHeading").text, "Tonvela")
        compare(findChild(more, "versionText").text, AppSettings.version)
        verify(AppSettings.version.length > 0)
        compare(visibleRows(), ["themeRow", "backupRow", "restoreRow", "registerRow", "versionRow",
                                "feedbackRow", "termsRow"])
        TestSupport.signIn("ana")
        tryCompare(more, "signedIn", true)
        compare(visibleRows(), ["themeRow", "backupRow", "restoreRow", "deleteAccountRow", "signOutRow",
                                "versionRow", "feedbackRow", "termsRow"])
        compare(findChild(findChild(more, "signOutRow"), "rowSubtitle").text,
                "Desconecte sua conta de usuário deste aplicativo.")
    }

    function test_signedOutRowsLeadToTheAccountScreens_data() {
        return [
            { tag: "backup", row: "backupRow", screen: "loginScreen" },
            { tag: "restore", row: "restoreRow", screen: "loginScreen" },
            { tag: "register", row: "registerRow", screen: "registerScreen" }
        ]
    }

    function test_signedOutRowsLeadToTheAccountScreens(data) {
        const before = TestSupport.requests("backupmedia").length + TestSupport.requests("syncmedia").length
        openMore()
        tap(data.row)
        tryVerify(() => screen().objectName === data.screen && !stack().busy)
        compare(stack().depth, 3)
        compare(findChild(overlay(), "progressDialog"), null)
        compare(TestSupport.requests("backupmedia").length + TestSupport.requests("syncmedia").length, before)
    }

    // Signed in, backup and restore run at once, without a question, behind the progress
    // dialog, and end with their message.
    function test_backupAndRestoreRunAtOnce_data() {
        return [
            { tag: "backup", row: "backupRow", endpoint: "backupmedia", status: 201, body: "{}",
              title: "Sucesso", text: "O backup da sua conta foi bem-sucedido" },
            { tag: "restore", row: "restoreRow", endpoint: "syncmedia", status: 200,
              body: JSON.stringify({ playlists: [{ playlistid: 41, name: "Do backup", type: "audio" }], media: [] }),
              title: "Sucesso", text: "A restauração da sua conta foi bem-sucedida" },
            { tag: "backup refused", row: "backupRow", endpoint: "backupmedia", status: 500, body: "{}",
              title: "Error", text: "HTTP 500" },
            { tag: "restore broken", row: "restoreRow", endpoint: "syncmedia", status: 200, body: "[]",
              title: "Error", text: "O backup recebido não pôde ser lido: not a JSON object" }
        ]
    }

    function test_backupAndRestoreRunAtOnce(data) {
        TestSupport.signIn("ana")
        TestSupport.answer(data.endpoint, data.status, data.body, 300)
        const before = TestSupport.requests(data.endpoint).length
        openMore()
        tap(data.row)
        const progress = openedDialog("progressDialog")
        compare(findChild(progress, "progressDialogText").text, "Processando ... Por favor aguarde...")
        compare(findChild(overlay(), "confirmDialog"), null)
        closeMessage(data.title, data.text)
        compare(findChild(overlay(), "progressDialog"), null)
        const sent = TestSupport.requests(data.endpoint)
        compare(sent.length, before + 1)
        compare(sent[before].email, "ana@tonvela.example")
        compare(sent[before].type, "playlist")
        compare(stack().depth, 2)
        if (data.tag === "restore")
            tryVerify(() => PlaylistsModel.firstPlaylists(1000).some(row => row.title === "Do backup"))
    }

    // The switch (or a tap on its row) changes the theme at once and stores it; a restarted
    // program shows the same theme.
    function test_themeSwitchPersists() {
        const more = openMore()
        const toggle = findChild(more, "themeSwitch")
        compare(toggle.checked, false)
        mouseClick(toggle)
        tryCompare(AppThemeData, "dark", true)
        compare(toggle.checked, true)
        tryVerify(() => TestSupport.storedPreference("theme_preference") === 1)
        compare(TestSupport.themeAfterRestart(), 1)

        tap("themeRow")
        tryCompare(AppThemeData, "dark", false)
        compare(toggle.checked, false)
        tryVerify(() => TestSupport.storedPreference("theme_preference") === 0)
        compare(TestSupport.themeAfterRestart(), 0)
        mouseClick(toggle)
        tryCompare(AppThemeData, "dark", true)
        compare(toggle.checked, true)
    }

    function test_signOutAsksFirst() {
        TestSupport.signIn("ana")
        const more = openMore()
        tap("signOutRow")
        answerCupertino("Deseja Sair de Sua Conta?", undefined, "Cancelar")
        verify(more.signedIn)
        tap("signOutRow")
        answerCupertino("Deseja Sair de Sua Conta?", undefined, "Ok")
        tryCompare(more, "signedIn", false)
        verify(findChild(more, "registerRow").visible)
        compare(stack().depth, 2)
    }

    // The account is deleted at the service first; only then is the user signed out here.
    // A failure says so and keeps the user signed in to try again.
    function test_deleteAccount_data() {
        return [
            { tag: "deleted", action: "Ok", status: 200, body: '{"status":"ok","message":"Conta excluída."}',
              sent: 1, signedIn: false, title: "Sucesso", text: "Conta excluída com sucesso" },
            { tag: "service fails", action: "Ok", status: 500, body: "{}", sent: 1, signedIn: true,
              title: "Error", text: "Não foi possível excluir a sua conta: HTTP 500. Tente de novo." },
            { tag: "cancelled", action: "Cancelar", status: 200, body: "{}", sent: 0, signedIn: true }
        ]
    }

    function test_deleteAccount(data) {
        TestSupport.signIn("ana")
        TestSupport.answer("deleteaccount", data.status, data.body, 200)
        const before = TestSupport.requests("deleteaccount").length
        const more = openMore()
        tap("deleteAccountRow")
        answerCupertino("Excluir Conta",
                        "Qquando você excluir sua conta, seus dados serão excluídos do nosso servidor e você não poderá acessar nossos serviços novamente",
                        data.action)
        if (data.sent)
            closeMessage(data.title, data.text)
        compare(findChild(overlay(), "progressDialog"), null)
        const sent = TestSupport.requests("deleteaccount")
        compare(sent.length, before + data.sent)
        if (data.sent)
            compare(sent[before].email, "ana@tonvela.example")
        compare(more.signedIn, data.signedIn)
        compare(findChild(more, "registerRow").visible, !data.signedIn)
    }

    function test_feedbackAndTermsOpenTheDesktopsPrograms_data() {
        return [
            { tag: "feedback", row: "feedbackRow",
              url: "mailto:" + AppSettings.supportEmail
                   + "?subject=Coment%C3%A1rios%20e%20recomenda%C3%A7%C3%B5es%20para%20este%20aplicativo.&body=" },
            { tag: "terms", row: "termsRow", url: AppSettings.termsUrl.toString() }
        ]
    }

    function test_feedbackAndTermsOpenTheDesktopsPrograms(data) {
        openMore()
        tap(data.row)
        let urls = []
        tryVerify(() => (urls = urls.concat(TestSupport.takeOpenedUrls())).length > 0)
        compare(urls, [data.url])
        compare(stack().depth, 2)
    }
}
