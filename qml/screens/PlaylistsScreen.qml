import QtQuick

// Page 2 of the home shell, where the user's playlists are listed; empty until the
// playlists come to the program.
Item {
    objectName: "playlistsPage"
}
