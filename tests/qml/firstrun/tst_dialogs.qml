import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

TestCase {
    id: test
    name: "Dialogs"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    function init() {
        window = createTemporaryObject(mainWindow, test)
        tryVerify(() => findChild(window, "navigatorStack").depth === 1, 5000)
    }

    function overlay() {
        return window.Overlay.overlay
    }

    function test_messageDialog() {
        let closed = false
        const longText = "linha\n".repeat(200)
        Alerts.show("Sucesso", longText).then(() => closed = true)
        const dialog = findChild(overlay(), "messageDialog")
        verify(dialog)
        tryCompare(dialog, "opened", true)
        compare(findChild(dialog, "messageDialogTitle").text, "Sucesso")
        verify(dialog.height < window.height) // long messages scroll instead
        mouseClick(window.contentItem, 2, 2) // a tap outside does not close it
        wait(50)
        verify(dialog.visible)
        mouseClick(findChild(dialog, "messageDialogOk"))
        tryVerify(() => closed)
    }

    function test_progressDialog() {
        const dialog = Alerts.showProgressDialog("Processando ... Por favor aguarde...")
        verify(dialog)
        tryCompare(dialog, "opened", true)
        compare(findChild(dialog, "progressDialogText").text, "Processando ... Por favor aguarde...")
        keyClick(Qt.Key_Escape)
        verify(dialog.visible) // only its caller closes it
        Alerts.closeProgressDialog(dialog)
        tryVerify(() => findChild(overlay(), "progressDialog") === null)
    }

    function test_errorAlertClosesOnATapOutside() {
        let closed = false
        Alerts.showCupertinoAlert("Sem conexão").then(() => closed = true)
        const alert = findChild(overlay(), "cupertinoAlert")
        verify(alert)
        tryCompare(alert, "opened", true)
        compare(findChild(alert, "cupertinoAlertTitle").text, "Error")
        compare(findChild(alert, "cupertinoAlertText").text, "Sem conexão")
        mouseClick(window.contentItem, 5, 5)
        tryVerify(() => closed)
    }

    function test_noticeVanishesByItself() {
        Notices.show("Fonte Minima alcançada", 100)
        const notice = findChild(overlay(), "noticeBar")
        verify(notice)
        compare(notice.text, "Fonte Minima alcançada")
        tryVerify(() => findChild(overlay(), "noticeBar") === null, 3000)
    }
}
