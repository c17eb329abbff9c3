import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// Stands in for a screen that this version of the program does not have yet.
Page {
    id: page
    objectName: "placeholder_" + screenName
    property string screenName
    property var routeArguments: null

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
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 16
                text: page.screenName
                font.pixelSize: 18
                font.bold: true
                color: "#ffffff"
            }
        }
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "construction"
            size: 48
            color: AppThemeData.secondaryText
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Em construção"
            font.pixelSize: 20
            font.bold: true
        }
        Label {
            objectName: "placeholderText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "A tela " + page.screenName + " ainda não está disponível nesta versão."
            color: AppThemeData.secondaryText
        }
    }
}
