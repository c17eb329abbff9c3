import QtQuick
import Tonvela

// A paged list of the catalogue: the title row over the media tiles, pull down to load the
// first page again, pull up for the next. Starts loading right after its first frame.
PullToRefreshList {
    id: list
    property var mediaScreensModel: null // AudioScreensModel or MediaScreensModel
    property string title

    readonly property bool failedEmpty: mediaScreensModel !== null && mediaScreensModel.isError
                                        && mediaScreensModel.items.count === 0

    controller: mediaScreensModel ? mediaScreensModel.refreshController : null
    model: failedEmpty ? null : (mediaScreensModel ? mediaScreensModel.items : null)
    topMargin: 3
    bottomMargin: 3
    leftMargin: 3
    rightMargin: 3

    onRefreshRequested: mediaScreensModel.loadItems()
    onLoadMoreRequested: mediaScreensModel.loadMoreItems()

    Component.onCompleted: Qt.callLater(() => { if (mediaScreensModel) mediaScreensModel.loadItems() })

    placeholder: failedEmpty ? failure : null
    Component {
        id: failure
        NoitemScreen {
            objectName: "pagedListError"
            title: "Ooops! Você está sem Internet?"
            message: "Não foi possível carregar o Acervo Online, mas sem problema vá para sua pasta de Downloads ou para suas Playlists Offline, ou conecte-se a internet novamente."
            retry: () => list.mediaScreensModel.loadItems()
        }
    }

    header: Text {
        objectName: "pagedListTitle"
        visible: !list.failedEmpty
        width: list.width - 6
        leftPadding: 15
        topPadding: 15
        rightPadding: 10
        bottomPadding: 15
        text: list.title
        textFormat: Text.PlainText
        font.family: TextStyles.headline.family
        font.pixelSize: 18
        font.bold: true
        color: TextStyles.headlineColor
    }

    delegate: ItemTile {
        required media
        required index
        width: list.width - 6
        items: list.mediaScreensModel.items
    }
}
