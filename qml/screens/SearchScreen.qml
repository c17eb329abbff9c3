import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// Searching the whole catalogue: a field in the app bar, searched on Enter, and the results
// as media tiles, page after page while there are more than 20.
Page {
    id: page
    objectName: "searchScreen"
    property SearchModel searchModel: SearchModel {}
    property bool showClear: false

    header: ToolBar {
        Material.background: AppThemeData.appBarBackground
        Material.foreground: AppThemeData.appBarForeground
        ToolButton {
            id: back
            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            contentItem: MaterialIcon { name: "arrow_back"; color: "#ffffff" }
            onClicked: Navigator.pop(undefined)
        }
        TextField {
            id: field
            objectName: "searchField"
            anchors.left: back.right
            anchors.right: clear.left
            anchors.verticalCenter: parent.verticalCenter
            background: null
            // Even padding keeps the text on the centre line of the bar's icons.
            topPadding: 12
            bottomPadding: 12
            color: "#ffffff"
            font.pixelSize: 18
            placeholderText: "Buscar Playbacks no App."
            placeholderTextColor: Qt.rgba(1, 1, 1, 0.7)
            Component.onCompleted: forceActiveFocus()
            onTextChanged: page.showClear = text.length > 2
            onAccepted: page.searchModel.searchArticles(text)
        }
        ToolButton {
            id: clear
            objectName: "clearButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: page.showClear
            width: visible ? implicitWidth : 0
            focusPolicy: Qt.NoFocus // typing goes on in the field
            contentItem: MaterialIcon { name: "close"; color: "#ffffff" }
            onClicked: {
                field.clear()
                field.forceActiveFocus()
                page.showClear = false
                page.searchModel.cancelSearch()
            }
        }
    }

    PullToRefreshList {
        id: results
        objectName: "searchResults"
        anchors.fill: parent
        topMargin: 3
        bottomMargin: 3
        enablePullDown: false
        enablePullUp: page.searchModel.canLoadMore && !page.searchModel.isIdle
                      && !page.searchModel.isSearching && !page.searchModel.isError
        controller: page.searchModel.refreshController
        model: page.searchModel.isIdle || page.searchModel.isSearching || page.searchModel.isError
               ? null : page.searchModel.searchResults
        onLoadMoreRequested: page.searchModel.fetchMoreSearch()

        placeholder: page.searchModel.isSearching ? searching
                   : page.searchModel.isError ? notFound
                   : page.searchModel.isIdle ? idle : null

        delegate: ItemTile {
            required media
            required index
            width: results.width
            items: page.searchModel.searchResults
        }
    }

    Component {
        id: searching
        Item {
            Column {
                objectName: "searchSearching"
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width
                height: 150
                topPadding: 40
                spacing: 5
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 60
                    height: 60
                    running: true
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Buscando Aguarde..."
                    color: AppThemeData.foreground
                }
            }
        }
    }

    Component {
        id: notFound
        Item {
            Column {
                objectName: "searchNotFound"
                anchors.centerIn: parent
                width: 180
                spacing: 5
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Ainda não temos essa."
                    font.family: TextStyles.caption.family
                    font.pixelSize: 15
                    font.bold: true
                    color: AppThemeData.foreground
                }
                Text {
                    objectName: "searchNotFoundText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Não encontrou a Música no App?, Envie o nome da música e artista para "
                          + AppSettings.supportEmail
                    font.family: TextStyles.medium.family
                    font.pixelSize: 13
                    color: TextStyles.mediumColor
                }
            }
        }
    }

    Component {
        id: idle
        Item {
            MaterialIcon {
                objectName: "searchIdle"
                anchors.centerIn: parent
                name: "search"
                size: 80
                color: "#9E9E9E"
            }
        }
    }
}
