import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The menu of a media row (MediaPopupMenu), in a file of its own: its types load at the first
// click, not with the lists that hold the rows.
Menu {
    id: menu
    objectName: "mediaMenu"
    property var entries: []
    signal chosen(string entry)
    Material.elevation: 3
    Repeater {
        model: menu.entries
        MenuItem {
            required property string modelData
            objectName: "mediaMenuEntry"
            text: modelData
            height: 48
            onTriggered: menu.chosen(modelData)
        }
    }
}
