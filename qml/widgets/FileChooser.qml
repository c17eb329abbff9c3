import QtQuick

// Picking a file to write or to read, in a dialog inside the window, without blocking (the
// answer comes with chosen()). The dialog is loaded the first time a file is asked for.
// `answer`, when set, is taken instead of asking (for tests and scripts).
Item {
    id: chooser
    property url answer
    signal chosen(url file)

    // A new file, offered as `suggestedName` in the documents folder.
    function chooseToSave(title, suggestedName, nameFilter) {
        ask(true, title, suggestedName, nameFilter)
    }
    // An existing file.
    function chooseToOpen(title, nameFilter) {
        ask(false, title, "", nameFilter)
    }

    function ask(save, title, suggestedName, nameFilter) {
        if (answer.toString() !== "") {
            const file = answer
            Qt.callLater(() => chooser.chosen(file))
            return
        }
        dialog.active = true
        dialog.item.ask(save, title, suggestedName, nameFilter)
    }

    Loader {
        id: dialog
        active: false
        source: "FileChooserDialog.qml"
    }
    Connections {
        target: dialog.item
        function onChosen(file) {
            chooser.chosen(file)
        }
    }
}
