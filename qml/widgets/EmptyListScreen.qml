import QtQuick
import Tonvela

// A page-wide message for a list that has nothing to show.
Item {
    property alias message: label.text

    Text {
        id: label
        textFormat: Text.PlainText
        objectName: "emptyListMessage"
        anchors.fill: parent
        anchors.margins: 15
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        font: TextStyles.medium
        color: MyColors.primary
    }
}
