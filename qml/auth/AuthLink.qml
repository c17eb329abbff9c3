import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A text button of the accounts screens, in white over the backdrop. In a narrow window its
// text wraps rather than push the form past the window's edge.
Button {
    id: link
    flat: true
    leftPadding: 8
    rightPadding: 8
    font.capitalization: Font.MixedCase
    Material.foreground: "white"
    contentItem: Text {
        text: link.text
        font: link.font
        color: link.Material.foreground
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
