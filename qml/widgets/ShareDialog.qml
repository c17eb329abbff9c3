import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// Sharing an item: its share text, to copy or to send by e-mail.
Dialog {
    id: dialog
    objectName: "shareDialog"
    property var media: null
    readonly property string shareText: media ? ShareFile.text(media) : ""
    readonly property string shareSubject: media ? ShareFile.subject(media) : ""

    title: "Compartilhar"
    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 40 : 320, 420)

    contentItem: Label {
        objectName: "shareText"
        text: dialog.shareText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            objectName: "shareCopy"
            text: "Copiar"
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: {
                ShareFile.copyToClipboard(dialog.shareText)
                Notices.show("Texto copiado")
                dialog.close()
            }
        }
        Button {
            objectName: "shareEmail"
            text: "Enviar por e-mail"
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: {
                if (!ShareFile.sendByEmail(dialog.shareSubject, dialog.shareText))
                    Notices.show("Nenhum programa de e-mail encontrado")
                dialog.close()
            }
        }
    }
}
