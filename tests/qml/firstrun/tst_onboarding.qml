import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// A first start: no preferences stored.
TestCase {
    id: test
    name: "Onboarding"
    when: windowShown
    width: 420
    height: 860

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")

    function startProgram() {
        TestSupport.removePreference("user_seen_onboarding_page")
        const window = createTemporaryObject(mainWindow, test)
        verify(window)
        tryVerify(() => findChild(window, "onboardingPage") !== null, 5000)
        return window
    }

    // Something on page `index` (0-based) of the onboarding.
    function onPage(window, index, objectName) {
        return findChild(findChild(window, "onboardingPages").itemAt(index), objectName)
    }

    function dot(window, index) {
        return findChild(window, "onboardingDots").itemAt(index)
    }

    function currentScreen(window) {
        return findChild(window, "navigatorStack").currentItem
    }

    function test_firstStartShowsOnboardingInTheLightTheme() {
        const window = startProgram()
        compare(AppThemeData.dark, false)
        compare(currentScreen(window).objectName, "onboardingPage")
        compare(findChild(window, "onboardingDots").count, 4)
        compare(dot(window, 0).color, MyColors.primary)
        compare(dot(window, 1).color, Qt.color("#ffffff"))
        compare(onPage(window, 0, "onboardingTitle").text, "Bem Vindo ao Tonvela")
        compare(onPage(window, 3, "onboardingTitle").text, "Iniciar")
        verify(onPage(window, 1, "onboardingHint").text.indexOf("tom.  Com") > 0)
    }

    // The page in the middle of the view once the slide has come to rest.
    function settledPage(window) {
        const pages = findChild(window, "onboardingPages")
        const view = pages.contentItem
        const slide = findChild(window, "onboardingSlide")
        tryVerify(() => !slide.running && !view.moving
                  && Math.abs(view.contentX - pages.currentIndex * pages.width) < 0.5,
                  5000, "the pages come to rest")
        return view.itemAt(view.contentX + pages.width / 2, pages.height / 2)
    }

    function test_nextWalksThePagesThenOpensHome() {
        const window = startProgram()
        const next = findChild(window, "onboardingNext")
        const page = currentScreen(window)
        const titles = Onboarder.getOnboardingItems().map(item => item.title)
        for (let i = 1; i < titles.length; ++i) {
            mouseClick(next)
            const shown = settledPage(window)
            compare(findChild(window, "onboardingPages").currentIndex, i, "one click moves one page")
            compare(page.currentPage, i)
            compare(findChild(shown, "onboardingTitle").text, titles[i])
            compare(dot(window, i).color, MyColors.primary)
            compare(page.isLastPage, i === titles.length - 1)
            compare(TestSupport.storedPreference("user_seen_onboarding_page"), undefined)
        }
        mouseClick(next)
        tryCompare(currentScreen(window), "objectName", "homePage")
        tryVerify(() => TestSupport.storedPreference("user_seen_onboarding_page") === true, 5000)
        compare(findChild(window, "navigatorStack").depth, 1) // back does not return to it
    }

    function test_closeOpensHome() {
        const window = startProgram()
        mouseClick(findChild(window, "onboardingClose"))
        tryCompare(currentScreen(window), "objectName", "homePage")
        tryVerify(() => TestSupport.storedPreference("user_seen_onboarding_page") === true, 5000)
        compare(findChild(window, "navigatorStack").depth, 1)
    }

    function test_createAccountOnTheLastPageOnly() {
        const window = startProgram()
        const page = currentScreen(window)
        const buttons = []
        for (let i = 0; i < 4; ++i) {
            const button = onPage(window, i, "createAccountButton")
            compare(button.visible, i === 3, "page " + (i + 1))
            buttons.push(button)
        }
        const pages = findChild(window, "onboardingPages")
        pages.currentIndex = 3
        tryCompare(page, "currentPage", 3)
        tryCompare(pages.contentItem, "contentX", 3 * pages.width) // the swipe has settled
        mouseClick(buttons[3])
        tryCompare(currentScreen(window), "objectName", "onboarderLoginScreen")
        tryVerify(() => TestSupport.storedPreference("user_seen_onboarding_page") === true, 5000)
        compare(findChild(window, "navigatorStack").depth, 1)
    }

    function test_columnWidthFollowsTheWindow_data() {
        return [
            { tag: "narrow", width: 600, column: 560 },
            { tag: "wide", width: 1400, column: 1000 }
        ]
    }

    function test_columnWidthFollowsTheWindow(data) {
        const window = startProgram()
        window.width = data.width
        tryCompare(onPage(window, 0, "onboardingColumn"), "width", data.column)
    }
}
