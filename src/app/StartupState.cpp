/*
 * Picks the first screen from a stored flag and keeps that answer, and separately holds pictures
 * back with a boolean whose change signal also wakes picturesReleased().
 */
#include "StartupState.h"

#include "AppRegistry.h"
#include "Preferences.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>
#include <utility>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcStartup, "tonvela.startup")

StartupState::StartupState(Preferences &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
{
}

StartupState *StartupState::create(QQmlEngine *, QJSEngine *)
{
    return AppRegistry::qmlInstance(&AppRegistry::startupState);
}

// Holds are not counted: one releasePictures() ends any number of them.
void StartupState::holdPictures()
{
    if (!std::exchange(m_holdingPictures, true))
        emit holdingPicturesChanged();
}

void StartupState::releasePictures()
{
    if (std::exchange(m_holdingPictures, false))
        emit holdingPicturesChanged();
}

QCoro::Task<> StartupState::picturesReleased()
{
    // The signal also fires when a hold begins, so the flag is checked again after each wake.
    while (m_holdingPictures)
        co_await qCoro(this, &StartupState::holdingPicturesChanged);
}

QCoro::Task<StartupState::FirstScreen> StartupState::getFirstScreen()
{
    if (m_decided)
        co_return m_firstScreen;
    QPointer<StartupState> self(this);
    FirstScreen screen = OnboardingPage;
    try {
        const auto seen = co_await m_preferences.getBool(u"user_seen_onboarding_page"_s);
        if (seen.value_or(false))
            screen = HomePage;
    } catch (const std::exception &error) {
        // OnboardingPage stands after a failed read and is recorded below, so later calls do not
        // retry.
        qCWarning(lcStartup) << "reading the onboarding preference failed:" << error.what();
    }
    if (!self)
        co_return screen;
    // Of two calls reading at once, the first to finish decides; the other returns its answer
    // without a second changed().
    if (!m_decided) {
        m_firstScreen = screen;
        m_decided = true;
        emit changed();
    }
    co_return m_firstScreen;
}
