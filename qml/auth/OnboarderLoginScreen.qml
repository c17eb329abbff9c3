import Tonvela

// Sign-in at the end of the onboarding; gives way to the home screen when done.
LoginPage {
    objectName: "onboarderLoginScreen"
    onboarding: true
}
