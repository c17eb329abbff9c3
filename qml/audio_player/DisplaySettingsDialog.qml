import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// Size, alignment and timing of the lyrics.
Popup {
    id: dialog
    objectName: "displaySettingsDialog"
    parent: Overlay.overlay
    modal: true
    x: (parent.width - width) / 2
    y: parent.height - height
    width: Math.min(parent.width, 420)
    height: 380
    padding: 16

    background: Rectangle { color: "#263238" }

    function smaller() {
        if (AudioPlayerModel.lyricFontSize > 10)
            AudioPlayerModel.changeLyricsFont(AudioPlayerModel.lyricFontSize - 1)
        else
            Notices.show("Fonte Minima alcançada")
    }

    function bigger() {
        if (AudioPlayerModel.lyricFontSize >= 40)
            Notices.show("Fonte Máxima alcançada")
        else
            AudioPlayerModel.changeLyricsFont(AudioPlayerModel.lyricFontSize + 1)
    }

    component FontButton: Rectangle {
        id: fontButton
        property string icon
        signal clicked()
        width: 96
        height: 36
        radius: 10
        color: "#f44336"
        Row {
            anchors.centerIn: parent
            spacing: 4
            MaterialIcon { name: fontButton.icon; size: 18; color: "#ffffff" }
            Text { text: "Letra"; color: "#ffffff"; font.pixelSize: 14; anchors.verticalCenter: parent.verticalCenter }
        }
        TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: fontButton.clicked() }
    }

    // The tap is taken by a plain item around the icon: a press on the icon's text went on
    // to the dialog, which took it over and cancelled the tap.
    component AlignButton: IconButton {
        property int value
        width: 48
        height: 40
        color: AudioPlayerModel.lyricsAlignment === value ? "#9c27b0" : "#ffffff"
        onClicked: AudioPlayerModel.changeLyricsAlignment(value)
    }

    contentItem: Column {
        spacing: 12
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Ajuste o Tamanho da letra"
            color: "#ffffff"
            font.pixelSize: 15
            font.bold: true
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            FontButton { objectName: "fontSmaller"; icon: "remove"; onClicked: dialog.smaller() }
            Text {
                objectName: "fontSizeText"
                anchors.verticalCenter: parent.verticalCenter
                text: AudioPlayerModel.lyricFontSize.toFixed(1)
                color: "#ffffff"
                font.pixelSize: 12
            }
            FontButton { objectName: "fontBigger"; icon: "add"; onClicked: dialog.bigger() }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Alinhamento de letras"
            color: "#ffffff"
            font.pixelSize: 16
            font.bold: true
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            AlignButton { objectName: "alignLeft"; icon: "align_horizontal_right"; value: 0 }
            AlignButton { objectName: "alignCentre"; icon: "align_horizontal_center"; value: 1 }
            AlignButton { objectName: "alignRight"; icon: "align_horizontal_left"; value: 2 }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Adiante ou Atrase a Letra"
            color: "#ffffff"
            font.pixelSize: 16
            font.bold: true
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            Row {
                objectName: "offsetEarlier"
                MaterialIcon { name: "arrow_upward"; size: 28; color: "#ffffff" }
                Text { text: "+2s"; color: "#ffffff"; anchors.verticalCenter: parent.verticalCenter }
                TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: AudioPlayerModel.lyricsEarlier() }
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: offsetText.implicitWidth + 20
                height: 22
                radius: 11
                color: "#f44336"
                Text {
                    id: offsetText
                    objectName: "offsetText"
                    anchors.centerIn: parent
                    text: AudioPlayerModel.lyricOffset
                    color: "#ffffff"
                    font.pixelSize: 12
                }
            }
            Row {
                objectName: "offsetLater"
                MaterialIcon { name: "arrow_downward"; size: 28; color: "#ffffff" }
                Text { text: "-2s"; color: "#ffffff"; anchors.verticalCenter: parent.verticalCenter }
                TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: AudioPlayerModel.lyricsLater() }
            }
        }
        Item {
            width: parent.width
            height: 40
            Button {
                objectName: "displaySettingsOk"
                anchors.right: parent.right
                text: "Ok"
                font.capitalization: Font.MixedCase
                font.pixelSize: 15
                Material.background: "#ffffff"
                Material.foreground: "#000000"
                onClicked: dialog.close()
            }
        }
    }
}
