import QtQuick
import Tonvela

// The view of a list that failed to load: title, message and a "Repetir" button. A tap on
// the button or anywhere on the column runs `retry`.
Item {
    id: screen
    property string title
    property string message
    property var retry: null

    function runRetry() {
        if (typeof retry === "function")
            retry()
    }

    Column {
        id: column
        objectName: "noitemColumn"
        anchors.centerIn: parent
        width: parent.width

        TapHandler { onTapped: screen.runRetry() } // the button and the texts alike

        Text {
            objectName: "noitemTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: screen.title
            textFormat: Text.PlainText
            font.family: TextStyles.headline.family
            font.pixelSize: TextStyles.headline.pixelSize > 0 ? TextStyles.headline.pixelSize : 24
            font.bold: true
            color: MyColors.primary
        }
        Item { width: 1; height: 10 }
        Text {
            objectName: "noitemMessage"
            x: 15
            width: parent.width - 30
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: screen.message
            textFormat: Text.PlainText
            font: TextStyles.medium
            color: MyColors.primary
        }
        Item { width: 1; height: 25 }
        Rectangle {
            objectName: "noitemRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 180
            height: 40
            radius: 20
            color: MyColors.primary
            Text {
                anchors.centerIn: parent
                text: "Repetir"
                color: "white"
                font: TextStyles.medium
            }
            // Tapped through the column's handler.
        }
    }
}
