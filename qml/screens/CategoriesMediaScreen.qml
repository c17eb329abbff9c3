import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// The page of one category: its picture, its sub-category bar and its media, page by page.
Page {
    id: page
    objectName: "categoriesMediaScreen"
    property var routeArguments: null
    readonly property var category: routeArguments ? routeArguments.item : null
    property CategoryMediaScreensModel screenModel: CategoryMediaScreensModel {}

    readonly property bool failedEmpty: screenModel.isError && screenModel.items.count === 0

    header: ToolBar {
        Material.background: AppThemeData.appBarBackground
        Material.foreground: AppThemeData.appBarForeground
        Row {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                contentItem: MaterialIcon { name: "arrow_back"; color: "#ffffff" }
                onClicked: Navigator.pop(undefined)
            }
            Label {
                objectName: "categoryPageTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 56
                text: (page.category ? page.category.name : "") + " Categoria"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 20
                font.weight: Font.Medium
                color: "#ffffff"
            }
        }
    }

    CoverImage {
        id: thumbnail
        objectName: "categoryThumbnail"
        width: parent.width
        height: 180
        source: page.category ? page.category.thumbnail : ""
    }

    SubCategoriesNavHeader {
        id: subcategories
        anchors.top: thumbnail.bottom
        width: parent.width
        visible: page.screenModel.subcategories.length > 1
        height: visible ? 55 : 0
        screenModel: page.screenModel
    }

    PullToRefreshList {
        id: list
        objectName: "categoryMediaList"
        anchors.top: subcategories.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        topMargin: 3
        bottomMargin: 3
        controller: page.screenModel.refreshController
        model: page.failedEmpty ? null : page.screenModel.items
        onRefreshRequested: page.screenModel.loadItems(page.category.id)
        onLoadMoreRequested: page.screenModel.loadMoreItems()

        placeholder: page.failedEmpty ? failure : null
        Component {
            id: failure
            NoitemScreen {
                objectName: "categoryMediaError"
                title: "Ooops! Você está sem Internet?"
                message: "Não foi possível carregar o Acervo Online, mas sem problema vá para sua pasta de Downloads ou para suas Playlists Offline, ou conecte-se a internet novamente."
                retry: () => page.screenModel.loadItems(page.category.id)
            }
        }

        delegate: ItemTile {
            required media
            required index
            width: list.width
            items: page.screenModel.items
        }

        Component.onCompleted: Qt.callLater(() => { if (page.category) page.screenModel.loadItems(page.category.id) })
    }
}
