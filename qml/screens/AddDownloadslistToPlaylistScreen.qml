import QtQuick
import Tonvela

// "Add a playlist" for a list of items (the downloads chosen on the Downloads screen): the
// playlists with cover and title; a tap adds to that playlist the items it does not hold yet
// and closes the screen. A new playlist takes the type of the list's first item.
AddPlaylistScreen {
    objectName: "addDownloadsToPlaylistScreen"
    mediaList: routeArguments && routeArguments.items ? routeArguments.items : []
}
