import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// The sign-in, registration and password-reset screens in the program's window against the
// scripted content service, typed into and pressed as a user would.
TestCase {
    id: test
    name: "Login"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    readonly property string empty: "Você precisa preencher todos os campos"
    readonly property string invalid: "Você precisa inserir um endereço de e-mail válido"
    readonly property string differ: "As senhas não coincidem"

    function init() {
        TestSupport.signIn("")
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

    // Opens the sign-in screen from the top bar, then `route` in its place (when given).
    function open(route) {
        mouseClick(findChild(stack().get(0), "loginButton"))
        tryVerify(() => screen().objectName === "loginScreen" && !stack().busy)
        if (route === "/register")
            press("createAccountLink")
        else if (route === "/forgotpassword")
            press("forgotPasswordLink")
        tryVerify(() => !stack().busy)
    }

    // Scrolls the form, as a user would, until `item` is in the window.
    function reveal(item) {
        const flick = findChild(screen(), "authFlick")
        let inside = item
        while (inside && inside !== flick)
            inside = inside.parent
        if (!inside)
            return
        const y = flick.contentItem.mapFromItem(item, 0, 0).y
        flick.contentY = Math.max(0, Math.min(y - 20, flick.contentHeight - flick.height))
    }

    function press(name) {
        const item = findChild(screen(), name)
        verify(item !== null, name)
        reveal(item)
        mouseClick(item)
    }

    // Clicks into the field `name` of the current screen and types `text` key by key.
    function type(name, text) {
        const input = findChild(screen(), name).input
        reveal(input)
        mouseClick(input)
        tryVerify(() => input.activeFocus)
        for (const c of text)
            keyClick(c)
        compare(input.text, text, name)
    }

    function fill(fields) {
        for (const name in fields)
            if (fields[name] !== "")
                type(name, fields[name])
    }

    // The message dialog on screen: [title, text]; closes it with "Ok".
    function takeMessage() {
        let dialog = null
        tryVerify(() => (dialog = findChild(overlay(), "messageDialog")) !== null && dialog.opened, 5000)
        const shown = [findChild(dialog, "messageDialogTitle").text, findChild(dialog, "messageDialogText").text]
        mouseClick(findChild(dialog, "messageDialogOk"))
        tryVerify(() => findChild(overlay(), "messageDialog") === null)
        return shown
    }

    function progressShown() {
        const dialog = findChild(overlay(), "progressDialog")
        return dialog !== null && dialog.visible
    }

    function test_validation_data() {
        return [
            { tag: "sign-in, nothing typed", route: "/login", button: "loginSubmit", endpoint: "loginUser",
              fields: {}, message: empty },
            { tag: "sign-in, only spaces", route: "/login", button: "loginSubmit", endpoint: "loginUser",
              fields: { loginEmail: "   ", loginPassword: "x" }, message: empty },
            { tag: "sign-in, no address", route: "/login", button: "loginSubmit", endpoint: "loginUser",
              fields: { loginEmail: "ana", loginPassword: "x" }, message: invalid },
            { tag: "registration, no name", route: "/register", button: "registerSubmit", endpoint: "registerUser",
              fields: { registerEmail: "bea", registerPassword: "Abc", registerConfirm: "x" }, message: empty },
            { tag: "registration, bad address", route: "/register", button: "registerSubmit",
              endpoint: "registerUser",
              fields: { registerName: "Bea", registerEmail: "bea@example.com ", registerPassword: "Abc",
                        registerConfirm: "x" }, message: invalid },
            { tag: "registration, confirmation differs in case", route: "/register", button: "registerSubmit",
              endpoint: "registerUser",
              fields: { registerName: "Bea", registerEmail: "bea@example.com", registerPassword: "Abc",
                        registerConfirm: "abc" }, message: differ },
            { tag: "registration, no confirmation", route: "/register", button: "registerSubmit",
              endpoint: "registerUser",
              fields: { registerName: "Bea", registerEmail: "bea@example.com", registerPassword: "Abc" },
              message: differ },
            { tag: "reset, nothing typed", route: "/forgotpassword", button: "resetSubmit",
              endpoint: "resetPassword", fields: {}, message: empty },
            { tag: "reset, leading space", route: "/forgotpassword", button: "resetSubmit",
              endpoint: "resetPassword", fields: { resetEmail: " ana@example.com" }, message: invalid }
        ]
    }

    function test_validation(data) {
        const before = TestSupport.requests(data.endpoint).length
        open(data.route)
        fill(data.fields)
        press(data.button)
        compare(takeMessage(), ["Error", data.message])
        compare(TestSupport.requests(data.endpoint).length, before)
        for (const name in data.fields) // the inputs keep their text
            compare(findChild(screen(), name).text, data.fields[name])
    }

    function test_signInTrimsTheAddressAndCloses() {
        TestSupport.answer("loginUser", 200,
                           JSON.stringify({ status: "ok", user: { email: "ana@example.com", name: "Ana" } }), 800)
        const before = TestSupport.requests("loginUser").length
        open("/login")
        fill({ loginEmail: " ana@example.com  ", loginPassword: "Se nha" })
        press("loginSubmit")
        tryVerify(progressShown, 5000)
        tryCompare(stack(), "depth", 1, 5000)
        tryVerify(() => !progressShown())
        const sent = TestSupport.requests("loginUser")
        compare(sent.length, before + 1)
        compare(sent[before], { email: "ana@example.com", password: "Se nha" })
        tryCompare(findChild(stack().get(0), "homeUserName"), "text", "Ana", 5000)
    }

    function test_answers_data() {
        return [
            { tag: "refused sign-in", route: "/login", button: "loginSubmit", endpoint: "loginUser",
              fields: { loginEmail: "ana@example.com", loginPassword: "x" },
              status: 200, body: JSON.stringify({ status: "error", message: "Senha incorreta" }),
              message: ["Error", "Senha incorreta"], screen: "loginScreen" },
            { tag: "sign-in answered with no JSON", route: "/login", button: "loginSubmit", endpoint: "loginUser",
              fields: { loginEmail: "ana@example.com", loginPassword: "x" },
              status: 200, body: "<html></html>", message: null, screen: "loginScreen" },
            { tag: "sign-in, server error", route: "/login", button: "loginSubmit", endpoint: "loginUser",
              fields: { loginEmail: "ana@example.com", loginPassword: "x" }, status: 500, body: "{}",
              message: ["Error", "Não foi possível falar com o serviço. Verifique a sua conexão e tente de novo."],
              screen: "loginScreen" },
            { tag: "registration succeeds", route: "/register", button: "registerSubmit", endpoint: "registerUser",
              fields: { registerName: "Bea", registerEmail: "bea@example.com", registerPassword: "Abc",
                        registerConfirm: "Abc" },
              status: 200, body: JSON.stringify({ status: "ok", message: "Conta criada" }),
              message: ["Sucesso", "Conta criada"], screen: "registerScreen" },
            { tag: "reset succeeds", route: "/forgotpassword", button: "resetSubmit", endpoint: "resetPassword",
              fields: { resetEmail: "ana@example.com" },
              status: 200, body: JSON.stringify({ status: "ok", message: "Veja o seu e-mail" }),
              message: ["Sucesso", "Veja o seu e-mail"], screen: "forgotPasswordScreen" }
        ]
    }

    // What the service answered is shown, the screen stays and nobody is signed in.
    function test_answers(data) {
        TestSupport.answer(data.endpoint, data.status, data.body, 300)
        const before = TestSupport.requests(data.endpoint).length
        open(data.route)
        fill(data.fields)
        press(data.button)
        tryVerify(progressShown, 5000)
        tryVerify(() => TestSupport.requests(data.endpoint).length === before + 1, 5000)
        if (data.message !== null)
            compare(takeMessage(), data.message)
        tryVerify(() => !progressShown(), 5000)
        compare(findChild(overlay(), "messageDialog"), null)
        compare(screen().objectName, data.screen)
        compare(stack().depth, 2)
        compare(findChild(stack().get(0), "homeUserName").text, "Visitante")
    }

    function test_links_data() {
        return [
            { tag: "Crie a sua conta aqui", route: "/login", link: "createAccountLink", screen: "registerScreen" },
            { tag: "Esqueceu sua senha?", route: "/login", link: "forgotPasswordLink", screen: "forgotPasswordScreen" },
            { tag: "Já tem uma conta? Entre", route: "/register", link: "haveAccountLink", screen: "loginScreen" },
            { tag: "Ir para pagina de Login", route: "/forgotpassword", link: "backToLoginLink", screen: "loginScreen" },
            { tag: "Pular Login", route: "/login", link: "skipLogin", screen: "homePage" },
            { tag: "close", route: "/register", link: "authClose", screen: "homePage" }
        ]
    }

    // The links take the screen's place: back leads to where the sign-in was opened from.
    function test_links(data) {
        open(data.route)
        press(data.link)
        tryVerify(() => screen().objectName === data.screen && !stack().busy, 5000)
        compare(stack().depth, data.screen === "homePage" ? 1 : 2)
    }

    function test_onboardingSignInLeadsHome_data() {
        return [
            { tag: "Pular Login", presses: ["skipLogin"] },
            { tag: "via registration and the ordinary sign-in", presses: ["createAccountLink", "haveAccountLink", "skipLogin"] },
            { tag: "registration closed", presses: ["createAccountLink", "authClose"] }
        ]
    }

    // At the end of the onboarding there is no screen to go back to: leaving leads home.
    function test_onboardingSignInLeadsHome(data) {
        Navigator.setRoot("/OnboarderLoginScreen")
        tryCompare(screen(), "objectName", "onboarderLoginScreen")
        for (const name of data.presses) {
            const before = screen()
            press(name)
            tryVerify(() => screen() !== before && !stack().busy, 5000)
        }
        compare(screen().objectName, "homePage")
        compare(stack().depth, 1)
    }

    function test_passwordEye() {
        open("/register")
        const password = findChild(screen(), "registerPasswordInput")
        compare(password.echoMode, TextInput.Password)
        press("registerPasswordEye")
        tryCompare(password, "echoMode", TextInput.Normal)
        compare(findChild(screen(), "registerConfirmInput").echoMode, TextInput.Password)
        verify(!findChild(screen(), "registerConfirmEye").visible)
    }

    function test_columnWidth_data() {
        return [
            { tag: "narrow", width: 420, column: 420 },
            { tag: "at 700", width: 700, column: 700 },
            { tag: "wide", width: 1400, column: 875 }
        ]
    }

    function test_columnWidth(data) {
        for (const route of ["/login", "/register", "/forgotpassword"]) {
            window.width = 420
            open(route)
            window.width = data.width
            tryCompare(findChild(screen(), "authColumn"), "width", data.column)
            Navigator.pop(undefined)
            tryVerify(() => stack().depth === 1 && !stack().busy)
        }
    }

    // At the narrowest window the sign-in form stays inside it: the two links share the row
    // (wrapping their texts) rather than push the form past the right edge.
    function test_narrowWindowKeepsTheFormInside() {
        window.width = window.minimumWidth
        open()
        for (const name of ["loginSubmit", "createAccountLink", "forgotPasswordLink"]) {
            const item = findChild(screen(), name)
            tryVerify(() => item.mapToItem(window.contentItem, item.width, 0).x <= window.width - 20 + 0.5, 3000,
                      name + " reaches past the form's margin")
        }
    }
}
