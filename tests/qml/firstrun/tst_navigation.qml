import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

TestCase {
    id: test
    name: "Navigation"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    function init() {
        window = createTemporaryObject(mainWindow, test)
        tryVerify(() => stack().depth === 1, 5000)
    }

    function stack() {
        return findChild(window, "navigatorStack")
    }

    function test_routeTable_data() {
        return [
            { tag: "unknown name", route: "/nowhere", screen: "homePage" },
            { tag: "aboutapp", route: "aboutapp", screen: "moreScreen" },
            { tag: "aboutapp with a slash", route: "/aboutapp", screen: "homePage" },
            { tag: "case counts", route: "/Login", screen: "homePage" },
            { tag: "login", route: "/login", screen: "loginScreen" },
            { tag: "register", route: "/register", screen: "registerScreen" }
        ]
    }

    function test_routeTable(data) {
        Navigator.push(data.route)
        tryCompare(stack(), "depth", 2)
        tryCompare(stack().currentItem, "objectName", data.screen)
    }

    // Every route opens a screen of its own.
    function test_everyRouteHasItsScreen() {
        for (const route in Navigator.routes)
            verify(Navigator.screens[Navigator.routes[route].screen] !== undefined, route)
    }

    function test_resultIsHandedBack() {
        let result = null
        Navigator.push("/comments", { item: { id: 7 }, count: 3 }).then(value => result = value)
        tryCompare(stack(), "depth", 2)
        compare(stack().currentItem.routeArguments.count, 3)
        verify(Navigator.pop(5))
        tryCompare(stack(), "depth", 1)
        tryVerify(() => result === 5)
    }

    function test_argumentRecordsAreRequired_data() {
        return [
            { tag: "screen route without one", route: "/categoriesmedia", args: undefined, opens: false },
            { tag: "comments without a count", route: "/comments", args: { item: {} }, opens: false },
            { tag: "screen route with one", route: "/downloader", args: { item: null }, opens: true },
            { tag: "route without argument", route: "/search", args: undefined, opens: true }
        ]
    }

    function test_argumentRecordsAreRequired(data) {
        let refused = false
        Navigator.push(data.route, data.args).catch(() => refused = true)
        if (data.opens) {
            tryCompare(stack(), "depth", 2)
        } else {
            tryVerify(() => refused)
            compare(stack().depth, 1)
        }
    }

    function test_backKeepsTheFirstScreen() {
        verify(!Navigator.pop(undefined))
        compare(stack().depth, 1)
    }

    function test_themeChangeKeepsTheOpenScreens() {
        Navigator.push("/search")
        tryCompare(stack(), "depth", 2)
        const screen = stack().currentItem
        AppStateNotifier.selectTheme(AppTheme.Dark)
        verify(AppThemeData.dark)
        wait(50)
        verify(window.color !== Qt.color("#303030")) // still fading
        tryCompare(window, "color", Qt.color("#303030"), 1000)
        compare(stack().depth, 2)
        compare(stack().currentItem, screen)
        AppStateNotifier.selectTheme(AppTheme.White)
        tryCompare(window, "color", Qt.color("#ffffff"), 1000)
        tryVerify(() => TestSupport.storedPreference("theme_preference") === 0, 5000)
    }
}
