import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// The "more" screen: the colour theme, backup and restore of the playlists, the account
// (deletion, signing out or registering), and the program's version, feedback and terms.
// What it shows follows the theme and the signed-in user.
Page {
    id: screen
    objectName: "moreScreen"
    readonly property bool signedIn: AppStateNotifier.userdata !== null && AppStateNotifier.userdata !== undefined
    readonly property string version: AppSettings.version
    property var progress: null // the progress dialog of an account deletion

    background: Rectangle { color: AppThemeData.dark ? AppThemeData.pageBackground : "#f2f2f2" }

    // Backup and restore run at once here; signed out, they lead to the log-in screen.
    function backupOrLogIn(restore) {
        if (!signedIn)
            Navigator.push("/login")
        else if (restore)
            backups.restore()
        else
            backups.backup()
    }

    function deleteAccountAlert() {
        Alerts.cupertinoChoice("Excluir Conta", ["Ok", "Cancelar"],
                               "Qquando você excluir sua conta, seus dados serão excluídos do nosso servidor e você não poderá acessar nossos serviços novamente")
            .then(choice => {
                if (choice !== "Ok")
                    return
                screen.progress = Alerts.showProgressDialog("Processando ... Por favor aguarde...")
                AppStateNotifier.startAccountDeletion()
            })
    }

    function signOutAlert() {
        Alerts.cupertinoChoice("Deseja Sair de Sua Conta?", ["Ok", "Cancelar"]).then(choice => {
            if (choice === "Ok")
                AppStateNotifier.signOut()
        })
    }

    function setDark(dark) {
        AppStateNotifier.selectTheme(dark ? AppTheme.Dark : AppTheme.White)
    }

    function sendFeedback() {
        const subject = "Comentários e recomendações para este aplicativo."
        Qt.openUrlExternally("mailto:" + AppSettings.supportEmail + "?subject=" + encodeURIComponent(subject) + "&body=")
    }

    function openBrowserTab() {
        if (!Qt.openUrlExternally(AppSettings.termsUrl))
            console.warn("Unable to open URL " + AppSettings.termsUrl)
    }

    Component.onDestruction: Alerts.closeProgressDialog(progress)

    Connections {
        target: AppStateNotifier
        function onAccountDeletionFinished(deleted, failure) {
            if (!screen.progress)
                return
            Alerts.closeProgressDialog(screen.progress)
            screen.progress = null
            if (deleted)
                Alerts.show("Sucesso", "Conta excluída com sucesso")
            else
                Alerts.show("Error", "Não foi possível excluir a sua conta: " + failure + ". Tente de novo.")
        }
    }

    BackupActions { id: backups }

    header: ToolBar {
        Material.background: AppThemeData.appBarBackground
        Material.foreground: AppThemeData.appBarForeground
        IconButton {
            id: back
            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            icon: "arrow_back"
            onClicked: Navigator.pop(undefined)
        }
        Label {
            objectName: "moreTitle"
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Informações do App"
            elide: Text.ElideRight
            font.pixelSize: 20
            font.bold: true
            color: "#ffffff"
        }
    }

    Flickable {
        id: scroller
        objectName: "moreList"
        anchors.fill: parent
        contentHeight: cards.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: cards
            // Readable rows on a wide window: the cards keep to a column in the middle.
            width: Math.min(scroller.width - 24, 720)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 16

            InfoCard {
                objectName: "settingsCard"
                width: parent.width
                AppInfoRow {
                    objectName: "themeRow"
                    width: parent.width
                    title: "mudar tema de cor"
                    icon: "palette"
                    iconColor: "#f44336"
                    chevron: false
                    trailingWidth: themeSwitch.width + 8
                    onClicked: screen.setDark(!themeSwitch.checked)
                    Switch {
                        id: themeSwitch
                        objectName: "themeSwitch"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        checked: AppStateNotifier.themeData === AppTheme.Dark
                        onToggled: {
                            screen.setDark(checked)
                            // A toggle sets `checked` itself; it follows the theme again.
                            checked = Qt.binding(() => AppStateNotifier.themeData === AppTheme.Dark)
                        }
                    }
                }
                AppInfoRow {
                    objectName: "backupRow"
                    width: parent.width
                    title: "Fazer Backup"
                    subtitle: "Clique aqui para fazer um backup de suas playlists de Playbacks, para que você possa restaurá-los facilmente caso mude de dispositivo ou queira usar em mais de um dispositivo"
                    icon: "backup"
                    iconColor: "#2196f3"
                    onClicked: screen.backupOrLogIn(false)
                }
                AppInfoRow {
                    objectName: "restoreRow"
                    width: parent.width
                    title: "Restaurar Backup"
                    subtitle: "Clique aqui caso você já tenha efetuado um backup para que você possa restaurar suas Playlists de Playbacks."
                    icon: "settings_backup_restore"
                    iconColor: "#9c27b0"
                    onClicked: screen.backupOrLogIn(true)
                }
                AppInfoRow {
                    objectName: "deleteAccountRow"
                    width: parent.width
                    visible: screen.signedIn
                    title: "Excluir Conta"
                    icon: "delete_forever"
                    iconColor: "#f44336"
                    onClicked: screen.deleteAccountAlert()
                }
            }

            InfoCard {
                objectName: "accountCard"
                width: parent.width
                heading: "Conta"
                AppInfoRow {
                    objectName: "signOutRow"
                    width: parent.width
                    visible: screen.signedIn
                    title: "Sair do aplicativo"
                    subtitle: "Desconecte sua conta de usuário deste aplicativo."
                    icon: "logout"
                    iconColor: "#ff9800"
                    onClicked: screen.signOutAlert()
                }
                AppInfoRow {
                    objectName: "registerRow"
                    width: parent.width
                    visible: !screen.signedIn
                    title: "Crie uma conta ou Entre com Seu login"
                    subtitle: "Para que funcione perfeitamente favor criar uma conta com um endereço de E-MAIL REAL ou faça com sua conta das Redes Sociais. Obrigado"
                    icon: "person_add"
                    iconColor: "#4caf50"
                    onClicked: Navigator.push("/register")
                }
            }

            InfoCard {
                objectName: "aboutCard"
                width: parent.width
                heading: "Tonvela"
                Item {
                    objectName: "versionRow"
                    width: parent.width
                    height: 48
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Version"
                        font.pixelSize: 16
                        font.bold: true
                        color: AppThemeData.foreground
                    }
                    Text {
                        objectName: "versionText"
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: screen.version
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: AppThemeData.secondaryText
                    }
                }
                AppInfoRow {
                    objectName: "feedbackRow"
                    width: parent.width
                    title: "Feedback"
                    subtitle: "Por favor, envie-nos seus feedbacks e recomendações para este aplicativo"
                    icon: "feedback"
                    iconColor: "#009688"
                    onClicked: screen.sendFeedback()
                }
                AppInfoRow {
                    objectName: "termsRow"
                    width: parent.width
                    title: "Termos e Condições"
                    subtitle: "Leia o contrato de licença do usuário final para usar este aplicativo"
                    icon: "description"
                    iconColor: "#607d8b"
                    onClicked: screen.openBrowserTab()
                }
            }
        }
    }
}
