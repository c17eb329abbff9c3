pragma Singleton
import QtQuick
import QtQuick.Controls

// The one navigator: opens screens by route name on the main window's stack.
// push() returns a promise of the result the screen hands back when it closes.
QtObject {
    id: navigator

    property StackView stack: null

    // Route name -> screen, and the argument record it requires ("screen": a
    // ScreenArguements-like {item, items}; "comments": {item, count}; "": none).
    readonly property var routes: ({
        "/home": { screen: "HomePage", argument: "" },
        "/addplaylists": { screen: "AddPlaylistScreen", argument: "screen" },
        "/playlistsmedia": { screen: "PlaylistMediaScreen", argument: "screen" },
        "/categoriesmedia": { screen: "CategoriesMediaScreen", argument: "screen" },
        "/videoplayer": { screen: "VideoPlayer", argument: "screen" },
        "/search": { screen: "SearchScreen", argument: "" },
        "/OnboarderLoginScreen": { screen: "OnboarderLoginScreen", argument: "" },
        "/comments": { screen: "CommentsScreen", argument: "comments" },
        "/AddDownloadslistToPlaylistScreen": { screen: "AddDownloadslistToPlaylistScreen", argument: "screen" },
        "/replies": { screen: "RepliesScreen", argument: "comments" },
        "/login": { screen: "LoginScreen", argument: "" },
        "/register": { screen: "RegisterScreen", argument: "" },
        "/forgotpassword": { screen: "ForgotPasswordScreen", argument: "" },
        "/playerpage": { screen: "PlayPage", argument: "" },
        "/downloader": { screen: "Downloader", argument: "screen" },
        "aboutapp": { screen: "MoreScreen", argument: "" }
    })

    // The screens, by name.
    readonly property var screens: ({
        "HomePage": "../screens/HomePage.qml",
        "OnboardingPage": "../screens/OnboardingPage.qml",
        "PlayPage": "../audio_player/PlayPage.qml",
        "VideoPlayer": "../video_player/VideoPlayer.qml",
        "SearchScreen": "../screens/SearchScreen.qml",
        "CategoriesMediaScreen": "../screens/CategoriesMediaScreen.qml",
        "Downloader": "../screens/Downloader.qml",
        "AddPlaylistScreen": "../screens/AddPlaylistScreen.qml",
        "AddDownloadslistToPlaylistScreen": "../screens/AddDownloadslistToPlaylistScreen.qml",
        "PlaylistMediaScreen": "../screens/PlaylistMediaScreen.qml",
        "LoginScreen": "../auth/LoginScreen.qml",
        "OnboarderLoginScreen": "../auth/OnboarderLoginScreen.qml",
        "RegisterScreen": "../auth/RegisterScreen.qml",
        "ForgotPasswordScreen": "../auth/ForgotPasswordScreen.qml",
        "MoreScreen": "../screens/MoreScreen.qml",
        "CommentsScreen": "../comments/CommentsScreen.qml",
        "RepliesScreen": "../comments/RepliesScreen.qml"
    })

    property var pending: [] // [{ item, resolve }] for the screens on the stack

    // Exact, case-sensitive lookup; unknown names open the home shell.
    function route(name) {
        return Object.prototype.hasOwnProperty.call(routes, name) ? routes[name] : routes["/home"]
    }

    function validArgument(kind, args) {
        if (kind === "")
            return true
        if (args === null || args === undefined || typeof args !== "object")
            return false
        return kind === "comments" ? args.item !== undefined && typeof args.count === "number" : true
    }

    function page(screen, kind, args) {
        return { url: Qt.resolvedUrl(screens[screen]), properties: kind === "" ? {} : { routeArguments: args } }
    }

    function settle(item, result) {
        const index = pending.findIndex(entry => entry.item === item)
        if (index < 0)
            return
        const entry = pending[index]
        pending.splice(index, 1)
        entry.resolve(result)
    }

    function open(name, args, replacing) {
        return new Promise((resolve, reject) => {
            const target = route(name)
            if (!validArgument(target.argument, args)) {
                const error = new Error("route " + name + " needs its argument record")
                console.warn(error.message)
                reject(error)
                return
            }
            const p = page(target.screen, target.argument, args)
            const previous = stack.currentItem
            const item = replacing ? stack.replace(p.url, p.properties) : stack.push(p.url, p.properties)
            if (!item) {
                reject(new Error("could not open " + name))
                return
            }
            if (replacing)
                settle(previous, undefined)
            pending.push({ item: item, resolve: resolve })
        })
    }

    function push(name, args) {
        return open(name, args, false)
    }

    // Puts the screen in place of the current one, so that back does not return to it.
    function replace(name, args) {
        return open(name, args, true)
    }

    // Whether the screen `item` was pushed and has not been closed since.
    function isOpen(item) {
        return pending.some(entry => entry.item === item)
    }

    // What the current screen hands back when a back action closes it: its `routeResult`
    // when it has one.
    function backResult() {
        const item = stack ? stack.currentItem : null
        return item && item.routeResult !== undefined ? item.routeResult : undefined
    }

    // Closes the current screen, handing `result` back to whoever pushed it.
    function pop(result) {
        if (!stack || stack.depth <= 1)
            return false
        const item = stack.currentItem
        stack.pop()
        settle(item, result)
        return true
    }

    // The first screen, shown without a transition.
    function setRoot(name) {
        const target = route(name)
        const p = name === "OnboardingPage" ? { url: Qt.resolvedUrl(screens.OnboardingPage), properties: {} }
                                            : page(target.screen, "", null)
        stack.clear(StackView.Immediate)
        stack.push(p.url, p.properties, StackView.Immediate)
    }
}
