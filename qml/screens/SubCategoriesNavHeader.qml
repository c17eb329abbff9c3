import QtQuick
import Tonvela

// The sub-category bar of a category page: "Todos" and the sub-categories; the selected one
// is bold and underlined. A tap reloads the page's first page for that sub-category.
ListView {
    id: bar
    objectName: "subcategoriesBar"
    property CategoryMediaScreensModel screenModel: null

    height: 55
    orientation: ListView.Horizontal
    model: screenModel ? screenModel.subcategories : []
    clip: true

    delegate: Item {
        id: entry
        required property var modelData
        required property int index
        readonly property bool selected: bar.screenModel !== null
                                         && bar.screenModel.subcategoryId === modelData.id
        objectName: "subcategory_" + modelData.name
        width: label.implicitWidth + 16
        height: bar.height
        activeFocusOnTab: true

        function clicked() { bar.screenModel.refreshPageOnCategorySelected(entry.modelData.id) }
        TapHandler { onTapped: entry.clicked() }
        FocusRing {}

        Text {
            id: label
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            text: entry.modelData.name
            textFormat: Text.PlainText
            font.family: "serif"
            font.pixelSize: 15
            font.bold: entry.selected
            color: TextStyles.headlineColor
        }
        Rectangle {
            objectName: "subcategoryMark"
            visible: entry.selected
            anchors.horizontalCenter: label.horizontalCenter
            anchors.top: label.bottom
            anchors.topMargin: 2
            width: 70
            height: 2
            color: MyColors.primary
        }
    }
}
