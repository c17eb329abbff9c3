import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// The play queue, with the item playing highlighted and a media menu on each row; a tap
// starts another item.
ListView {
    id: list
    objectName: "queueList"
    signal itemStarted(var media)

    clip: true
    model: AudioPlayerModel.queue
    readonly property var current: AudioPlayerModel.currentMedia

    delegate: Item {
        id: row
        required property var modelData
        required property int index
        readonly property bool playing: list.current !== null && list.current !== undefined
                                        && modelData.id === list.current.id
        width: list.width
        height: 70

        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: row.playing ? 20 : 0
            anchors.rightMargin: row.playing ? 20 : 0
            radius: 20
            visible: row.playing
            color: Qt.rgba(Material.accentColor.r, Material.accentColor.g, Material.accentColor.b, 90 / 255)
        }

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 30
            width: parent.width - 60
            spacing: 20
            Rectangle {
                width: 50
                height: 50
                radius: 12
                clip: true
                color: "#212121"
                Image {
                    anchors.fill: parent
                    source: row.modelData.coverPhoto || ""
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 70 - 20 - menu.width
                spacing: 10
                Text {
                    width: parent.width
                    text: row.modelData.title || ""
                    textFormat: Text.PlainText
                    color: "#ffffff"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: row.modelData.category || ""
                    textFormat: Text.PlainText
                    color: "#ffffff"
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
            // The download it offers is of the variant now playing, whichever row it is on.
            MediaPopupMenu {
                id: menu
                anchors.verticalCenter: parent.verticalCenter
                media: row.modelData
                streamUrl: AudioPlayerModel.streamLink
                lyrics: AudioPlayerModel.currentLyrics
                chord: AudioPlayerModel.currentChords
            }
        }

        TapHandler {
            onTapped: {
                AudioPlayerModel.playFromQueue(row.index)
                list.itemStarted(row.modelData)
            }
        }
    }
}
