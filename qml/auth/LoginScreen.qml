import Tonvela

// Sign-in over the screen that asked for it; closes itself when done.
LoginPage {
    objectName: "loginScreen"
}
