import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// Creating an account. It does not sign the user in: the screen stays, and the user signs
// in afterwards, here with Google (the screen then closes) or on the sign-in screen.
AuthScreen {
    id: screen
    objectName: "registerScreen"
    property bool passwordVisible: false
    closable: true

    function verifyFormAndSubmit() {
        auth.submitRegistration(nameController.text, emailController.text, passwordController.text,
                                confirmController.text)
    }

    AuthField {
        id: nameController
        objectName: "registerName"
        label: "Nome Completo"
        icon: "person"
    }
    AuthField {
        id: emailController
        objectName: "registerEmail"
        label: "Endereço de Email Válido"
        icon: "email"
        input.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
    }
    AuthField {
        id: passwordController
        objectName: "registerPassword"
        label: "Senha"
        password: true
        toggle: true
        textVisible: screen.passwordVisible
        onToggled: screen.passwordVisible = !screen.passwordVisible
    }
    AuthField {
        id: confirmController
        objectName: "registerConfirm"
        label: "Repetir Senha"
        password: true
    }
    Button {
        objectName: "registerSubmit"
        Layout.fillWidth: true
        text: "Registrar"
        highlighted: true
        font.capitalization: Font.MixedCase
        Material.accent: AppThemeData.primary
        onClicked: screen.verifyFormAndSubmit()
    }
    AuthLink {
        objectName: "haveAccountLink"
        Layout.alignment: Qt.AlignHCenter
        text: "Já tem uma conta? Entre"
        onClicked: Navigator.replace("/login")
    }
    GoogleSignInRow {
        signIn: screen.google
    }

    Connections {
        target: screen.auth
        function onSignedIn() { screen.close() }
    }
}
