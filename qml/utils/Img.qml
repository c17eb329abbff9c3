pragma Singleton
import QtQuick

// The program's pictures, addressed by file name.
QtObject {
    function get(name) {
        return "assets/images/" + name
    }

    // The address an Image loads it from.
    function url(name) {
        return Qt.resolvedUrl("../" + get(name))
    }
}
