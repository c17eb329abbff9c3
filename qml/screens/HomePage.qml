import QtQuick
import QtQuick.Controls
import Tonvela

// The home shell: the black top bar with the user and the global actions, the page chosen
// in the curved navigation bar, and the mini player between the two. A page's state is
// made when the page is entered and dropped when it is left.
Page {
    id: home
    objectName: "homePage"
    property int currentIndex: 0
    readonly property var user: AppStateNotifier.userdata
    readonly property bool signedIn: user !== null && user !== undefined
    readonly property string userName: signedIn ? user.name : "Visitante"

    // Each page's screen is loaded when the page is first entered.
    readonly property var pages: [
        { icon: "home", label: "Principal", source: "DashboardScreen.qml" },
        { icon: "queue_music", label: "Últimos Adicionados", source: "AudioScreen.qml" },
        { icon: "playlist_play", label: "Minhas Playlists", source: "PlaylistsScreen.qml" },
        { icon: "category", label: "Categorias", source: "CategoriesScreen.qml" },
        { icon: "trending_up", label: "Playbacks em Alta!", source: "MediaScreen.qml" }
    ]

    function showLogoutAlert() {
        return Alerts.cupertinoChoice("Deseja Sair de Sua Conta?", ["Ok", "Cancelar"]).then(choice => {
            if (choice === "Ok")
                AppStateNotifier.signOut()
        })
    }

    // Asks before the program closes; audio that is loaded stops on "Ok". The promise
    // gives true when the program may close.
    function confirmExit() {
        const loaded = AudioPlayerModel.currentMedia !== null && AudioPlayerModel.currentMedia !== undefined
        const text = loaded
            ? "No momento, você está reproduzindo um áudio. Sair do aplicativo interromperá a reprodução do áudio. Se você não deseja interromper a reprodução, apenas minimize o aplicativo com o botão central ou clique no botão Ok para encerrar o aplicativo agora."
            : "Você deseja fechar o aplicativo?"
        return Alerts.confirm("Saia do aplicativo!", text).then(ok => {
            if (ok && loaded)
                AudioPlayerModel.stop()
            return ok
        })
    }

    // Lets the navigation bar start moving before the page changes.
    Timer {
        id: pageSwitch
        property int target: 0
        interval: 100
        onTriggered: home.currentIndex = target
    }

    header: Rectangle {
        id: topBar
        objectName: "homeTopBar"
        height: 80
        color: "black"
        readonly property real actionsWidth: actions.implicitWidth
        // Below the default width the buttons and gaps narrow, so that "Visitante" still
        // fits the narrowest window.
        readonly property bool compact: width < 420
        readonly property real gap: compact ? 2 : 10
        readonly property real buttonWidth: compact ? 42 : 48

        Row {
            id: userPart
            objectName: "homeUser"
            anchors.verticalCenter: parent.verticalCenter
            // 300 wide, narrower when the window leaves less room beside the actions.
            width: Math.min(300, parent.width - parent.actionsWidth)
            clip: true
            readonly property real lead: topBar.compact ? 12 : 20
            Item { width: userPart.lead; height: 1 }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 20
                color: "white"
                Text {
                    objectName: "homeAvatarLetter"
                    anchors.centerIn: parent
                    text: home.userName.length > 0 ? home.userName.charAt(0) : "V"
                    textFormat: Text.PlainText
                    color: "black"
                    font.pixelSize: 18
                }
            }
            Item { width: 8; height: 1 }
            Text {
                objectName: "homeUserName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, userPart.width - userPart.lead - 40 - 8 - accountAction.width)
                text: home.userName
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 13
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            IconButton {
                id: accountAction
                objectName: home.signedIn ? "logoutButton" : "loginButton"
                anchors.verticalCenter: parent.verticalCenter
                icon: home.signedIn ? "logout" : "login"
                onClicked: home.signedIn ? home.showLogoutAlert() : Navigator.push("/login")
            }
        }

        Item {
            anchors.left: userPart.right
            anchors.right: actions.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            clip: true
            Image {
                objectName: "homeLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 250
                height: parent.height
                horizontalAlignment: Image.AlignLeft
                verticalAlignment: Image.AlignTop
                fillMode: Image.PreserveAspectFit
                // Decoded away from the interface thread, at twice the bar's height (the size
                // it is drawn at).
                asynchronous: true
                sourceSize.height: 2 * height
                source: Img.url("logo_tonvela_bar.png")
            }
        }

        Row {
            id: actions
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            IconButton {
                objectName: "reloadButton"
                width: topBar.buttonWidth
                visible: home.currentIndex === 0
                icon: "refresh"
                onClicked: EventBus.fireReloadHomePage()
            }
            IconButton {
                objectName: "downloadsButton"
                width: topBar.buttonWidth
                icon: "cloud_download"
                onClicked: Navigator.push("/downloader", { item: null, items: null })
            }
            Item { width: topBar.gap; height: 1 }
            IconButton {
                objectName: "searchButton"
                width: topBar.buttonWidth
                icon: "search"
                onClicked: Navigator.push("/search")
            }
            Item { width: topBar.gap; height: 1 }
            IconButton {
                objectName: "accountButton"
                width: topBar.buttonWidth
                icon: "account_circle"
                onClicked: Navigator.push("aboutapp")
            }
            Item { width: topBar.compact ? 8 : 15; height: 1 }
        }
    }

    Loader {
        id: body
        objectName: "homeBody"
        anchors.top: parent.top
        anchors.bottom: mini.top
        width: parent.width
        // A new page, with new state, each time the index changes.
        source: home.pages[home.currentIndex].source
    }

    MiniPlayer {
        id: mini
        anchors.bottom: navigation.top
        width: parent.width
        height: implicitHeight
    }

    CurvedNavigationBar {
        id: navigation
        anchors.bottom: parent.bottom
        width: parent.width
        height: implicitHeight
        entries: home.pages
        currentIndex: pageSwitch.running ? pageSwitch.target : home.currentIndex
        color: AppStateNotifier.themeIndex === 1 ? "black" : "white"
        iconColor: AppStateNotifier.themeIndex === 1 ? "white" : "black"
        onTapped: index => {
            pageSwitch.target = index
            pageSwitch.restart()
        }
    }
}
