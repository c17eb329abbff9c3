import QtQuick

// The slot at the bottom of the video page. No advertising is shown: it stays empty.
Item {
    implicitHeight: 0
}
