import QtQuick
import QtQuick.Shapes
import Tonvela

// The home shell's navigation bar: one entry per page (icon over label); the selected
// entry's icon rides in a circle that sits in a notch of the bar's curved top edge and
// slides to the entry tapped.
Item {
    id: bar
    objectName: "curvedNavigationBar"
    property var entries: [] // [{ icon, label }]
    property int currentIndex: 0
    property color color: "white"
    property color iconColor: "black"
    property color edgeColor: Qt.rgba(0.5, 0.5, 0.5, 0.35)
    signal tapped(int index)

    readonly property real slot: entries.length > 0 ? width / entries.length : width
    // The middle of the selected entry; slides when the selection changes.
    property real notchX: slot * (currentIndex + 0.5)
    Behavior on notchX { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }

    readonly property real buttonRadius: 24
    readonly property real notchDepth: 32
    readonly property real notchHalfWidth: 46

    implicitHeight: 75

    Rectangle {
        anchors.fill: parent
        color: bar.color
    }

    // The top edge with its notch, drawn over the bar's own colour.
    Shape {
        anchors.fill: parent
        ShapePath {
            fillColor: bar.color
            strokeColor: bar.edgeColor
            strokeWidth: 1
            startX: 0; startY: 0
            PathLine { x: bar.notchX - bar.notchHalfWidth; y: 0 }
            PathCubic {
                x: bar.notchX; y: bar.notchDepth
                control1X: bar.notchX - bar.notchHalfWidth * 0.45; control1Y: 0
                control2X: bar.notchX - bar.notchHalfWidth * 0.6; control2Y: bar.notchDepth
            }
            PathCubic {
                x: bar.notchX + bar.notchHalfWidth; y: 0
                control1X: bar.notchX + bar.notchHalfWidth * 0.6; control1Y: bar.notchDepth
                control2X: bar.notchX + bar.notchHalfWidth * 0.45; control2Y: 0
            }
            PathLine { x: bar.width; y: 0 }
        }
    }

    // The raised button of the selected entry.
    Rectangle {
        objectName: "navigationButton"
        x: bar.notchX - width / 2
        y: bar.notchDepth - 4 - height
        width: bar.buttonRadius * 2
        height: width
        radius: width / 2
        color: bar.color
        border.color: bar.edgeColor
        MaterialIcon {
            anchors.centerIn: parent
            name: bar.entries.length > 0 ? bar.entries[bar.currentIndex].icon : ""
            color: bar.iconColor
            size: 26
        }
    }

    Row {
        anchors.fill: parent
        Repeater {
            objectName: "navigationEntries"
            model: bar.entries
            delegate: Item {
                id: entry
                required property var modelData
                required property int index
                objectName: "navigationEntry" + index
                width: bar.slot
                height: bar.height

                activeFocusOnTab: true
                function clicked() { bar.tapped(entry.index) }
                TapHandler { onTapped: entry.clicked() }
                FocusRing {}

                MaterialIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 12
                    name: entry.modelData.icon
                    color: bar.iconColor
                    size: 24
                    opacity: entry.index === bar.currentIndex ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: 150 } }
                }
                Text {
                    objectName: "navigationLabel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 40 // under the icon; a second line still ends inside the bar
                    width: parent.width - 4
                    height: 26 // two lines
                    horizontalAlignment: Text.AlignHCenter
                    // A long label takes a second line, and a smaller size where a word
                    // is wider than its entry, rather than losing its end.
                    wrapMode: Text.WordWrap
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 8
                    text: entry.modelData.label
                    color: bar.iconColor
                    font.pixelSize: 10
                    font.bold: entry.index === bar.currentIndex
                }
            }
        }
    }
}
