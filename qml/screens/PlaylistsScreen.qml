import QtQuick
import Tonvela

// Page 2 of the home shell, where the user's playlists will be listed.
ComingSoon {
    objectName: "playlistsPage"
    title: "Minhas Playlists"
    text: "Em breve: crie suas playlists para cada show, estilo ou gênero, também para usar sem internet."
}
