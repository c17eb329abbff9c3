import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// A later start: the onboarding was seen and the dark theme chosen.
TestCase {
    id: test
    name: "Returning"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property Component busyScreen: Qt.createComponent("qrc:/Tonvela/screens/BusyScreen.qml")

    function test_startsOnHomeInTheDarkTheme() {
        const window = createTemporaryObject(mainWindow, test)
        const stack = findChild(window, "navigatorStack")
        tryCompare(stack, "depth", 1, 5000)
        compare(stack.currentItem.objectName, "homePage")
        compare(AppStateNotifier.themeIndex, 1)
        verify(AppThemeData.dark)
        tryCompare(window, "color", Qt.color("#303030"))
    }

    function test_busyScreenTexts() {
        const screen = createTemporaryObject(busyScreen, test)
        compare(findChild(screen, "busyTitle").text, "Tonvela")
        compare(findChild(screen, "busyText").text, "Processando ... Por favor aguarde...")
    }
}
