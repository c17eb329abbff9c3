import QtQuick
import QtQuick.Controls.Material
import Tonvela

// A playlist's picture: the cover of its first item, or, for an empty playlist, a music note
// in one of eighteen Material colours, drawn anew each time the picture is made.
Item {
    id: picture
    property string cover: ""
    property int noteSize: 30
    property real radius: 0
    // What lies behind the note of an empty playlist.
    property color noteBackground: "transparent"

    readonly property var noteColours: [
        Material.Red, Material.Pink, Material.Purple, Material.DeepPurple, Material.Indigo, Material.Blue,
        Material.LightBlue, Material.Cyan, Material.Teal, Material.Green, Material.LightGreen, Material.Lime,
        Material.Yellow, Material.Amber, Material.Orange, Material.DeepOrange, Material.Brown, Material.BlueGrey
    ]
    readonly property color noteColour: Material.color(noteColours[Math.floor(Math.random() * noteColours.length)])

    CoverImage {
        anchors.fill: parent
        visible: picture.cover !== ""
        source: picture.cover
        radius: picture.radius
    }
    Rectangle {
        objectName: "playlistNoCover"
        anchors.fill: parent
        visible: picture.cover === ""
        radius: picture.radius
        color: picture.noteBackground
        MaterialIcon {
            objectName: "playlistNote"
            anchors.centerIn: parent
            name: "music_note"
            size: picture.noteSize
            color: picture.noteColour
        }
    }
}
