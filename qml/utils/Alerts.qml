pragma Singleton
import QtQuick

// The program's modal dialogs, shown over the main window.
QtObject {
    property Item host: null // the main window's overlay
    // A question of confirm() is on screen (false again as soon as it closes).
    property bool confirming: false

    // Each dialog is loaded on its first use, so that start-up does not pay for them; by
    // address, because a singleton of this module must not import the module itself.
    property var components: ({})
    function dialogComponent(file) {
        if (!components[file])
            components[file] = Qt.createComponent(Qt.resolvedUrl("../widgets/" + file))
        return components[file]
    }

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
        return whenClosed(openDialog(dialogComponent("MessageDialog.qml"), { title: title, message: message }))
    }

    // Stays open until closeProgressDialog(); null when it could not be shown (the work goes on).
    function showProgressDialog(text) {
        return openDialog(dialogComponent("ProgressDialog.qml"), { text: text })
    }

    function closeProgressDialog(dialog) {
        if (dialog)
            dialog.close()
    }

    // An iOS-style "Error" alert; a tap outside closes it too.
    function showCupertinoAlert(message) {
        return whenClosed(openDialog(dialogComponent("CupertinoAlert.qml"), { message: message }))
    }

    // A Material question with "Cancelar" and "Ok"; the promise gives true for "Ok".
    function confirm(title, message) {
        const dialog = openDialog(dialogComponent("ConfirmDialog.qml"), { title: title, message: message })
        if (!dialog)
            return Promise.resolve(false)
        confirming = true
        return new Promise(resolve => dialog.closed.connect(() => {
            confirming = false
            resolve(dialog.confirmed)
        }))
    }

    // An iOS-style question with the given actions (and a message, when given); the promise
    // gives the action tapped, or "" when the alert was closed otherwise.
    function cupertinoChoice(title, actions, message) {
        const dialog = openDialog(dialogComponent("CupertinoAlert.qml"),
                                  { title: title, actions: actions, message: message || "" })
        return new Promise(resolve => dialog ? dialog.closed.connect(() => resolve(dialog.choice)) : resolve(""))
    }
}
