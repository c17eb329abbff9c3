import QtQuick
import QtQuick.Controls
import Tonvela

// The categories tab: a grid of every category; the number of columns and the shape of the
// cells follow the window's width. A tap on a category opens its media.
Item {
    id: screen
    objectName: "categoriesScreen"
    property CategoriesModel categoriesModel: CategoriesModel {}

    readonly property int columns: categoriesModel.getItemCount(Window.width)
    readonly property real cellRatio: categoriesModel.getItemchildAspectRatio(Window.width)

    function onRetryClick() {
        categoriesModel.loadItems()
    }

    BusyIndicator {
        objectName: "categoriesLoading"
        anchors.centerIn: parent
        width: 40
        height: 40
        visible: screen.categoriesModel.isLoading
        running: visible
    }

    NoitemScreen {
        objectName: "categoriesError"
        anchors.fill: parent
        visible: !screen.categoriesModel.isLoading && screen.categoriesModel.isError
        title: "Ooops! Você está sem Internet?"
        message: "Não foi possível carregar o Acervo Online, mas sem problema vá para sua pasta de Downloads ou para suas Playlists Offline, ou conecte-se a internet novamente."
        retry: screen.onRetryClick
    }

    GridView {
        id: grid
        objectName: "categoriesGrid"
        x: 3
        y: 3
        width: parent.width - 6 + 10
        height: parent.height - 6
        visible: !screen.categoriesModel.isLoading && !screen.categoriesModel.isError
        clip: true
        model: screen.categoriesModel.categories
        // 10 between columns and 8 between rows: each cell carries the gap on its right
        // and bottom, and the grid is 10 wider than its room so the last gap falls outside.
        cellWidth: width / screen.columns
        cellHeight: (cellWidth - 10) / screen.cellRatio + 8
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}

        header: Text {
            objectName: "categoriesTitle"
            leftPadding: 15
            topPadding: 15
            bottomPadding: 15
            text: "Categorias"
            font.family: TextStyles.headline.family
            font.pixelSize: 18
            font.bold: true
            color: TextStyles.headlineColor
        }

        delegate: Item {
            id: cell
            required property var modelData
            width: grid.cellWidth
            height: grid.cellHeight
            CategoryItemTile {
                objectName: "categoryCell"
                width: cell.width - 10
                height: cell.height - 8
                category: cell.modelData
            }
        }
    }
}
