import QtQuick
import Tonvela

// The "Últimos Adicionados" tab: the catalogue's backing tracks, newest first, page by page.
PagedMediaList {
    objectName: "audioScreen"
    title: "Últimos Adicionados"
    mediaScreensModel: AudioScreensModel {}
}
