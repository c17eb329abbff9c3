/*
 * Works out which lyric row the stage shows now, which comes next, and the countdown to the first
 * sung row. Position reports, a changed set of lines, a new offset and an item start all lead to
 * follow(), which recomputes the three values from the model and signals only a difference. The
 * settings take a separate path: the constructor starts reading them without waiting, and the
 * setters signal first and write in the background.
 */
#include "StageCue.h"

#include "app/Preferences.h"

#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcStage, "tonvela.stage")

const auto chordsKey = u"stage_show_chords"_s;
const auto screenKey = u"stage_screen"_s;

// The first row at or after `from` with something to show, -1 without one. With `sung`, only
// a row with a lyric counts.
int firstShown(const QList<LyricLine> &lines, int from, bool sung)
{
    for (int i = std::max(from, 0); i < lines.size(); ++i)
        if (sung ? !lines[i].lyric.isEmpty() : !lines[i].isEmpty())
            return i;
    return -1;
}

// Takes a callable and not a task, so an exception thrown by the call itself is caught as well.
// `write` is held by value because the setters drop the returned task while the write may still be
// running.
template<class Write>
QCoro::Task<> store(Write write)
{
    try {
        co_await write();
    } catch (const std::exception &error) {
        qCWarning(lcStage) << "could not store a stage setting:" << error.what();
    }
}
} // namespace

StageCue::StageCue(AudioEngine &engine, Preferences &preferences, LyricLinesModel &lines, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_lines(lines)
{
    // The position is kept without the offset, so that a later offset change can be applied to it.
    connect(&engine, &AudioEngine::positionChanged, this, [this](qint64 ms) {
        m_positionMs = ms;
        follow(m_positionMs + m_lyricOffset);
    });
    connect(&m_lines, &LyricLinesModel::linesChanged, this, [this] { follow(m_positionMs + m_lyricOffset); });
    loadSettings();
}

QCoro::Task<> StageCue::loadSettings()
{
    QPointer<StageCue> self(this);
    // Fetched before the first co_await: this object may be gone when the coroutine resumes, and
    // m_preferences could not be read then.
    Preferences &preferences = m_preferences;
    std::optional<bool> chords;
    std::optional<QString> screen;
    try {
        chords = co_await preferences.getBool(chordsKey);
        screen = co_await preferences.getString(screenKey);
    } catch (const std::exception &error) {
        qCWarning(lcStage) << "ignoring the stored stage settings:" << error.what();
    }
    if (!self)
        co_return;
    // If only the second read failed, the chords value already read still counts; whatever is
    // missing gets its default.
    m_showChords = chords.value_or(true);
    m_screenName = screen.value_or(QString());
    emit settingsChanged();
}

void StageCue::setShowChords(bool show)
{
    if (show == m_showChords)
        return;
    m_showChords = show;
    emit settingsChanged();
    store([&preferences = m_preferences, show] { return preferences.setBool(chordsKey, show); });
}

void StageCue::setScreenName(const QString &name)
{
    if (name == m_screenName)
        return;
    m_screenName = name;
    emit settingsChanged();
    store([&preferences = m_preferences, name] { return preferences.setString(screenKey, name); });
}

void StageCue::itemStarted()
{
    m_positionMs = 0;
    follow(m_lyricOffset);
}

void StageCue::setLyricOffsetMs(qint64 offset)
{
    m_lyricOffset = offset;
    follow(m_positionMs + m_lyricOffset);
}

void StageCue::follow(qint64 viewMs)
{
    const QList<LyricLine> &lines = m_lines.lines();
    // The row whose span holds the position; past the last span, the last row stays.
    int at = -1;
    int after = int(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        // The rows have to be in order of start. With rows at 1000-2000 and 3000-4000, position
        // 2500 passes row 0 and stops here at row 1: nothing is current, and row 1 is the first
        // candidate for next.
        if (viewMs < lines[i].start) {
            after = i;
            break;
        }
        if (viewMs < lines[i].end || i + 1 == lines.size()) {
            at = i;
            after = i + 1;
            break;
        }
    }
    // An empty row still holds the position but shows as none; the search for next begins behind
    // it.
    const int current = at >= 0 && !lines[at].isEmpty() ? at : -1;
    const int next = firstShown(lines, after, false);
    int countdown = 0;
    const int firstSung = firstShown(lines, 0, true);
    if (firstSung >= 0 && viewMs < lines[firstSung].start) {
        const qint64 before = lines[firstSung].start - viewMs;
        // Rounded up to whole seconds: 3000 ms gives 3, 2000 gives 2, 1 gives 1. At 3001 the
        // countdown is still 0.
        if (before <= countdownMs)
            countdown = int((before + 999) / 1000);
    }
    if (current == m_current && next == m_next && countdown == m_countdown)
        return;
    m_current = current;
    m_next = next;
    m_countdown = countdown;
    emit cueChanged();
}
