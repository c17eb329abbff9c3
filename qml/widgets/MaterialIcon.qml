import QtQuick

// A Material Design icon, drawn from the Material Icons font by the icon's name.
Text {
    property string name
    property int size: 24

    text: name
    font.family: "Material Icons"
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
