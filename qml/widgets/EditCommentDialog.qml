import QtQuick
import QtQuick.Controls
import Tonvela

// Changes the text of one's own comment or reply. "Salvar" hands the text on unless the field
// is empty; a tap outside does not close it.
Dialog {
    id: dialog
    objectName: "editCommentDialog"
    property alias text: field.text
    signal saved(string text)

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 320, 560)

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

    contentItem: ScrollView {
        implicitHeight: Math.min(field.implicitHeight, dialog.parent ? dialog.parent.height * 0.4 : 240)
        TextArea {
            id: field
            objectName: "editCommentField"
            wrapMode: TextArea.Wrap
            textFormat: TextEdit.PlainText
            Component.onCompleted: forceActiveFocus()
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "editCommentCancel"
            text: "Cancelar"
            font.capitalization: Font.MixedCase
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "editCommentSave"
            text: "Salvar"
            font.capitalization: Font.MixedCase
            flat: true
            onClicked: {
                if (field.text === "")
                    return
                const text = field.text
                dialog.close()
                dialog.saved(text)
            }
        }
    }
}
