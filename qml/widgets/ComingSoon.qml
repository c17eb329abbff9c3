import QtQuick
import QtQuick.Controls
import Tonvela

// Where a feature of a later version will be: its name and, in plain words, what is coming.
Item {
    id: soon
    property string title
    property string text

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "construction"
            size: 48
            color: AppThemeData.secondaryText
        }
        Label {
            objectName: "comingSoonTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: soon.title
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.bold: true
        }
        Label {
            objectName: "placeholderText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: soon.text
            textFormat: Text.PlainText
            color: AppThemeData.secondaryText
        }
    }
}
