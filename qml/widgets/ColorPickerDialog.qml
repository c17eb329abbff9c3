import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// A colour chooser titled "ColorPicker": a colour wheel with a brightness slider, or a
// palette of primary colours. Closing it hands back the colour shown, the starting one when
// nothing was chosen.
Dialog {
    id: dialog
    objectName: "colorPicker"
    title: "ColorPicker"
    property bool wheel: true
    property color startColor: "#ffffff"
    property color color: startColor
    signal colorChosen(color color)

    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 40 : 320, 360)
    onOpened: color = startColor
    onClosed: colorChosen(color)

    readonly property var primaries: ["#f44336", "#e91e63", "#9c27b0", "#673ab7", "#3f51b5", "#2196f3",
        "#03a9f4", "#00bcd4", "#009688", "#4caf50", "#8bc34a", "#cddc39", "#ffeb3b", "#ffc107", "#ff9800",
        "#ff5722", "#795548", "#9e9e9e", "#607d8b", "#000000"]

    contentItem: Column {
        spacing: 12

        Item {
            visible: dialog.wheel
            width: parent.width
            height: Math.min(parent.width, 240)

            Canvas {
                id: wheelCanvas
                objectName: "colorWheel"
                width: Math.min(parent.width, parent.height)
                height: width
                anchors.horizontalCenter: parent.horizontalCenter
                onPaint: {
                    const ctx = getContext("2d")
                    const r = width / 2
                    ctx.reset()
                    const hues = ctx.createConicalGradient(r, r, 0)
                    for (let i = 0; i <= 6; ++i)
                        hues.addColorStop(i / 6, Qt.hsva(i / 6, 1, 1, 1))
                    ctx.beginPath()
                    ctx.arc(r, r, r, 0, 2 * Math.PI)
                    ctx.fillStyle = hues
                    ctx.fill()
                    const white = ctx.createRadialGradient(r, r, 0, r, r, r)
                    white.addColorStop(0, "#ffffffff")
                    white.addColorStop(1, "#00ffffff")
                    ctx.fillStyle = white
                    ctx.fill()
                }
                function pick(x, y) {
                    const r = width / 2
                    const dx = x - r, dy = r - y
                    const saturation = Math.min(1, Math.sqrt(dx * dx + dy * dy) / r)
                    let hue = Math.atan2(dy, dx) / (2 * Math.PI)
                    if (hue < 0)
                        hue += 1
                    dialog.color = Qt.hsva(hue, saturation, brightness.value, 1)
                }
                MouseArea {
                    anchors.fill: parent
                    onPressed: mouse => wheelCanvas.pick(mouse.x, mouse.y)
                    onPositionChanged: mouse => wheelCanvas.pick(mouse.x, mouse.y)
                }
            }
        }

        Slider {
            id: brightness
            visible: dialog.wheel
            width: parent.width
            from: 0
            to: 1
            value: 1
            onMoved: dialog.color = Qt.hsva(dialog.color.hsvHue < 0 ? 0 : dialog.color.hsvHue,
                                            dialog.color.hsvSaturation, value, 1)
        }

        Grid {
            visible: !dialog.wheel
            objectName: "colorPalette"
            columns: 5
            spacing: 10
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: dialog.primaries
                delegate: Rectangle {
                    required property string modelData
                    width: 44
                    height: 44
                    radius: 22
                    color: modelData
                    border.width: Qt.colorEqual(dialog.color, modelData) ? 3 : 0
                    border.color: AppThemeData.foreground
                    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: dialog.color = parent.modelData }
                }
            }
        }

        Rectangle {
            objectName: "chosenColor"
            width: parent.width
            height: 32
            radius: 6
            color: dialog.color
            border.color: AppThemeData.divider
        }
    }

    footer: DialogButtonBox {
        Button {
            text: "Ok"
            flat: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
