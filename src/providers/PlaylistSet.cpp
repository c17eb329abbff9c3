/*
 * Walks through a list of songs with a timed pause between them, driven by the player's calls.
 * begin() takes the list, songStarted() sets the current index, songEnded() starts the pause, and
 * the end of the pause asks for the next index with startSong(). The index does not move until the
 * player answers with songStarted(). Position and length come from the engine's signals and feed
 * the time left.
 */
#include "PlaylistSet.h"

#include "app/Preferences.h"
#include "providers/PracticeTools.h"
#include "utils/TimUtil.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcSet, "tonvela.set")

const auto pauseKey = u"set_pause_seconds"_s;

// Negative time counts as 0. 4001 ms gives 5 and 4000 ms gives 4, so a countdown reaches 0 only
// when no time is left.
int wholeSecondsUp(qint64 ms)
{
    return int((std::max<qint64>(ms, 0) + 999) / 1000);
}
} // namespace

PlaylistSet::PlaylistSet(AudioEngine &engine, Preferences &preferences, PracticeTools &practice, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_preferences(preferences)
    , m_practice(practice)
{
    m_pauseTimer.setSingleShot(true);
    // A coarse timer may be off by 5 percent, 1.5 s on a pause of 30 s; the precise one keeps step
    // with m_pauseEnd, which the countdown shows.
    m_pauseTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pauseTimer, &QTimer::timeout, this, &PlaylistSet::skipPause);
    m_ticker.setInterval(100);
    connect(&m_ticker, &QTimer::timeout, this, &PlaylistSet::tick);
    connect(&m_engine, &AudioEngine::positionChanged, this, [this](qint64 ms) {
        m_positionMs = ms;
        // In a pause the position is only stored; m_ticker does the counting then.
        if (isActive() && !m_waiting)
            tick();
    });
    connect(&m_engine, &AudioEngine::durationChanged, this, [this](qint64 ms) { m_durationMs = ms; });

    QPointer<PlaylistSet> self(this);
    // The lambda captures nothing: parameters live on in the coroutine, while captures would go
    // with the temporary lambda at the first wait.
    [](QPointer<PlaylistSet> self, Preferences &preferences) -> QCoro::Task<> {
        std::optional<qint64> stored;
        try {
            stored = co_await preferences.getInt(pauseKey);
        } catch (const std::exception &error) {
            qCWarning(lcSet) << "ignoring the stored pause between songs:" << error.what();
        }
        if (self && stored)
            self->m_pauseSeconds = int(std::clamp<qint64>(*stored, 0, maxPause));
        if (self)
            emit self->pauseSecondsChanged();
    }(self, m_preferences);
}

QString PlaylistSet::nextTitle() const
{
    const int next = m_index + 1;
    return isActive() && next < m_songs.size() ? m_songs[next].title : QString();
}

QString PlaylistSet::upNext() const
{
    if (!m_waiting)
        return {};
    // One arg() call fills both places, so a title that itself contains "%2" stays as it is.
    return u"A seguir: %1 · %2"_s.arg(nextTitle(), TimUtil::stringForSeconds(double(pauseLeft())));
}

int PlaylistSet::pauseLeft() const
{
    return m_waiting ? wholeSecondsUp(m_pauseEnd.remainingTime()) : 0;
}

qint64 PlaylistSet::songMs(int index) const
{
    // The engine's length wins over the stored one for the current song; -1 means the engine has
    // not given it yet.
    if (index == m_index && m_durationMs >= 0)
        return m_durationMs;
    return index >= 0 && index < m_songs.size() ? m_songs[index].duration.value_or(0) : 0;
}

int PlaylistSet::timeLeft() const
{
    if (!isActive())
        return 0;
    qint64 left = 0;
    if (m_waiting) {
        left = m_pauseEnd.remainingTime();
    } else {
        // What is left of this song, at the tempo it plays.
        const double rate = m_practice.tempoPercent() / 100.0;
        // At a tempo of 80 percent, 60 s of song take 75 s.
        left = qint64(std::llround(std::max<qint64>(songMs(m_index) - m_positionMs, 0) / rate));
    }
    // With a 5 s pause, 60 s left of this song and songs of 200 s and 180 s to come, the sum is 60
    // + 205 + 185 = 450 s. In a pause with 3 s left it is 3 + 200 + 185 = 388 s, as the running
    // pause is already counted.
    for (int i = m_index + 1; i < m_songs.size(); ++i)
        left += songMs(i) + (m_waiting && i == m_index + 1 ? 0 : qint64(m_pauseSeconds) * 1000);
    return wholeSecondsUp(left);
}

