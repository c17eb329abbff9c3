pragma Singleton
import QtQuick

// The program's three modal dialogs, shown over the main window.
QtObject {
    property Item host: null // the main window's overlay

    // Loaded by address: a singleton of this module must not import the module itself.
    property Component messageDialog: Qt.createComponent(Qt.resolvedUrl("../widgets/MessageDialog.qml"))
    property Component progressDialog: Qt.createComponent(Qt.resolvedUrl("../widgets/ProgressDialog.qml"))
    property Component cupertinoAlert: Qt.createComponent(Qt.resolvedUrl("../widgets/CupertinoAlert.qml"))
    property Component confirmDialog: Qt.createComponent(Qt.resolvedUrl("../widgets/ConfirmDialog.qml"))

    function openDialog(component, properties) {
        if (!host) {
            console.warn("no window to show a dialog on")
            return null
        }
        const dialog = component.createObject(host, properties)
        if (!dialog) {
            console.warn("could not create a dialog:", component.errorString())
            return null
        }
        dialog.closed.connect(() => dialog.destroy())
        dialog.open()
        return dialog
    }

    function whenClosed(dialog) {
        return new Promise(resolve => dialog ? dialog.closed.connect(resolve) : resolve())
    }

    // A message with an "Ok" button; the promise settles when it is closed.
    function show(title, message) {
        return whenClosed(openDialog(messageDialog, { title: title, message: message }))
    }

    // Stays open until closeProgressDialog(); null when it could not be shown (the work goes on).
    function showProgressDialog(text) {
        return openDialog(progressDialog, { text: text })
    }

    function closeProgressDialog(dialog) {
        if (dialog)
            dialog.close()
    }

    // An iOS-style "Error" alert; a tap outside closes it too.
    function showCupertinoAlert(message) {
        return whenClosed(openDialog(cupertinoAlert, { message: message }))
    }

    // A Material question with "Cancelar" and "Ok"; the promise gives true for "Ok".
    function confirm(title, message) {
        const dialog = openDialog(confirmDialog, { title: title, message: message })
        return new Promise(resolve => dialog ? dialog.closed.connect(() => resolve(dialog.confirmed)) : resolve(false))
    }

    // An iOS-style question with the given actions; the promise gives the action tapped,
    // or "" when the alert was closed otherwise.
    function cupertinoChoice(title, actions) {
        const dialog = openDialog(cupertinoAlert, { title: title, actions: actions })
        return new Promise(resolve => dialog ? dialog.closed.connect(() => resolve(dialog.choice)) : resolve(""))
    }
}
