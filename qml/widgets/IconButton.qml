import QtQuick

// A light icon button for bars: the icon, a round highlight while pressed, clicked() on tap
// (or Enter when it has the keyboard focus).
Item {
    id: button
    property string icon
    property color color: "white"
    property int size: 24
    signal clicked()

    implicitWidth: 48
    implicitHeight: 48
    activeFocusOnTab: true

    Rectangle {
        anchors.centerIn: parent
        width: 40
        height: 40
        radius: 20
        color: Qt.rgba(button.color.r, button.color.g, button.color.b, 0.2)
        visible: tap.pressed
    }
    MaterialIcon {
        anchors.centerIn: parent
        name: button.icon
        size: button.size
        color: button.color
    }
    TapHandler {
        id: tap
        onTapped: button.clicked()
    }
    FocusRing { radius: 24 }
}
