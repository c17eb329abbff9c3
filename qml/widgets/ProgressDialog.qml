import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// A modal spinner with a bold text; closed by whoever opened it.
Dialog {
    id: dialog
    objectName: "progressDialog"
    property string text

    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 80 : 320, 560)

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

    contentItem: RowLayout {
        spacing: 15
        BusyIndicator {
            running: dialog.visible
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
        }
        Label {
            objectName: "progressDialogText"
            text: dialog.text
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 16
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
