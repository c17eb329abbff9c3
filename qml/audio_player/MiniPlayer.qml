import QtQuick
import QtQuick.Controls
import Tonvela

// The bar at the bottom of the home screen while an item is loaded.
Item {
    id: mini
    objectName: "miniPlayer"
    readonly property var media: AudioPlayerModel.currentMedia
    implicitHeight: media ? 65 : 0
    visible: media !== null && media !== undefined

    // Built only while an item is loaded: nothing of it costs anything before.
    Loader {
        anchors.fill: parent
        active: mini.visible
        sourceComponent: Component {
            Rectangle {
                anchors.fill: parent
                color: AudioPlayerModel.dominantColor
                activeFocusOnTab: true
                function clicked() { Navigator.push("/playerpage") }

                TapHandler {
                    onTapped: parent.clicked()
                }
                FocusRing { anchors.margins: 2 }

                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 8

                    Item {
                        width: 50
                        height: 50
                        anchors.verticalCenter: parent.verticalCenter
                        Image {
                            anchors.fill: parent
                            visible: !!mini.media && mini.media.coverPhoto !== ""
                            source: mini.media && mini.media.coverPhoto ? mini.media.coverPhoto : ""
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                        MaterialIcon {
                            anchors.centerIn: parent
                            visible: !mini.media || mini.media.coverPhoto === ""
                            name: "music_note"
                            color: "#ffffff"
                        }
                    }
                    MarqueeWidget {
                        objectName: "miniPlayerTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 50 - 30 - 50 - 30 - 5 * parent.spacing
                        // Between two songs of a set: the next one, and when it starts.
                        text: AudioPlayerModel.set.waiting ? AudioPlayerModel.set.upNext
                              : mini.media ? mini.media.title : ""
                        color: "#ffffff"
                        font.pixelSize: 15
                    }
                    MaterialIcon {
                        objectName: "miniPlayerPrevious"
                        anchors.verticalCenter: parent.verticalCenter
                        name: "skip_previous"
                        size: 30
                        color: "#ffffff"
                        activeFocusOnTab: true
                        function clicked() { AudioPlayerModel.previous() }
                        TapHandler { onTapped: AudioPlayerModel.previous() }
                        FocusRing {}
                    }
                    PlayButton {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 50
                        height: 50
                        iconSize: 30
                    }
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "skip_next"
                        size: 30
                        color: "#ffffff"
                        activeFocusOnTab: true
                        function clicked() { AudioPlayerModel.next() }
                        TapHandler { onTapped: AudioPlayerModel.next() }
                        FocusRing {}
                    }
                }
            }
        }
    }
}
