import QtQuick
import QtQuick.Controls
import Tonvela

// The dashboard tab: the loading skeleton, the failure view, or the sections (categories,
// latest and most played tracks, the user's playlists and favourites). Its model reloads
// from the service when the home shell's reload button is pressed.
Item {
    id: screen
    objectName: "dashboardScreen"
    property DashboardModel dashboardModel: DashboardModel {}
    // (nothing at all for the moment before the first reply's sections are in place)
    readonly property bool showsSections: !dashboardModel.isLoading && !dashboardModel.isError
                                          && dashboardModel.hasSections

    function onRetryClick() {
        dashboardModel.retry()
    }

    // The loading and failure views exist only while they are shown.
    Loader {
        anchors.fill: parent
        active: screen.dashboardModel.isLoading
        visible: active
        sourceComponent: SkeletonList {}
    }

    Loader {
        objectName: "dashboardError"
        anchors.fill: parent
        active: !screen.dashboardModel.isLoading && screen.dashboardModel.isError
        visible: active
        sourceComponent: NoitemScreen {
            title: "Ooops! Você está sem Internet?"
            message: "Não foi possível carregar o Acervo Online, mas sem problema vá para sua pasta de Downloads ou para suas Playlists Offline, ou conecte-se a internet novamente."
            retry: screen.onRetryClick
        }
    }

    Flickable {
        id: sections
        objectName: "dashboardSections"
        anchors.fill: parent
        visible: screen.showsSections
        contentHeight: column.implicitHeight + 15
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            y: 15
            width: sections.width
            spacing: 15

            CategoryListView {
                width: parent.width
                categories: screen.dashboardModel.categories
            }
            MediaListView {
                objectName: "latestAudiosSection"
                width: parent.width
                items: screen.dashboardModel.latestAudios
                title: "Últimos Adicionados"
                subtitle: "Novos Playbacks de todas as categorias"
            }
            MediaListView {
                objectName: "trendingAudiosSection"
                width: parent.width
                items: screen.dashboardModel.trendingAudios
                title: "Playbacks em Alta!"
                subtitle: "Playbacks em Alta e Populares em Tonvela"
            }
            // 30 between the third and the fourth section.
            Item { width: 1; height: 0 }
            PlaylistsListView {
                objectName: "playlistsSection"
                width: parent.width
                // Read again whenever the playlists model notifies (its count notifies then).
                playlists: {
                    PlaylistsModel.count
                    return PlaylistsModel.firstPlaylists(10)
                }
            }
            MediaListView {
                objectName: "favouritesSection"
                width: parent.width
                items: BookmarksModel.firstBookmarks
                title: "Meus Favoritos"
            }
        }
    }
}
