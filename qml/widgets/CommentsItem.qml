import QtQuick
import QtQuick.Controls
import Tonvela

// One comment of a thread: the author's letter, name and how long ago, the text (at most
// ten lines), and the actions: the replies (comments only), and reporting for others'
// entries or editing and deleting for one's own. Texts are shown as plain text.
Item {
    id: row
    objectName: "threadEntry" + entryId

    required property int index
    required property var entryId
    required property var date
    required property var replies
    required property string name
    required property string initial
    required property string shownText
    required property bool readable
    required property bool isOwner
    property var thread: null // the thread's model (listContext)
    property bool repliesShown: true // false for a reply

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: body.implicitHeight + 20

    Rectangle {
        id: avatar
        x: 12
        y: 12
        width: 40
        height: 40
        radius: 20
        color: "#bdbdbd"
        Text {
            objectName: "entryInitial"
            anchors.centerIn: parent
            text: row.initial
            textFormat: Text.PlainText
            font.pixelSize: 18
            color: "#000000"
        }
    }

    Column {
        id: body
        anchors.left: avatar.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 10
        spacing: 4

        Item {
            width: parent.width
            height: Math.max(author.implicitHeight, ago.implicitHeight)
            Text {
                id: author
                objectName: "entryName"
                anchors.left: parent.left
                anchors.right: ago.left
                anchors.rightMargin: 8
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 14
                font.bold: true
                color: AppThemeData.foreground
            }
            Text {
                id: ago
                objectName: "entryAgo"
                anchors.right: parent.right
                text: TimUtil.formatAgo(row.date)
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: AppThemeData.secondaryText
            }
        }

        Text {
            objectName: "entryText"
            width: parent.width
            text: row.shownText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 10
            elide: Text.ElideRight
            font.pixelSize: 14
            font.weight: Font.Medium
            font.italic: !row.readable
            color: row.readable ? AppThemeData.foreground : AppThemeData.secondaryText
        }

        Item {
            width: parent.width
            height: 32
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                visible: row.repliesShown
                Text {
                    objectName: "entryReply"
                    text: "Responder"
                    font.pixelSize: 13
                    font.bold: true
                    color: AppThemeData.foreground
                    TapHandler { onTapped: row.openReplies() }
                }
                Item { width: 10; height: 1 }
                Text {
                    objectName: "entryRepliesCount"
                    visible: row.replies !== 0
                    text: row.replies
                    font.pixelSize: 13
                    font.bold: true
                    color: AppThemeData.foreground
                    TapHandler { onTapped: row.openReplies() }
                }
                Text {
                    objectName: "entryRepliesLabel"
                    visible: row.replies !== 0
                    text: "Respostas"
                    font.pixelSize: 13
                    font.bold: true
                    color: AppThemeData.foreground
                    TapHandler { onTapped: row.openReplies() }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                IconButton {
                    objectName: "entryReport"
                    visible: !row.isOwner
                    icon: "report"
                    size: 20
                    width: 36
                    height: 36
                    color: "#f06292"
                    onClicked: row.report()
                }
                IconButton {
                    objectName: "entryEdit"
                    visible: row.isOwner && row.readable
                    icon: "edit"
                    size: 20
                    width: 36
                    height: 36
                    color: "#03a9f4"
                    onClicked: row.edit()
                }
                IconButton {
                    objectName: "entryDelete"
                    visible: row.isOwner
                    icon: "delete_forever"
                    size: 20
                    width: 36
                    height: 36
                    color: "#ff5252"
                    onClicked: row.remove()
                }
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppThemeData.divider
        visible: row.ListView.view !== null && row.index < row.ListView.view.count - 1
    }

    // The dialogs and the replies screen outlive this row (a list may drop rows it does not
    // show), so each keeps what it needs itself.
    function openReplies() {
        const thread = row.thread, id = row.entryId
        Navigator.push("/replies", { item: { id: id, name: row.name, date: row.date, replies: row.replies },
                                     count: row.replies }).then(count => {
            if (typeof count === "number" && thread)
                thread.setRepliesCount(id, count)
        }, () => {})
    }

    function edit() {
        const thread = row.thread, id = row.entryId, index = row.index
        const dialog = Alerts.openDialog(Alerts.dialogComponent("EditCommentDialog.qml"), { text: row.shownText })
        if (dialog)
            dialog.saved.connect(text => { if (thread) thread.editComment(id, text, index) })
    }

    function remove() {
        const thread = row.thread, id = row.entryId, index = row.index
        Alerts.cupertinoChoice("Deletar Comentário", ["Ok", "Cancelar"],
                               "Você deseja deletar este comentário? Essa ação não pode ser desfeita").then(choice => {
            if (choice === "Ok" && thread)
                thread.deleteComment(id, index)
        })
    }

    function report() {
        const thread = row.thread
        const dialog = Alerts.openDialog(Alerts.dialogComponent("ReportCommentDialog.qml"),
                                         { entryId: row.entryId, index: row.index })
        if (dialog)
            dialog.report.connect((id, index, reason) => { if (thread) thread.reportComment(id, index, reason) })
    }
}
