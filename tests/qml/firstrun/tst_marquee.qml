import QtQuick
import QtTest
import Tonvela

// The marquee scrolls only a text that does not fit, and only while the user can see it.
TestCase {
    id: test
    name: "Marquee"
    when: windowShown
    width: 420
    height: 600

    readonly property string longText: "Uma linha de texto longa demais para a sua caixa"

    // A clipping box holding a marquee, as the dashboard's strips and lists hold theirs.
    Component {
        id: boxed
        Item {
            property alias marquee: marquee
            width: 420
            height: 100
            clip: true
            MarqueeWidget {
                id: marquee
                width: 120
                pauseDuration: 100
                forwardDuration: 600
                backDuration: 200
            }
        }
    }

    Component {
        id: ownWindow
        Window {
            property alias marquee: marquee
            width: 300
            height: 100
            MarqueeWidget {
                id: marquee
                width: 120
                text: test.longText
                pauseDuration: 100
                forwardDuration: 600
                backDuration: 200
            }
        }
    }

    function label(marquee) {
        return findChild(marquee, "marqueeText")
    }

    function scrolls(marquee) {
        tryVerify(() => label(marquee).x < 0, 5000, "the text scrolls")
        verify(marquee.running)
    }

    // Nothing to wait for when nothing should happen: long enough for the marquee to look
    // whether it is in sight and to take several steps if it ran.
    function staysStill(marquee) {
        tryCompare(marquee, "running", false)
        compare(label(marquee).x, 0)
        wait(700)
        verify(!marquee.running)
        compare(label(marquee).x, 0)
    }

    function test_scrollsOnlyATextThatOverflowsInSight_data() {
        return [
            { tag: "too long, in sight", text: longText, visible: true, x: 10, scrolls: true },
            { tag: "too long, partly in sight", text: longText, visible: true, x: 380, scrolls: true },
            { tag: "fits", text: "Curto", visible: true, x: 10, scrolls: false },
            { tag: "too long, hidden", text: longText, visible: false, x: 10, scrolls: false },
            { tag: "too long, outside its clipping box", text: longText, visible: true, x: 430, scrolls: false },
            { tag: "too long, outside the window", text: longText, visible: true, x: 10, y: 700, scrolls: false },
        ]
    }

    function test_scrollsOnlyATextThatOverflowsInSight(data) {
        const box = createTemporaryObject(boxed, test.Window.window.contentItem,
                                          { height: data.y ? data.y + 50 : 100 })
        box.marquee.x = data.x
        box.marquee.y = data.y || 0
        box.marquee.visible = data.visible
        box.marquee.text = data.text
        if (data.scrolls)
            scrolls(box.marquee)
        else
            staysStill(box.marquee)
    }

    function test_startsAndStopsAsItIsScrolledIntoAndOutOfSight() {
        const box = createTemporaryObject(boxed, test.Window.window.contentItem)
        box.marquee.text = longText
        box.marquee.x = 500
        staysStill(box.marquee)
        box.marquee.x = 10
        scrolls(box.marquee)
        box.marquee.x = 500
        staysStill(box.marquee)
    }

    function test_stopsWhileItsWindowIsMinimisedOrHidden() {
        const window = createTemporaryObject(ownWindow, test)
        window.show()
        scrolls(window.marquee)
        window.showMinimized()
        staysStill(window.marquee)
        window.showNormal()
        scrolls(window.marquee)
        window.hide()
        staysStill(window.marquee)
    }
}
