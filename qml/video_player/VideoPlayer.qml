import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// The video page: the video of the current item at the top, then its title with the
// folding description, its action bar and the other items of the list it was opened from;
// tapping one of them plays it here.
Page {
    id: page
    objectName: "videoPlayer"
    property var routeArguments: null

    // The list the page was opened from; the item it was opened on.
    readonly property var list: routeArguments && routeArguments.items ? routeArguments.items : []
    property var current: routeArguments ? routeArguments.item : null
    property var others: []
    property bool descriptionOpen: false
    // 0 folded, 1 open: drives the description's fold and the arrow's turn.
    property real panel: 0
    // The player on screen, whatever its kind.
    property Item video: null
    readonly property bool onScreen: StackView.status === StackView.Active || StackView.status === StackView.Activating
                                     || StackView.view === null

    MediaPlayerModel {
        id: pageReactions
    }

    NumberAnimation {
        id: panelAnimation
        target: page
        property: "panel"
        duration: 200
    }

    Component.onCompleted: {
        others = Utility.otherItems(list, current)
        pageReactions.showMedia(current)
    }

    // Plays `media` on this page: the other items are taken again from the page's own list (so
    // the item left comes back at its place), the old video stops.
    function playVideoItem(media) {
        if (video && typeof video.pause === "function")
            video.pause()
        others = Utility.otherItems(list, media)
        current = media
    }

    // F11: the built-in player's own full screen, where the picture fills the window; any other
    // video here takes the window's.
    readonly property bool fullScreenCapable: true
    function toggleFullScreen() {
        if (!video || typeof video.setFullScreen !== "function")
            return false
        video.setFullScreen(!video.fullScreen)
        return true
    }

    function togglePanel1() {
        panelAnimation.stop()
        panelAnimation.from = panel
        panelAnimation.to = descriptionOpen ? 0 : 1
        panelAnimation.start()
        descriptionOpen = !descriptionOpen
    }

    header: ToolBar {
        Material.background: AppThemeData.appBarBackground
        Material.foreground: AppThemeData.appBarForeground
        ToolButton {
            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            contentItem: MaterialIcon { name: "arrow_back"; color: "#ffffff" }
            onClicked: Navigator.pop(undefined)
        }
    }

    Column {
        anchors.fill: parent

        // The video of the current item, by its kind; made afresh for every item.
        Rectangle {
            id: videoBox
            width: parent.width
            height: 350
            color: "#000000"
            // One delegate per item: a switch discards the old player and makes a new one.
            Repeater {
                model: page.current ? [page.current] : []
                delegate: Loader {
                    required property var modelData
                    readonly property var shownMedia: modelData
                    objectName: "videoArea"
                    width: videoBox.width
                    height: videoBox.height
                    readonly property string kind: Utility.videoPlayerKind(modelData.videoType)
                    sourceComponent: kind === "stream" ? streamPlayer : kind === "youtube" ? youtubePlayer : unsupported
                    onLoaded: page.video = item
                }
            }
        }

        ListView {
            id: related
            objectName: "relatedList"
            width: parent.width
            height: parent.height - 350 - banner.height
            clip: true
            topMargin: 3
            bottomMargin: 3
            leftMargin: 3
            rightMargin: 3
            boundsBehavior: Flickable.StopAtBounds
            model: page.others
            header: info
            delegate: VideoItemTile {
                required property var modelData
                width: related.width - 6
                media: modelData
                action: m => page.playVideoItem(m)
            }
            // With no other items, the message fills the rest.
            footer: Loader {
                width: related.width - 6
                active: page.others.length === 0
                height: active ? Math.max(120, related.height - related.headerItem.height - 6) : 0
                sourceComponent: EmptyListScreen {
                    objectName: "noOtherVideos"
                    message: "Sem Playlists"
                }
            }
            ScrollBar.vertical: ScrollBar {}
        }

        Banneradmob {
            id: banner
            objectName: "videoBanner"
            width: parent.width
            height: implicitHeight
        }
    }

    Component {
        id: streamPlayer
        VideoStreamPlayer {
            media: parent ? parent.shownMedia : null
            property bool pageActive: page.onScreen
            onPageActiveChanged: if (!pageActive) pause()
        }
    }
    Component {
        id: youtubePlayer
        YoutubeVideoPlayer {
            media: parent ? parent.shownMedia : null
            pageActive: page.onScreen
        }
    }
    Component {
        id: unsupported
        Text {
            objectName: "videoUnsupported"
            text: "Não suportado"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: TextStyles.headline.family
            font.pixelSize: 18
            font.bold: true
            color: "#ffffff"
        }
    }

    // The information block: title, folding description, the action bar.
    Component {
        id: info
        Column {
            width: related.width - 6

            Item {
                width: parent.width
                height: Math.max(titleText.implicitHeight, expand.height) + 15
                Text {
                    id: titleText
                    objectName: "videoTitle"
                    x: 15
                    y: 15
                    width: parent.width - 15 - expand.width - 15
                    text: page.current && page.current.title ? page.current.title : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.family: TextStyles.headline.family
                    font.pixelSize: 18
                    font.bold: true
                    color: AppThemeData.foreground
                    TapHandler { onTapped: page.togglePanel1() }
                }
                AbstractButton {
                    id: expand
                    objectName: "videoExpand"
                    anchors.right: parent.right
                    anchors.rightMargin: 15
                    y: 15
                    width: 40
                    height: 40
                    contentItem: MaterialIcon {
                        objectName: "videoExpandIcon"
                        name: "expand_more"
                        size: 28
                        color: AppThemeData.foreground
                        rotation: page.panel * 180
                    }
                    onClicked: page.togglePanel1()
                }
            }

            // The description unfolds downwards.
            Item {
                objectName: "videoDescriptionBox"
                width: parent.width
                height: (description.implicitHeight + 10) * page.panel
                clip: true
                visible: height > 0
                Text {
                    id: description
                    objectName: "videoDescription"
                    x: 15
                    y: 5
                    width: parent.width - 30
                    text: page.current && page.current.description ? page.current.description : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 5
                    elide: Text.ElideRight
                    font.pixelSize: 17
                    color: AppThemeData.dark ? "#cfd8dc" : "#263238"
                }
            }

            Rectangle { width: parent.width; height: 1; color: AppThemeData.divider }
            Item { width: 1; height: 10 }
            VideoReactionsBar {
                width: parent.width
                height: 50
                reactions: pageReactions
                media: page.current
            }
            Rectangle { width: parent.width; height: 1; color: AppThemeData.divider }
            Item { width: 1; height: 5 }
        }
    }
}