bool PlaylistSet::timeLeftKnown() const
{
    for (int i = m_index + 1; i < m_songs.size(); ++i)
        if (!m_songs[i].duration || *m_songs[i].duration <= 0)
            return false;
    // In a pause the current song is over, so its length no longer matters.
    return m_waiting || m_durationMs >= 0 || songMs(m_index) > 0;
}

void PlaylistSet::setPauseSeconds(int seconds)
{
    const int next = std::clamp(seconds, 0, maxPause);
    if (next == m_pauseSeconds)
        return;
    m_pauseSeconds = next;
    emit pauseSecondsChanged();
    // The time left includes the coming pauses. A pause already running keeps the end it was
    // given.
    emit changed();
    [](Preferences &preferences, int value) -> QCoro::Task<> {
        try {
            co_await preferences.setInt(pauseKey, value);
        } catch (const std::exception &error) {
            qCWarning(lcSet) << "could not store the pause between songs:" << error.what();
        }
    }(m_preferences, next);
}

void PlaylistSet::begin(const QList<Media> &songs, qint64 playlistId)
{
    // Ends a running set first, so its timers cannot fire into the new one; an empty list
    // therefore just ends the old set.
    stop();
    if (songs.isEmpty())
        return;
    m_songs = songs;
    m_active = true;
    m_playlistId = playlistId;
    m_index = 0;
    m_positionMs = 0;
    m_durationMs = -1;
    emit changed();
}

void PlaylistSet::songStarted(int index)
{
    if (!isActive())
        return;
    if (index < 0 || index >= m_songs.size()) {
        stop();
        return;
    }
    m_pauseTimer.stop();
    m_ticker.stop();
    m_waiting = false;
    // The same song started again keeps the length the engine has given.
    if (index != m_index)
        m_durationMs = -1;
    m_index = index;
    m_positionMs = 0;
    m_shownTimeLeft = timeLeft();
    m_shownPauseLeft = 0;
    emit changed();
}

bool PlaylistSet::songEnded()
{
    if (!isActive())
        return false;
    if (m_index + 1 >= m_songs.size()) {
        // Stopped before finished() goes out, so its listeners find the set inactive.
        stop();
        emit finished();
        return false;
    }
    m_waiting = true;
    m_pauseEnd.setRemainingTime(qint64(m_pauseSeconds) * 1000, Qt::PreciseTimer);
    // A pause of 0 s still goes through the event loop, so startSong() comes after this call has
    // returned.
    m_pauseTimer.start(m_pauseSeconds * 1000);
    m_ticker.start();
    m_shownTimeLeft = timeLeft();
    m_shownPauseLeft = pauseLeft();
    emit changed();
    return true;
}

void PlaylistSet::skipPause()
{
    if (!m_waiting)
        return;
    m_pauseTimer.stop();
    m_ticker.stop();
    // Cleared before startSong(), so a second skip returns at once and cannot ask for the song
    // twice.
    m_waiting = false;
    emit changed();
    emit startSong(m_index + 1);
}

void PlaylistSet::stop()
{
    if (!isActive() && !m_waiting)
        return;
    m_pauseTimer.stop();
    m_ticker.stop();
    m_waiting = false;
    m_songs.clear();
    m_active = false;
    m_playlistId = -1;
    m_index = 0;
    emit changed();
}

// The screens show whole seconds: notify when one of them changes.
void PlaylistSet::tick()
{
    const int left = timeLeft();
    const int pause = pauseLeft();
    if (left == m_shownTimeLeft && pause == m_shownPauseLeft)
        return;
    m_shownTimeLeft = left;
    m_shownPauseLeft = pause;
    emit changed();
}
