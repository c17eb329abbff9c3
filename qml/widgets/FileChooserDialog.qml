import QtCore
import QtQuick
import QtQuick.Controls
import Qt.labs.folderlistmodel
import Tonvela

// FileChooser's dialog: the folders and the files the filter lets through, from the documents
// folder. Saving takes a name, offered first, and asks before an existing file is replaced;
// opening takes one of the files listed (a double tap opens it).
Dialog {
    id: dialog
    objectName: "fileChooserDialog"
    property bool saving: false
    property string suffix: ""
    readonly property string fileName: saving ? nameField.text.trim() : picked
    property string picked: ""
    // The name to save as, while the disk says whether it is taken.
    property string checking: ""
    readonly property bool nameUsable: fileName.length > 0 && !fileName.includes("/") && fileName !== "."
                                       && fileName !== ".."
    readonly property url documents: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
    // The folder shown, as a file: address without a closing slash ("file:///" for the root).
    property string folder: documents.toString()
    readonly property string parentFolder: {
        if (folder === "file:///")
            return ""
        const parent = folder.replace(/\/[^/]*$/, "")
        return parent === "file://" ? "file:///" : parent
    }
    signal chosen(url file)

    // `nameFilter` is "Description (*.ext)": the files listed end in .ext, and a name saved
    // without it gets it.
    function ask(save, title, suggestedName, nameFilter) {
        const glob = /\(\*(\.[^)\s]+)\)/.exec(nameFilter)
        dialog.title = title
        saving = save
        suffix = glob ? glob[1] : ""
        folders.nameFilters = glob ? ["*" + suffix] : []
        picked = ""
        checking = ""
        nameField.text = suggestedName
        goTo(documents)
        open()
        if (save) {
            nameField.forceActiveFocus()
            nameField.select(0, suffix && suggestedName.endsWith(suffix) ? suggestedName.length - suffix.length
                                                                          : suggestedName.length)
        }
    }

    function goTo(address) {
        folder = address.toString().replace(/([^/])\/$/, "$1")
        picked = ""
        list.positionViewAtBeginning()
    }

    function fileUrl(name) {
        return folder.replace(/\/$/, "") + "/" + encodeURIComponent(name)
    }

    // The chosen file, with the filter's suffix when a name to save lacks it; an existing
    // one (listed or not: hidden, or made since the folder was listed) is replaced only once
    // the user says so.
    function finish() {
        if (!nameUsable)
            return
        let name = fileName
        if (saving && suffix && !name.toLowerCase().endsWith(suffix.toLowerCase()))
            name += suffix
        const file = fileUrl(name)
        if (saving) {
            checking = name
            probe.ask(file)
            return
        }
        close()
        chosen(file)
    }

    onClosed: checking = ""

    FileProbe {
        id: probe
        onAnswered: (file, exists) => {
            const name = dialog.checking
            if (name === "")
                return // asked before the dialog was closed
            dialog.checking = ""
            if (exists) {
                replaceQuestion.message = "Já existe um arquivo chamado \"" + name + "\" nesta pasta. Substituí-lo?"
                replaceQuestion.file = file
                replaceQuestion.open()
                return
            }
            dialog.close()
            dialog.chosen(file)
        }
    }

    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 480, 560)
    height: Math.min(parent ? parent.height - 48 : 520, 560)
    padding: 0
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

    header: Column {
        padding: 24
        bottomPadding: 8
        spacing: 8
        Label {
            width: dialog.width - 48
            text: dialog.title
            textFormat: Text.PlainText
            color: AppThemeData.dialogTitle
            font.pixelSize: 22
            elide: Text.ElideRight
        }
        Row {
            width: dialog.width - 48
            spacing: 4
            ToolButton {
                objectName: "fileChooserUp"
                enabled: dialog.parentFolder !== ""
                contentItem: MaterialIcon {
                    name: "arrow_upward"
                    color: AppThemeData.foreground
                    opacity: parent.enabled ? 1 : 0.3
                }
                onClicked: dialog.goTo(dialog.parentFolder)
            }
            Label {
                objectName: "fileChooserFolder"
                width: parent.width - 52
                anchors.verticalCenter: parent.verticalCenter
                text: decodeURIComponent(dialog.folder.replace(/^file:\/\//, ""))
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                opacity: 0.7
            }
        }
    }

    contentItem: ListView {
        id: list
        objectName: "fileChooserList"
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: FolderListModel {
            id: folders
            folder: dialog.folder
            showDirsFirst: true
            sortCaseSensitive: false
        }
        delegate: ItemDelegate {
            id: entry
            required property string fileName
            required property url fileUrl
            required property bool fileIsDir
            objectName: "fileChooserEntry"
            width: ListView.view.width
            leftPadding: 24
            highlighted: !fileIsDir && !dialog.saving && dialog.picked === fileName
            contentItem: Row {
                spacing: 16
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: entry.fileIsDir ? "folder" : "description"
                    color: entry.fileIsDir ? MyColors.primary : AppThemeData.foreground
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    width: entry.availableWidth - 40
                    text: entry.fileName
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                }
            }
            onClicked: {
                if (fileIsDir)
                    dialog.goTo(fileUrl)
                else if (dialog.saving)
                    nameField.text = fileName
                else
                    dialog.picked = fileName
            }
            onDoubleClicked: {
                if (!fileIsDir && !dialog.saving)
                    dialog.finish()
            }
        }
        // The model reads a folder in the background: a folder is called empty only once it
        // has been read.
        Label {
            objectName: "fileChooserEmpty"
            anchors.centerIn: parent
            visible: list.count === 0 && folders.status === FolderListModel.Ready
            text: "Nenhum arquivo nesta pasta"
            opacity: 0.7
        }
    }

    footer: Column {
        padding: 24
        topPadding: 8
        bottomPadding: 8
        TextField {
            id: nameField
            objectName: "fileChooserName"
            visible: dialog.saving
            width: dialog.width - 48
            placeholderText: "Nome do arquivo"
            selectByMouse: true
            onAccepted: dialog.finish()
        }
        DialogButtonBox {
            width: dialog.width - 48
            padding: 0
            alignment: Qt.AlignRight
            Button {
                objectName: "fileChooserCancel"
                text: "Cancelar"
                font.capitalization: Font.MixedCase
                flat: true
                onClicked: dialog.close()
            }
            Button {
                objectName: "fileChooserAccept"
                text: dialog.saving ? "Salvar" : "Abrir"
                font.capitalization: Font.MixedCase
                flat: true
                enabled: dialog.nameUsable
                onClicked: dialog.finish()
            }
        }
    }

    ConfirmDialog {
        id: replaceQuestion
        property url file
        parent: Overlay.overlay
        title: "Substituir arquivo?"
        onAccepted: {
            dialog.close()
            dialog.chosen(file)
        }
    }
}
