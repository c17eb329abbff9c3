import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// Asking the service for a new password; what it sends is its own business.
AuthScreen {
    id: screen
    objectName: "forgotPasswordScreen"

    function verifyFormAndSubmit() {
        auth.submitPasswordReset(emailController.text)
    }

    AuthField {
        id: emailController
        objectName: "resetEmail"
        label: "Endereço de Email Válido"
        icon: "email"
        input.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
    }
    Button {
        objectName: "resetSubmit"
        Layout.fillWidth: true
        text: "Recuperar Senha"
        highlighted: true
        font.capitalization: Font.MixedCase
        Material.accent: AppThemeData.primary
        onClicked: screen.verifyFormAndSubmit()
    }
    AuthLink {
        objectName: "backToLoginLink"
        Layout.alignment: Qt.AlignHCenter
        text: "Ir para pagina de Login"
        onClicked: Navigator.replace("/login")
    }
}
