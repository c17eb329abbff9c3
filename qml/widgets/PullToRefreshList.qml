import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Tonvela

// A vertical list that refreshes when pulled down past its top and loads more when pulled
// up past its end (or scrolled to it). `controller` (the model's RefreshController) says what
// the water-drop header and the load-more footer show; the list only reports the pulls.
ListView {
    id: list
    property RefreshController controller: null
    property bool enablePullDown: true
    property bool enablePullUp: true
    // Shown in place of the rows (for example a failure view); the pulls still work.
    property Component placeholder: null

    signal refreshRequested()
    signal loadMoreRequested()

    // How far the list must be pulled past an end before letting go acts.
    readonly property real refreshDistance: 80
    readonly property real loadDistance: 15

    readonly property int headerState: controller ? controller.headerState : RefreshController.HeaderIdle
    readonly property int footerState: controller ? controller.footerState : RefreshController.FooterIdle
    readonly property real pullDown: Math.max(0, -verticalOvershoot)
    readonly property real pullUp: Math.max(0, verticalOvershoot)
    // The header answers the user's pull: a refresh the screen starts by itself (opening,
    // retry) shows no drop and no outcome over the list's first row.
    property bool refreshPulled: false
    onHeaderStateChanged: if (headerState === RefreshController.HeaderIdle) refreshPulled = false

    boundsBehavior: Flickable.DragOverBounds
    reuseItems: true
    clip: true

    function requestMore() {
        if (!enablePullUp || footerState === RefreshController.Loading)
            return
        loadMoreRequested()
    }

    onDraggingChanged: {
        if (dragging)
            return
        if (enablePullDown && pullDown >= refreshDistance && headerState !== RefreshController.Refreshing) {
            refreshPulled = true
            refreshRequested()
        }
        else if (enablePullUp && pullUp >= loadDistance)
            requestMore()
        if (controller)
            controller.setPulledFarEnough(false)
    }
    onPullUpChanged: {
        if (dragging && enablePullUp && controller)
            controller.setPulledFarEnough(pullUp >= loadDistance)
    }
    // Scrolling to the end by the wheel or a flick loads the next page too.
    onAtYEndChanged: {
        if (atYEnd && !dragging && contentHeight > height
                && footerState === RefreshController.FooterIdle)
            requestMore()
    }

    Loader {
        objectName: "listPlaceholder"
        parent: list
        anchors.fill: parent
        active: list.placeholder !== null
        sourceComponent: list.placeholder
    }

    footer: Item {
        objectName: "loadFooter"
        width: ListView.view ? ListView.view.width : 0
        // Nothing to load more of while the placeholder stands in for the rows.
        height: list.enablePullUp && !list.placeholder ? 60 : 0
        visible: height > 0

        TapHandler {
            // "Clique em repetir", and a click loads more where a pull is awkward.
            onTapped: if (list.footerState !== RefreshController.Loading) list.requestMore()
        }

        Item {
            width: parent.width
            height: 55
            Text {
                objectName: "loadFooterText"
                anchors.centerIn: parent
                visible: list.footerState !== RefreshController.Loading
                text: {
                    switch (list.footerState) {
                    case RefreshController.CanLoading: return "solte para carregar mais"
                    case RefreshController.LoadFailed: return "Falha ao carregar! Clique em repetir!"
                    case RefreshController.NoMore: return "Não há mais nada"
                    default: return "Puxe para Carregar"
                    }
                }
                color: AppThemeData.secondaryText
                font.pixelSize: 14
            }
            BusyIndicator {
                objectName: "loadFooterSpinner"
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: list.footerState === RefreshController.Loading
                running: visible
            }
        }
    }

    // The water drop: pinned to the top of the list, stretched by the pull, then spinning
    // while the refresh runs and showing how it ended for a moment.
    Item {
        id: drop
        objectName: "refreshHeader"
        parent: list
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: 60
        height: 60
        readonly property bool pulling: list.enablePullDown && list.pullDown > 0
                                        && list.headerState === RefreshController.HeaderIdle
        readonly property real stretch: Math.min(1, list.pullDown / list.refreshDistance)
        visible: pulling || (list.enablePullDown && list.refreshPulled
                             && list.headerState !== RefreshController.HeaderIdle)
        z: 2

        Shape {
            id: dropShape
            visible: drop.pulling
            anchors.fill: parent
            readonly property real r: 15
            readonly property real tail: r + 25 * drop.stretch
            ShapePath {
                fillColor: "#9E9E9E"
                strokeColor: "transparent"
                startX: 30 - dropShape.r; startY: 20
                PathArc { x: 30 + dropShape.r; y: 20; radiusX: dropShape.r; radiusY: dropShape.r }
                PathQuad { x: 30; y: 20 + dropShape.tail; controlX: 30 + dropShape.r * 0.6; controlY: 20 + dropShape.tail * 0.6 }
                PathQuad { x: 30 - dropShape.r; y: 20; controlX: 30 - dropShape.r * 0.6; controlY: 20 + dropShape.tail * 0.6 }
            }
        }

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 5
            width: 30
            height: 30
            radius: 15
            color: "#9E9E9E"
            visible: !drop.pulling
        }

        MaterialIcon {
            objectName: "refreshHeaderIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 5
            width: 30
            height: 30
            size: 15
            color: "white"
            name: {
                switch (list.headerState) {
                case RefreshController.RefreshCompleted: return "done"
                case RefreshController.RefreshFailed: return "close"
                default: return "autorenew"
                }
            }
            rotation: drop.pulling ? 360 * drop.stretch : 0
            RotationAnimator on rotation {
                running: list.headerState === RefreshController.Refreshing
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
            }
        }
    }
}
