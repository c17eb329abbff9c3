import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A text button of the accounts screens, in white over the backdrop.
Button {
    flat: true
    font.capitalization: Font.MixedCase
    Material.foreground: "white"
}
