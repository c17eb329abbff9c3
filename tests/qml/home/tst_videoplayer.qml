import QtQuick
import QtQuick.Controls
import QtTest
import Tonvela

TestCase {
    id: test
    name: "VideoPlayer"
    when: windowShown

    property Component mainWindow: Qt.createComponent("qrc:/Tonvela/Main.qml")
    property var window: null

    // Video items of a kind that needs no player, unless told otherwise.
    function item(id, fields) {
        const json = Object.assign({
            id: id, duration: 10000, comments_count: 0, likes_count: 0, views_count: 3, can_download: 0,
            title: "Vídeo " + id, type: "video", video_type: "vr360_video", cover_photo: "",
            description: "Sobre o vídeo " + id, stream: "http://127.0.0.1:9/" + id + ".mp4"
        }, fields || {})
        return TestSupport.mediaFromJson(JSON.stringify(json))
    }

    function init() {
        TestSupport.signIn("")
        TestSupport.answer("getmediatotallikesandcomments", 500, "", 0)
        TestSupport.answer("update_media_total_views", 200, "{}", 0)
        TestSupport.answer("likeunlikemedia", 200, "{}", 0)
        window = createTemporaryObject(mainWindow, test)
        window.y = 0
        window.height = 580
        tryVerify(() => findChild(window, "navigatorStack").depth === 1, 5000)
    }

    function open(media, list) {
        Navigator.push("/videoplayer", { item: media, items: list })
        const stack = findChild(window, "navigatorStack")
        tryVerify(() => stack.currentItem && stack.currentItem.objectName === "videoPlayer")
        tryCompare(stack, "busy", false)
        return stack.currentItem
    }

    function otherIds(page) {
        return page.others.map(m => m.id)
    }

    function viewsOf(id) {
        return TestSupport.requests("update_media_total_views").filter(r => r.media === id).length
    }

    function tileTitled(page, title) {
        const list = findChild(page, "relatedList")
        for (let i = 0; i < list.count; ++i) {
            const tile = list.itemAtIndex(i)
            if (tile && findChild(tile, "tileTitle").text === title)
                return tile
        }
        return null
    }

    function test_onlyItemShowsTheBlockAndNoOthers() {
        const a = item(501)
        const page = open(a, [a])
        compare(otherIds(page), [])
        const empty = findChild(page, "noOtherVideos")
        verify(empty)
        tryCompare(empty, "visible", true)
        compare(findChild(empty, "emptyListMessage").text, "Sem Playlists")
        compare(findChild(page, "videoTitle").text, "Vídeo 501")
        // Opening records two views: the page's model and the bar each point at the item.
        tryVerify(() => viewsOf(501) === 2)
    }

    function test_switchingPutsTheOldItemBack() {
        const a = item(511), b = item(512), c = item(513)
        const page = open(b, [a, b, c, b]) // the current item twice: both left out
        compare(otherIds(page), [511, 513])
        tryVerify(() => viewsOf(512) === 2)

        const list = findChild(page, "relatedList")
        list.positionViewAtIndex(1, ListView.Beginning) // the tile in reach of the pointer
        tryVerify(() => tileTitled(page, "Vídeo 513") !== null)
        waitForRendering(list)
        mouseClick(tileTitled(page, "Vídeo 513"))
        tryCompare(findChild(page, "videoTitle"), "text", "Vídeo 513")
        compare(otherIds(page), [511, 512, 512]) // 512 back at its places, 513 gone
        tryVerify(() => viewsOf(513) === 1)
        wait(100)
        compare(viewsOf(513), 1) // one view per switch
        compare(viewsOf(512), 2)
    }

    function test_videoKinds_data() {
        return [
            { tag: "unknown kind", type: "vr360_video", shown: "videoUnsupported" },
            { tag: "YouTube without an id", type: "youtube_video", stream: "", shown: "youtubeVideoPlayer" },
            { tag: "stream out of reach", type: "mp4_video", shown: "videoStreamPlayer" }
        ]
    }

    function test_videoKinds(data) {
        const fields = { video_type: data.type }
        if (data.stream !== undefined)
            fields.stream = data.stream
        const m = item(521, fields)
        const page = open(m, [m])
        tryVerify(() => findChild(page, data.shown) !== null)
        for (const other of ["videoUnsupported", "youtubeVideoPlayer", "videoStreamPlayer"])
            if (other !== data.shown)
                verify(findChild(page, other) === null, other)
        if (data.type === "vr360_video")
            compare(findChild(page, "videoUnsupported").text, "Não suportado")
        if (data.type === "youtube_video")
            tryCompare(findChild(page, "youtubeErrorText"), "visible", true)
        if (data.type === "mp4_video") {
            // Reported inside the video area, with a retry; the rest of the page works.
            tryCompare(findChild(page, "videoError"), "visible", true, 15000)
            verify(findChild(page, "videoRetry").visible)
            compare(findChild(page, "videoTitle").text, "Vídeo 521")
        }
    }

    // F11 puts the built-in player's picture over the whole screen and takes it back; the
    // page's other videos take the window's full screen.
    function test_f11FillsTheScreenWithThePicture() {
        const m = item(541, { video_type: "mp4_video" })
        const page = open(m, [m])
        const player = findChild(page, "videoStreamPlayer")
        verify(player)
        window.requestActivate()
        tryVerify(() => window.active)
        keyClick(Qt.Key_F11)
        tryCompare(window, "visibility", Window.FullScreen)
        verify(player.fullScreen, "the picture fills the window")
        keyClick(Qt.Key_F11)
        tryVerify(() => window.visibility !== Window.FullScreen)
        verify(!player.fullScreen)

        const other = item(542)
        page.playVideoItem(other)
        tryVerify(() => findChild(page, "videoUnsupported") !== null)
        keyClick(Qt.Key_F11)
        tryCompare(window, "visibility", Window.FullScreen)
        keyClick(Qt.Key_F11)
        tryVerify(() => window.visibility !== Window.FullScreen)
    }

    function test_descriptionFolds() {
        const m = item(531)
        const page = open(m, [m])
        const box = findChild(page, "videoDescriptionBox")
        const arrow = findChild(page, "videoExpandIcon")
        compare(box.height, 0)
        compare(arrow.rotation, 0)
        mouseClick(findChild(page, "videoTitle"))
        tryVerify(() => box.height > 20 && page.panel === 1)
        compare(arrow.rotation, 180)
        compare(findChild(page, "videoDescription").text, "Sobre o vídeo 531")
        mouseClick(findChild(page, "videoExpand"))
        tryCompare(page, "panel", 0)
        compare(box.height, 0)
        compare(arrow.rotation, 0)
    }

    function test_likeAndComments() {
        TestSupport.signIn("ana")
        const m = item(541, { likes_count: 0, comments_count: 4 })
        const page = open(m, [m])
        const like = findChild(page, "videoLike")
        const likeCount = findChild(page, "videoLikeCount")
        verify(!likeCount.visible) // 0: the symbol alone
        compare(findChild(page, "videoLikeIcon").color, Qt.color("#9e9e9e"))
        compare(findChild(page, "videoCommentsCount").text, "4")
        mouseClick(like)
        tryCompare(likeCount, "visible", true)
        compare(likeCount.text, "1")
        compare(findChild(page, "videoLikeIcon").color, Qt.color("#e91e63"))
        tryVerify(() => TestSupport.requests("likeunlikemedia").some(r => r.media === 541 && r.action === "like"))

        // The comments screen hands back its count.
        const stack = findChild(window, "navigatorStack")
        mouseClick(findChild(page, "videoComments"))
        tryVerify(() => stack.depth === 3)
        tryCompare(stack, "busy", false)
        Navigator.pop(12)
        tryCompare(stack, "depth", 2)
        tryCompare(findChild(page, "videoCommentsCount"), "text", "12")
    }
}
