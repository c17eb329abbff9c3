import QtQuick
import QtQuick.Controls
import Tonvela

// A Material alert: title, scrolling message, "Ok". A tap outside does not close it.
Dialog {
    id: dialog
    objectName: "messageDialog"
    property string message

    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 80 : 320, 560)

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

    header: Label {
        objectName: "messageDialogTitle"
        text: dialog.title
        textFormat: Text.PlainText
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
            objectName: "messageDialogText"
            width: dialog.availableWidth
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "messageDialogOk"
            text: "Ok"
            font.capitalization: Font.MixedCase
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
