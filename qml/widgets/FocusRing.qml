import QtQuick
import Tonvela

// The ring around the item that has the keyboard focus (Tab moves it, Enter activates the
// item). Put it inside the item, which sets activeFocusOnTab and has a clicked() function.
Rectangle {
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -2
    radius: 6
    z: 100
    color: "transparent"
    border.width: 2
    border.color: MyColors.primary
    visible: parent && parent.activeFocus
}
