import QtQuick
import Tonvela

// A row of the video player's list: an ItemTile that runs `action(media)` on tap (the
// player switches to the item), with room for a two-line title and no black behind the cover.
ItemTile {
    implicitHeight: 150
    titleLines: 2
    coverBackground: "transparent"
}
