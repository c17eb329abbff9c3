import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The bottom of a thread's screen: signed out, a button to the sign-in screen; signed in, a
// field that grows from one to five lines and a send button, a spinner in its place while
// the post is under way. The field empties when the post is accepted.
Item {
    id: bar
    property var thread: null
    property string loginText
    readonly property bool signedIn: thread !== null && thread.userdata !== null && thread.userdata !== undefined

    implicitHeight: signedIn ? Math.max(48, input.implicitHeight + 8) : 64

    Button {
        objectName: "threadLogin"
        anchors.centerIn: parent
        visible: !bar.signedIn
        text: bar.loginText
        font.capitalization: Font.MixedCase
        highlighted: true
        onClicked: Navigator.push("/login")
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        visible: bar.signedIn
        spacing: 4

        ScrollView {
            id: input
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            // One line to five, then the field scrolls.
            implicitHeight: Math.min(field.implicitHeight, field.topPadding + field.bottomPadding
                                     + 5 * fontMetrics.lineSpacing)
            TextArea {
                id: field
                objectName: "threadInput"
                placeholderText: "Escreva um Mensagem..."
                wrapMode: TextArea.Wrap
                textFormat: TextEdit.PlainText
                background: null
                topPadding: 8
                bottomPadding: 8
            }
            FontMetrics {
                id: fontMetrics
                font: field.font
            }
        }

        Item {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Layout.alignment: Qt.AlignVCenter
            BusyIndicator {
                objectName: "threadPosting"
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: bar.thread !== null && bar.thread.isPosting
                running: visible
            }
            IconButton {
                objectName: "threadSend"
                anchors.centerIn: parent
                width: 40
                height: 40
                visible: bar.thread !== null && !bar.thread.isPosting
                icon: "send"
                size: 20
                color: MyColors.primary
                onClicked: {
                    if (field.text !== "")
                        bar.thread.makeComment(field.text)
                }
            }
        }
    }

    Connections {
        target: bar.thread
        function onPosted() { field.clear() }
    }
}
