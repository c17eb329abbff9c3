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

    header: Label {
        objectName: "confirmDialogTitle"
        text: dialog.title
        visible: text.length > 0
        color: AppThemeData.dialogTitle
        font.pixelSize: 22
        wrapMode: Text.Wrap
        padding: 24
        bottomPadding: 0
    }

    contentItem: ScrollView {
        implicitHeight: Math.min(messageText.implicitHeight, dialog.parent ? dialog.parent.height * 0.6 : 400)
        clip: true
        Label {
            id: messageText
            objectName: "confirmDialogText"
            width: dialog.availableWidth
            text: dialog.message
            wrapMode: Text.Wrap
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
