import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// The sign-in screen. Opened over a screen that needs a user, it closes itself when done;
// at the end of the onboarding (`onboarding`), it gives way to the home screen instead.
AuthScreen {
    id: screen
    property bool onboarding: false
    property bool passwordVisible: false

    function leave() {
        if (onboarding)
            Navigator.replace("/home")
        else
            close()
    }

    function verifyFormAndSubmit() {
        auth.submitLogin(emailController.text, passwordController.text)
    }

    Connections {
        target: screen.auth
        function onSignedIn() { screen.leave() }
    }

    AuthField {
        id: emailController
        objectName: "loginEmail"
        label: "Endereço de Email Válido"
        icon: "email"
        input.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
    }
    AuthField {
        id: passwordController
        objectName: "loginPassword"
        label: "Senha"
        icon: "lock"
        password: true
        toggle: true
        textVisible: screen.passwordVisible
        onToggled: screen.passwordVisible = !screen.passwordVisible
    }
    RowLayout {
        Layout.fillWidth: true
        AuthLink {
            objectName: "createAccountLink"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.maximumWidth: implicitWidth
            text: "Crie a sua conta aqui"
            onClicked: Navigator.replace("/register")
        }
        Item { Layout.fillWidth: true }
        AuthLink {
            objectName: "forgotPasswordLink"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.maximumWidth: implicitWidth
            text: "Esqueceu sua senha?"
            onClicked: Navigator.replace("/forgotpassword")
        }
    }
    Button {
        objectName: "loginSubmit"
        Layout.fillWidth: true
        text: "Login"
        highlighted: true
        font.capitalization: Font.MixedCase
        Material.accent: AppThemeData.primary
        onClicked: screen.verifyFormAndSubmit()
    }
    GoogleSignInRow {
        signIn: screen.google
    }

    footerItem: AuthLink {
        objectName: "skipLogin"
        anchors.horizontalCenter: parent.horizontalCenter
        bottomPadding: 16
        text: "Pular Login"
        onClicked: screen.leave()
    }
}
