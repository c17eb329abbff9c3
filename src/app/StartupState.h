#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class Preferences;
class QQmlEngine;
class QJSEngine;

// Decides which screen comes first: the onboarding pages until they have been finished once
// ("user_seen_onboarding_page" stored as true), the home shell afterwards.
class StartupState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool decided READ decided NOTIFY changed)
    Q_PROPERTY(FirstScreen firstScreen READ firstScreen NOTIFY changed)
    Q_PROPERTY(bool holdingPictures READ holdingPictures NOTIFY holdingPicturesChanged)

public:
    enum FirstScreen { OnboardingPage, HomePage };
    Q_ENUM(FirstScreen)

    explicit StartupState(Preferences &preferences, QObject *parent = nullptr);
    static StartupState *create(QQmlEngine *, QJSEngine *);

    // Reads the preference once and records the decision; later calls return it again.
    QCoro::Task<FirstScreen> getFirstScreen();

    bool decided() const { return m_decided; }
    FirstScreen firstScreen() const { return m_firstScreen; }

    // While held, covers and thumbnails from the network wait (CoverImage): the program holds
    // them until its window's first frame is on screen, so that downloading and decoding them
    // does not slow that frame, and lets them go then.
    bool holdingPictures() const { return m_holdingPictures; }
    void holdPictures();
    void releasePictures();
    // Completes once nothing is held (at once when nothing is): other work that need not come
    // before the first frame waits for it the same way.
    QCoro::Task<> picturesReleased();

signals:
    void changed();
    void holdingPicturesChanged();

private:
    Preferences &m_preferences;
    bool m_decided = false;
    FirstScreen m_firstScreen = OnboardingPage;
    bool m_holdingPictures = false;
};
