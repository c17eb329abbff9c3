import QtQuick

// The loading view of a list: grey rows (a square and three bars, the last one short) under
// a highlight that sweeps across them again and again.
Item {
    id: skeleton
    objectName: "skeletonList"
    property int rows: 12
    readonly property color base: "#E0E0E0"
    readonly property color highlight: "#F5F5F5"
    readonly property real band: 160
    property real sweep: -band

    NumberAnimation on sweep {
        from: -skeleton.band
        to: skeleton.width + skeleton.band
        duration: 1500
        loops: Animation.Infinite
        running: skeleton.visible
    }

    // One grey shape; `offset` is its distance from the skeleton's left edge, so that the
    // highlight crosses all shapes as one band.
    component Block: Rectangle {
        id: block
        property real offset
        color: skeleton.base
        clip: true
        Rectangle {
            x: skeleton.sweep - block.offset - width / 2
            width: skeleton.band
            height: block.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: skeleton.base }
                GradientStop { position: 0.5; color: skeleton.highlight }
                GradientStop { position: 1; color: skeleton.base }
            }
        }
    }

    Column {
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 16
        Repeater {
            model: skeleton.rows
            Row {
                width: parent.width
                spacing: 16
                Block { offset: 16; width: 48; height: 48 }
                Column {
                    width: parent.width - 64
                    spacing: 8
                    Block { offset: 80; width: parent.width; height: 8 }
                    Block { offset: 80; width: parent.width; height: 8 }
                    Block { offset: 80; width: 40; height: 8 }
                }
            }
        }
    }
}
