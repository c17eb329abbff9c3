import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// Four introductory pages shown until the user leaves them once.
Rectangle {
    id: onboarding
    objectName: "onboardingPage"
    color: "#000000"

    readonly property var items: Onboarder.getOnboardingItems()
    property int currentPage: 0
    property bool isLastPage: false

    function onPageViewChange(index) {
        currentPage = index
        isLastPage = index + 1 === items.length
    }

    // Every exit marks the onboarding as seen (without waiting) and replaces it.
    function leave(route) {
        AppStateNotifier.markOnboardingSeen()
        Navigator.replace(route)
    }

    function next() {
        if (isLastPage)
            leave("/home")
        else if (!slide.running)
            slide.slideTo(pageView.currentIndex + 1)
    }

    SwipeView {
        id: pageView
        objectName: "onboardingPages"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: dotsStrip.top
        clip: true
        onCurrentIndexChanged: onboarding.onPageViewChange(currentIndex)

        Repeater {
            model: onboarding.items
            delegate: Item {
                id: pageItem
                required property var modelData
                required property int index

                Image {
                    anchors.fill: parent
                    source: Img.url("screen1.jpeg")
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }

                Flickable {
                    anchors.fill: parent
                    anchors.margins: 20
                    contentHeight: Math.max(height, content.implicitHeight)
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Column {
                        id: content
                        objectName: "onboardingColumn"
                        width: onboarding.width > 700 ? onboarding.width / 1.4 : parent.width
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: Math.max(0, (parent.height - implicitHeight) / 2)

                        Item { width: 1; height: 200 }
                        Text {
                            objectName: "onboardingTitle"
                            leftPadding: 25
                            width: parent.width
                            text: pageItem.modelData.title
                            color: "#ffffff"
                            font.bold: true
                            font.pixelSize: 24
                            wrapMode: Text.Wrap
                        }
                        Item { width: 1; height: 20 }
                        Text {
                            objectName: "onboardingHint"
                            visible: pageItem.modelData.hint !== null
                            width: parent.width
                            text: pageItem.modelData.hint || ""
                            color: "#ffffff"
                            font.family: AppThemeData.workSans
                            font.pixelSize: 17
                            wrapMode: Text.Wrap
                        }
                        Item {
                            visible: createAccount.visible
                            width: 1
                            height: 20
                        }
                        Button {
                            id: createAccount
                            objectName: "createAccountButton"
                            visible: pageItem.index === onboarding.items.length - 1
                            width: 200
                            text: "Criar Uma Conta"
                            font.capitalization: Font.MixedCase
                            Material.background: "#f44336"
                            Material.foreground: "#ffffff"
                            onClicked: onboarding.leave("/OnboarderLoginScreen")
                        }
                    }
                }
            }
        }
    }

    // The view's own index follows the content while it slides, so the goal is fixed at the start.
    NumberAnimation {
        id: slide
        objectName: "onboardingSlide"
        property int goal: 0
        target: pageView.contentItem
        property: "contentX"
        duration: 300
        easing.type: Easing.OutQuad

        function slideTo(index) {
            goal = index
            to = index * pageView.width
            start()
        }
        onFinished: pageView.currentIndex = goal
    }

    ToolButton {
        objectName: "onboardingClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        contentItem: MaterialIcon { name: "close"; color: "#999999" }
        onClicked: onboarding.leave("/home")
    }

    Rectangle {
        id: dotsStrip
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 35
        color: "#000000"

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            spacing: 10
            leftPadding: 5
            rightPadding: 5
            Repeater {
                objectName: "onboardingDots"
                model: onboarding.items.length
                delegate: Rectangle {
                    required property int index
                    width: 8
                    height: 8
                    radius: 4
                    color: index === onboarding.currentPage ? MyColors.primary : "#ffffff"
                }
            }
        }
    }

    RoundButton {
        objectName: "onboardingNext"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        Material.background: MyColors.primary
        contentItem: MaterialIcon { name: "arrow_forward"; color: "#ffffff" }
        onClicked: onboarding.next()
    }
}
