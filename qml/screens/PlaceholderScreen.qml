import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// Stands in for a screen that this version of the program does not have yet, and says in
// plain words what will be there.
Page {
    id: page
    objectName: "placeholder_" + screenName
    property string screenName
    property var routeArguments: null

    // Screen name -> its title and what it will offer.
    readonly property var features: ({})
    readonly property var feature: features[screenName] || ["Tonvela", "esta parte do aplicativo"]

    header: ToolBar {
        Material.background: AppThemeData.appBarBackground
        Material.foreground: AppThemeData.appBarForeground
        Row {
            anchors.verticalCenter: parent.verticalCenter
            ToolButton {
                visible: page.StackView.index > 0
                contentItem: MaterialIcon { name: "arrow_back"; color: "#ffffff" }
                onClicked: Navigator.pop(undefined)
            }
            Label {
                objectName: "placeholderTitle"
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 16
                text: page.feature[0]
                font.pixelSize: 18
                font.bold: true
                color: "#ffffff"
            }
        }
    }

    ComingSoon {
        anchors.fill: parent
        title: page.feature[0]
        text: "Em breve: " + page.feature[1] + "."
    }
}
