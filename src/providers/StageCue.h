#pragma once

#include "audio/AudioEngine.h"
#include "audio/LyricLinesModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Preferences;

// What the stage window shows of the song playing: the line sung now, the line after it and,
// in the last three seconds before the first sung line, a countdown. It follows the engine's
// own position reports (the song's time plus the lyric offset of the player), so the lines
// change at their times, whatever the tempo. It also keeps the stage's settings: the screen
// it goes to (empty: a window of its own) and whether it shows the chords.
class StageCue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the audio player's own")
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY cueChanged)
    Q_PROPERTY(int nextIndex READ nextIndex NOTIFY cueChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY cueChanged)
    Q_PROPERTY(bool showChords READ showChords WRITE setShowChords NOTIFY settingsChanged)
    Q_PROPERTY(QString screenName READ screenName WRITE setScreenName NOTIFY settingsChanged)

public:
    static constexpr qint64 countdownMs = 3000;

    StageCue(AudioEngine &engine, Preferences &preferences, LyricLinesModel &lines, QObject *parent = nullptr);

    // Rows of the lines model; -1 for none (before the first line, after the last).
    int currentIndex() const { return m_current; }
    int nextIndex() const { return m_next; }
    // 3, 2 or 1 in the seconds before the first sung line; 0 otherwise.
    int countdown() const { return m_countdown; }
    bool showChords() const { return m_showChords; }
    void setShowChords(bool show);
    QString screenName() const { return m_screenName; }
    void setScreenName(const QString &name);

    // Another item, or the same one again, starts from its beginning.
    void itemStarted();
    void setLyricOffsetMs(qint64 offset);

signals:
    void cueChanged();
    void settingsChanged();

private:
    void follow(qint64 viewMs);
    QCoro::Task<> loadSettings();

    Preferences &m_preferences;
    LyricLinesModel &m_lines;
    qint64 m_positionMs = 0; // the song's time
    qint64 m_lyricOffset = 0;
    int m_current = -1;
    int m_next = -1;
    int m_countdown = 0;
    bool m_showChords = true;
    QString m_screenName;
};
