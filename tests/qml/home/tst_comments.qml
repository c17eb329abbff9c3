import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

// The comments and replies screens in the program's window against the scripted content
// service, pressed and typed into as a user would.
TestCase {
    id: test
    name: "Comments"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null
    property var result: undefined // what the screen opened last handed back

    readonly property string ana: "ana@tonvela.example"
    readonly property string rui: "rui@tonvela.example"

    function init() {
        TestSupport.signIn("")
        TestSupport.answer("discover", 200, JSON.stringify({
            categories: [], livestreams: [], slider_media: [], latest_videos: [], trending_videos: [],
            latest_audios: [], trending_audios: []
        }))
        window = createTemporaryObject(mainWindow, test)
        // The offscreen screen is 800 × 600 and takes no input below it.
        window.y = 0
        window.height = 560
        window.width = 420
        tryVerify(() => stack().depth === 1 && stack().currentItem.objectName === "homePage", 5000)
        result = undefined
    }

    function stack() { return findChild(window, "navigatorStack") }
    function screen() { return stack().currentItem }
    function overlay() { return window.Overlay.overlay }

    // Base64 of a text's UTF-8 bytes, as the service keeps it.
    function encoded(text) { return Qt.btoa(text) }

    function comment(id, email, fields) {
        return Object.assign({ id: id, media_id: 9, date: 1700000000 + id, replies: 0, edited: 0, email: email,
                               name: email.charAt(0).toUpperCase() + email.slice(1, 3), content: encoded("Texto " + id) },
                             fields || {})
    }

    function page(entries, hasMore) {
        return JSON.stringify({ status: "ok", has_more: hasMore === true, comments: entries })
    }

    // Opens the comments of media 9 (counted `count`), the first page answered with `entries`
    // newest first, and waits for them.
    function openComments(entries, count) {
        TestSupport.answer("loadcomments", 200, page(entries))
        Navigator.push("/comments", { item: { id: 9, title: "Estrada", coverPhoto: "" }, count: count })
            .then(value => test.result = value)
        tryVerify(() => screen().objectName === "commentsScreen" && !stack().busy, 5000)
        if (entries.length > 0)
            tryVerify(() => findChild(screen(), "threadList").count === entries.length, 5000)
        return screen()
    }

    function row(id) {
        const list = findChild(screen(), "threadList")
        for (let i = 0; i < list.count; ++i) {
            const item = list.itemAtIndex(i)
            if (item && item.entryId === id)
                return item
        }
        return null
    }

    function popup(name) {
        return findChild(overlay(), name)
    }

    function type(text) {
        const field = findChild(screen(), "threadInput")
        mouseClick(field)
        tryVerify(() => field.activeFocus)
        for (const c of text)
            keyClick(c)
        compare(field.text, text)
    }

    function lastRequest(endpoint) {
        const sent = TestSupport.requests(endpoint)
        return sent.length > 0 ? sent[sent.length - 1] : null
    }

    // Report for others' entries, edit and delete for one's own; signed out, report everywhere.
    function test_ownershipIcons_data() {
        return [
            { tag: "own", user: "ana", entry: 3, report: false, edit: true, remove: true },
            { tag: "somebody else's", user: "ana", entry: 2, report: true, edit: false, remove: false },
            { tag: "signed out", user: "", entry: 3, report: true, edit: false, remove: false },
            // A text that does not decode is not offered for editing.
            { tag: "own, unreadable", user: "ana", entry: 4, report: false, edit: false, remove: true,
              text: "Este texto não pode ser exibido." }
        ]
    }

    function test_ownershipIcons(data) {
        TestSupport.signIn(data.user)
        openComments([comment(4, ana, { content: "não é Base64" }), comment(3, ana), comment(2, rui)], 3)
        const entry = row(data.entry)
        compare(findChild(entry, "entryReport").visible, data.report)
        compare(findChild(entry, "entryEdit").visible, data.edit)
        compare(findChild(entry, "entryDelete").visible, data.remove)
        compare(findChild(entry, "entryText").text, data.text || "Texto " + data.entry)
        compare(findChild(entry, "entryText").textFormat, Text.PlainText)
        compare(findChild(screen(), "threadInput").visible, data.user !== "")
        compare(findChild(screen(), "threadLogin").visible, data.user === "")
    }

    // "Ok" without touching the reasons reports the first one; a tap beside the dialog does not
    // close it; the entry leaves the list and the count goes down by one.
    function test_reportSendsTheFirstReason() {
        TestSupport.signIn("ana")
        openComments([comment(3, ana), comment(2, rui)], 5)
        TestSupport.answer("reportcomment", 200, JSON.stringify({ status: "ok" }), 300)
        mouseClick(findChild(row(2), "entryReport"))
        tryVerify(() => popup("reportCommentDialog") !== null && popup("reportCommentDialog").opened)
        const dialog = popup("reportCommentDialog")
        compare(dialog.title, "Opções de relatório")
        const reasons = findChild(overlay(), "reportReasons")
        verify(findChild(reasons, "reportReason0").checked)
        compare(findChild(reasons, "reportReason3").text, "Cifra e tons Errados")
        mouseClick(overlay(), 5, 5)
        wait(50)
        verify(dialog.visible)

        mouseClick(findChild(dialog, "reportOk"))
        tryVerify(() => popup("progressDialog") !== null && popup("progressDialog").visible)
        compare(findChild(popup("progressDialog"), "progressDialogText").text, "Comentário de relatório")
        tryVerify(() => row(2) === null, 5000)
        compare(lastRequest("reportcomment"),
                { id: 2, type: "comments", reason: "Conteúdo comercial indesejado ou spam", email: ana })
        tryVerify(() => popup("progressDialog") === null)
        mouseClick(findChild(screen(), "backButton"))
        tryVerify(() => test.result === 4)
    }

    // A comment without replies offers "Responder" alone; two replies posted there come back
    // as "2 Respostas".
    function test_repliesCountComesBack() {
        TestSupport.signIn("ana")
        openComments([comment(5, rui)], 1)
        const entry = row(5)
        verify(findChild(entry, "entryReply").visible)
        verify(!findChild(entry, "entryRepliesCount").visible)
        verify(!findChild(entry, "entryRepliesLabel").visible)

        TestSupport.answer("loadreplies", 200, page([]))
        mouseClick(findChild(entry, "entryReply"))
        tryVerify(() => screen().objectName === "repliesScreen" && !stack().busy, 5000)
        compare(findChild(screen(), "threadTitle").text, "Respostas")
        compare(lastRequest("loadreplies"), { id: 0, comment: 5 })
        tryVerify(() => findChild(screen(), "threadRetry").visible)
        for (const total of ["1", "2"]) {
            const reply = { id: 40 + Number(total), comment_id: 5, date: 1700000100, edited: 0, email: ana,
                            name: "Ana", content: encoded("Resposta " + total) }
            TestSupport.answer("replycomment", 200, JSON.stringify({ status: "ok", total_count: total, comment: reply }))
            type("Resposta " + total)
            mouseClick(findChild(screen(), "threadSend"))
            tryCompare(findChild(screen(), "threadInput"), "text", "")
            compare(lastRequest("replycomment"), { content: encoded("Resposta " + total), email: ana, comment: 5 })
        }
        tryCompare(findChild(screen(), "threadList"), "count", 2)
        mouseClick(findChild(screen(), "backButton"))
        tryVerify(() => screen().objectName === "commentsScreen" && !stack().busy)
        tryVerify(() => findChild(row(5), "entryRepliesCount").visible)
        compare(findChild(row(5), "entryRepliesCount").text, "2")
        verify(findChild(row(5), "entryRepliesLabel").visible)
        compare(findChild(row(5), "entryRepliesLabel").text, "Respostas")
    }

    // A spinner in place of the send button while the post is under way; then the field is
    // empty, the new comment is last and in view, and the way back hands over the service's
    // count, by the back button or the keyboard.
    function test_postingThenBack_data() {
        return [{ tag: "back button", key: false }, { tag: "Esc", key: true }]
    }

    function test_postingThenBack(data) {
        TestSupport.signIn("ana")
        const entries = []
        for (let id = 20; id >= 1; --id)
            entries.push(comment(id, rui))
        openComments(entries, 20)
        const list = findChild(screen(), "threadList")
        tryVerify(() => list.atYEnd, 5000) // the newest comment in view

        TestSupport.answer("makecomment", 200, JSON.stringify({ status: "ok", total_count: "21", comment: comment(21, ana, { content: encoded("Oi, tudo bem ♪") }) }), 400)
        type("Oi, tudo bem")
        mouseClick(findChild(screen(), "threadSend"))
        tryVerify(() => findChild(screen(), "threadPosting").visible)
        verify(!findChild(screen(), "threadSend").visible)
        tryCompare(findChild(screen(), "threadInput"), "text", "", 5000)
        verify(findChild(screen(), "threadSend").visible)
        compare(list.count, 21)
        tryVerify(() => list.atYEnd && row(21) !== null)
        compare(findChild(row(21), "entryText").text, "Oi, tudo bem ♪")

        if (data.key)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(findChild(screen(), "backButton"))
        tryVerify(() => test.result === 21)
        compare(stack().depth, 1)
    }

    // The row at the top loads older comments above those shown, with a spinner in its place
    // meanwhile, and goes when the service has no more.
    function test_loadingOlderComments() {
        TestSupport.answer("loadcomments", 200, page([comment(12, rui), comment(11, rui), comment(10, rui)], true))
        Navigator.push("/comments", { item: { id: 9, title: "Estrada" }, count: 5 }).then(value => test.result = value)
        tryVerify(() => screen().objectName === "commentsScreen" && !stack().busy, 5000)
        const list = findChild(screen(), "threadList")
        tryCompare(list, "count", 3, 5000)
        list.positionViewAtBeginning()
        const more = findChild(list, "threadLoadMore")
        tryVerify(() => more.visible)
        compare(more.text, "Carregue mais")
        TestSupport.answer("loadcomments", 200, page([comment(9, rui), comment(8, rui)], false), 400)
        mouseClick(more)
        tryVerify(() => findChild(list, "threadLoadingMore").visible)
        verify(!more.visible)
        tryCompare(list, "count", 5, 5000)
        compare(lastRequest("loadcomments"), { id: 10, media: 9 })
        compare(list.itemAtIndex(0).entryId, 8)
        tryVerify(() => list.headerItem.height === 0)
        verify(!findChild(list, "threadLoadingMore").visible)
        mouseClick(findChild(screen(), "backButton"))
        tryVerify(() => test.result === 5)
    }

    // A failed first page shows no alert but the retry area, on two lines; a tap there loads
    // again.
    function test_failedFirstPageOffersRetry() {
        TestSupport.answer("loadcomments", 500, "")
        Navigator.push("/comments", { item: { id: 9, title: "Estrada" }, count: 0 })
        tryVerify(() => screen().objectName === "commentsScreen" && !stack().busy, 5000)
        const retry = findChild(screen(), "threadRetry")
        tryVerify(() => retry.visible, 5000)
        verify(popup("cupertinoAlert") === null)
        const texts = []
        const visit = item => {
            if (item.text !== undefined && item.visible)
                texts.push(item.text)
            for (let i = 0; i < item.children.length; ++i)
                visit(item.children[i])
        }
        visit(retry)
        verify(texts.includes("Nenhum comentário encontrado"), texts)
        verify(texts.includes("clique para tentar novamente"), texts)

        const asked = TestSupport.requests("loadcomments").length
        TestSupport.answer("loadcomments", 200, page([comment(1, rui)]))
        mouseClick(retry)
        tryCompare(findChild(screen(), "threadList"), "count", 1, 5000)
        verify(!retry.visible)
        compare(TestSupport.requests("loadcomments").length, asked + 1)
    }

    // The author edits ("Salvar" ignores an empty field; a tap beside does not close) and
    // deletes after the question.
    function test_editAndDelete() {
        TestSupport.signIn("ana")
        openComments([comment(3, ana), comment(2, ana), comment(1, rui)], 3)
        TestSupport.answer("editcomment", 200, JSON.stringify({ status: "ok" }))
        mouseClick(findChild(row(3), "entryEdit"))
        tryVerify(() => popup("editCommentDialog") !== null && popup("editCommentDialog").opened)
        const dialog = popup("editCommentDialog")
        const field = findChild(dialog, "editCommentField")
        compare(field.text, "Texto 3")
        mouseClick(overlay(), 5, 5)
        field.forceActiveFocus()
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Delete)
        compare(field.text, "")
        mouseClick(findChild(dialog, "editCommentSave"))
        wait(50)
        verify(dialog.visible)
        mouseClick(field)
        tryVerify(() => field.activeFocus)
        for (const c of "Novo")
            keyClick(c)
        mouseClick(findChild(dialog, "editCommentSave"))
        tryCompare(findChild(row(3), "entryText"), "text", "Novo", 5000)
        compare(lastRequest("editcomment"), { content: encoded("Novo"), id: 3, email: ana, media: 9 })

        TestSupport.answer("deletecomment", 200, JSON.stringify({ status: "ok", total_count: "7" }))
        tryVerify(() => popup("editCommentDialog") === null && popup("progressDialog") === null)
        mouseClick(findChild(row(2), "entryDelete"))
        tryVerify(() => popup("cupertinoAlert") !== null && popup("cupertinoAlert").opened)
        compare(findChild(popup("cupertinoAlert"), "cupertinoAlertTitle").text, "Deletar Comentário")
        compare(findChild(popup("cupertinoAlert"), "cupertinoAlertText").text,
                "Você deseja deletar este comentário? Essa ação não pode ser desfeita")
        mouseClick(findChild(overlay(), "cupertinoAlertOk"))
        tryVerify(() => row(2) === null, 5000)
        compare(lastRequest("deletecomment"), { id: 2, media: 9 })
        tryVerify(() => popup("progressDialog") === null && popup("cupertinoAlert") === null)
        mouseClick(findChild(screen(), "backButton"))
        tryVerify(() => test.result === 7)
    }

    // Signing in from the screen brings the field and one's own icons; posting works at once.
    function test_followsTheSignedInUser() {
        openComments([comment(2, ana), comment(1, rui)], 2)
        const login = findChild(screen(), "threadLogin")
        verify(login.visible)
        compare(login.text, "Faça Login para comentar")
        verify(!findChild(row(2), "entryEdit").visible)

        TestSupport.signIn("ana")
        tryVerify(() => findChild(screen(), "threadInput").visible)
        verify(!login.visible)
        tryVerify(() => findChild(row(2), "entryEdit").visible)
        TestSupport.answer("makecomment", 200, JSON.stringify({ status: "ok", total_count: "3", comment: comment(3, ana) }))
        type("Oi")
        mouseClick(findChild(screen(), "threadSend"))
        tryCompare(findChild(screen(), "threadList"), "count", 3, 5000)
        compare(lastRequest("makecomment").email, ana)
    }

    // A post sent just before leaving still reaches the service; its refusal, arriving while
    // the screen slides away or later, shows nothing.
    function test_lateAnswerAfterClosing() {
        TestSupport.signIn("ana")
        openComments([comment(1, rui)], 1)
        const before = TestSupport.requests("makecomment").length
        TestSupport.answer("makecomment", 500, "")
        type("Oi")
        mouseClick(findChild(screen(), "threadSend"))
        mouseClick(findChild(screen(), "backButton"))
        tryVerify(() => test.result === 1)
        tryVerify(() => TestSupport.requests("makecomment").length === before + 1, 5000)
        tryCompare(stack(), "busy", false)
        wait(200) // time for an alert to open, were one asked for
        verify(popup("cupertinoAlert") === null)
    }
}
