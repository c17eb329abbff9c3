import QtQuick
import QtQuick.Controls
import Tonvela

// A Material question: title, text, "Cancelar" and "Ok". A tap outside counts as "Cancelar".
Dialog {
    id: dialog
    objectName: "confirmDialog"
    property string message
    property bool confirmed: false

    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 80 : 320, 560)

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

    onAccepted: confirmed = true

    // The title is part of the content: as the dialog's header, its wrapping was laid out
    // again while the dialog took its height, which fed back into that height.
    header: null
    contentItem: Column {
        spacing: 20
        Label {
            objectName: "confirmDialogTitle"
            width: parent.width
            text: dialog.title
            textFormat: Text.PlainText
            visible: text.length > 0
            color: AppThemeData.dialogTitle
            font.pixelSize: 22
            wrapMode: Text.Wrap
        }
        ScrollView {
            width: parent.width
            height: Math.min(messageText.implicitHeight, dialog.parent ? dialog.parent.height * 0.6 : 400)
            clip: true
            Label {
                id: messageText
                objectName: "confirmDialogText"
                width: dialog.availableWidth
                text: dialog.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "confirmDialogCancel"
            text: "Cancelar"
            font.capitalization: Font.MixedCase
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "confirmDialogOk"
            text: "Ok"
            font.capitalization: Font.MixedCase
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
