import QtQuick
import QtQuick.Controls
import Tonvela

// The embedded YouTube player of one item: YouTube's embed page for the item's video id
// (the bare "stream" value) in a 16:9 box, starting by itself with English captions, not
// muted, once, from 0, with YouTube's own controls. It is paused when its page is left and
// released with its place on the page. When the page cannot be loaded (no network, say) it
// says so in its own box, with a way to try again.
Item {
    id: root
    objectName: "youtubeVideoPlayer"
    property var media: null
    property url embedBase: AppSettings.youtubeEmbedUrl
    // Whether the page it sits in is on screen; leaving it pauses the video.
    property bool pageActive: true
    readonly property string videoId: media && media.streamUrl ? media.streamUrl : ""
    readonly property url embedUrl: YoutubeEmbed.address(embedBase, videoId)
    property string failure: ""

    function pause() {
        if (web.item)
            web.item.pauseVideo()
    }
    function retry() {
        failure = ""
        if (web.item)
            web.item.url = embedUrl
    }
    onPageActiveChanged: if (!pageActive) pause()

    // The embedded page does not tell whether it plays: the screen stays on while it is shown.
    ScreenAwake {
        objectName: "screenAwake"
        active: root.pageActive && root.failure === "" && web.item !== null
    }

    Rectangle {
        id: box
        readonly property real boxWidth: Math.min(root.width, root.height * 16 / 9)
        width: boxWidth
        height: boxWidth * 9 / 16
        anchors.centerIn: parent
        color: "#000000"

        Loader {
            id: web
            objectName: "youtubeLoader"
            anchors.fill: parent
            asynchronous: true
            active: root.videoId !== ""
            visible: root.failure === ""
            source: "YoutubeWebView.qml"
            onLoaded: item.url = root.embedUrl
            onStatusChanged: if (status === Loader.Error) root.failure = "O player do YouTube não está disponível."
        }
        Connections {
            target: web.item
            function onLoadFailed(message) { root.failure = "Não foi possível carregar o vídeo do YouTube." }
        }

        BusyIndicator {
            anchors.centerIn: parent
            running: web.status === Loader.Loading || (web.item !== null && web.item.loading && root.failure === "")
            visible: running
        }

        Rectangle {
            objectName: "youtubeError"
            anchors.fill: parent
            visible: root.failure !== "" || root.videoId === ""
            color: "#000000"
            Column {
                anchors.centerIn: parent
                width: parent.width - 40
                spacing: 8
                MaterialIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "error_outline"
                    size: 36
                    color: "#ffffff"
                }
                Text {
                    objectName: "youtubeErrorText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: root.videoId === "" ? "Vídeo do YouTube sem identificação." : root.failure
                    color: "#ffffff"
                    font.pixelSize: 14
                }
                Button {
                    objectName: "youtubeRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: root.videoId !== "" && web.status === Loader.Ready
                    text: "Tentar novamente"
                    font.capitalization: Font.MixedCase
                    onClicked: root.retry()
                }
            }
        }
    }
}
