import QtQuick
import Tonvela

// The "As Mais Cantadas" tab: the most played items, page by page.
PagedMediaList {
    objectName: "mediaScreen"
    title: "As Mais Cantadas"
    mediaScreensModel: MediaScreensModel {}
}
