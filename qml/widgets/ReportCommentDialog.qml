import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// Asks why an entry is reported: one of the fixed reasons, the first chosen to begin with.
// "Ok" closes it and then hands the entry and the reason on; a tap outside does not close it.
Dialog {
    id: dialog
    objectName: "reportCommentDialog"
    property var entryId
    property int index: -1
    readonly property var reasons: Strings.reportCommentsList
    property int selected: 0
    signal report(var entryId, int index, string reason)

    title: "Opções de relatório"
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 320, 480)

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle {
        radius: 20
        color: AppThemeData.pageBackground
    }
    // Without backgrounds of their own, which would square the corners.
    header: Label {
        objectName: "reportTitle"
        text: dialog.title
        textFormat: Text.PlainText
        padding: 24
        bottomPadding: 8
        font.pixelSize: 20
        font.bold: true
        color: AppThemeData.dialogTitle
    }

    contentItem: Column {
        spacing: 4
        Rectangle {
            width: parent.width
            height: 1
            color: AppThemeData.divider
        }
        ScrollView {
            width: parent.width
            height: Math.min(choices.implicitHeight, dialog.parent ? dialog.parent.height * 0.4 : 240)
            clip: true
            Column {
                id: choices
                objectName: "reportReasons"
                width: dialog.availableWidth
                Repeater {
                    model: dialog.reasons
                    RadioButton {
                        required property string modelData
                        required property int index
                        objectName: "reportReason" + index
                        width: choices.width
                        text: modelData
                        checked: dialog.selected === index
                        onClicked: dialog.selected = index
                        contentItem: Text {
                            leftPadding: parent.indicator.width + parent.spacing
                            text: parent.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: 15
                            color: AppThemeData.foreground
                        }
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        background: null
        Button {
            objectName: "reportCancel"
            text: "Cancelar"
            font.capitalization: Font.MixedCase
            flat: true
            Material.foreground: Material.accent
            onClicked: dialog.close()
        }
        Button {
            objectName: "reportOk"
            text: "Ok"
            font.capitalization: Font.MixedCase
            flat: true
            Material.foreground: Material.accent
            onClicked: {
                dialog.close()
                dialog.report(dialog.entryId, dialog.index, dialog.reasons[dialog.selected])
            }
        }
    }
}
