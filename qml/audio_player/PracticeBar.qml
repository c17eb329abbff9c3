import QtQuick
import Tonvela

// Rehearsal controls under the transport: the key shift ("Tom", with the key that sounds),
// the tempo, and the A and B marks of a loop over lyric lines.
Flow {
    id: bar
    objectName: "practiceBar"

    readonly property PracticeTools tools: AudioPlayerModel.practice
    readonly property bool loopSet: tools.loopEnd >= 0

    leftPadding: 8
    rightPadding: 8
    spacing: 6

    component Stepper: Row {
        id: stepper
        property string label
        property string value
        property string valueName
        property bool canLower: true
        property bool canRaise: true
        signal lowered()
        signal raised()
        height: 36
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: stepper.label
            color: "#bdbdbd"
            font.pixelSize: 13
        }
        IconButton {
            objectName: stepper.objectName + "Down"
            width: 30
            height: 36
            icon: "remove"
            size: 20
            color: stepper.canLower ? "#ffffff" : "#616161"
            onClicked: if (stepper.canLower) stepper.lowered()
        }
        Text {
            objectName: stepper.objectName + "Value"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(52, implicitWidth)
            horizontalAlignment: Text.AlignHCenter
            text: stepper.valueName.length > 0 ? stepper.value + " · " + stepper.valueName : stepper.value
            textFormat: Text.PlainText
            color: "#ffffff"
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        IconButton {
            objectName: stepper.objectName + "Up"
            width: 30
            height: 36
            icon: "add"
            size: 20
            color: stepper.canRaise ? "#ffffff" : "#616161"
            onClicked: if (stepper.canRaise) stepper.raised()
        }
    }

    component LoopMark: Rectangle {
        id: mark
        property string label
        property bool marked
        property bool enabledMark: true
        signal pressed()
        function clicked() { if (enabledMark) pressed() }
        width: 36
        height: 30
        y: 3
        radius: 6
        activeFocusOnTab: true
        color: marked ? "#4caf50" : "transparent"
        border.width: 1
        border.color: enabledMark ? "#4caf50" : "#616161"
        Text {
            anchors.centerIn: parent
            text: mark.label
            color: mark.enabledMark ? "#ffffff" : "#757575"
            font.pixelSize: 15
            font.bold: true
        }
        TapHandler { onTapped: mark.clicked() }
        FocusRing {}
    }

    Stepper {
        objectName: "practiceKey"
        label: "Tom"
        value: bar.tools.keyShift > 0 ? "+" + bar.tools.keyShift : String(bar.tools.keyShift)
        valueName: bar.tools.keyName
        canLower: bar.tools.keyShift > -6
        canRaise: bar.tools.keyShift < 6
        onLowered: bar.tools.shiftKey(bar.tools.keyShift - 1)
        onRaised: bar.tools.shiftKey(bar.tools.keyShift + 1)
    }

    Stepper {
        objectName: "practiceTempo"
        label: "Tempo"
        value: bar.tools.tempoPercent + "%"
        canLower: bar.tools.tempoPercent > 50
        canRaise: bar.tools.tempoPercent < 150
        onLowered: bar.tools.changeTempo(bar.tools.tempoPercent - 5)
        onRaised: bar.tools.changeTempo(bar.tools.tempoPercent + 5)
    }

    Row {
        height: 36
        spacing: 6
        LoopMark {
            objectName: "loopA"
            label: "A"
            marked: bar.tools.loopStart >= 0
            onPressed: bar.tools.pressA()
        }
        LoopMark {
            objectName: "loopB"
            label: "B"
            marked: bar.loopSet
            enabledMark: bar.tools.loopStart >= 0
            onPressed: bar.tools.pressB()
        }
    }
}
