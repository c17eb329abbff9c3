#pragma once

#include "audio/AudioEngine.h"
#include "models/Media.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class Preferences;
class PracticeTools;

// A playlist played as a set: its songs in order, each once, with a pause between two songs
// (0 to 30 s, a setting) during which the next title and the time left show. The player
// starts the songs; the set says when, and which. Next, previous or a tap on the queue move
// the set along; a queue of another list, or stopping the player, ends it.
class PlaylistSet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the audio player's own")
    Q_PROPERTY(bool active READ isActive NOTIFY changed)
    Q_PROPERTY(qint64 playlistId READ playlistId NOTIFY changed)
    Q_PROPERTY(int songNumber READ songNumber NOTIFY changed)
    Q_PROPERTY(int songCount READ songCount NOTIFY changed)
    Q_PROPERTY(bool waiting READ isWaiting NOTIFY changed)
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY changed)
    Q_PROPERTY(int pauseLeft READ pauseLeft NOTIFY changed)
    Q_PROPERTY(QString upNext READ upNext NOTIFY changed)
    Q_PROPERTY(int timeLeft READ timeLeft NOTIFY changed)
    Q_PROPERTY(bool timeLeftKnown READ timeLeftKnown NOTIFY changed)
    Q_PROPERTY(int pauseSeconds READ pauseSeconds WRITE setPauseSeconds NOTIFY pauseSecondsChanged)

public:
    static constexpr int maxPause = 30;
    static constexpr int defaultPause = 5;

    PlaylistSet(AudioEngine &engine, Preferences &preferences, PracticeTools &practice, QObject *parent = nullptr);

    bool isActive() const { return m_active; }
    qint64 playlistId() const { return m_playlistId; }
    int songNumber() const { return isActive() ? m_index + 1 : 0; }
    int songCount() const { return isActive() ? int(m_songs.size()) : 0; }
    bool isWaiting() const { return m_waiting; }
    // The song after the one playing (or the one the pause leads to); empty after the last.
    QString nextTitle() const;
    // In the pause: "A seguir: <título> · m:ss", the next song and when it starts; empty
    // otherwise.
    QString upNext() const;
    // Whole seconds, rounded up: of the pause, and of the whole set from now.
    int pauseLeft() const;
    int timeLeft() const;
    // False while a later song's length is not known: the set takes at least timeLeft.
    bool timeLeftKnown() const;
    int pauseSeconds() const { return m_pauseSeconds; }
    void setPauseSeconds(int seconds);

    // A new set of `songs`, from the first, for the playlist `playlistId`.
    void begin(const QList<Media> &songs, qint64 playlistId);
    // The player started the queue's song `index` (-1: an item that is not in the queue).
    void songStarted(int index);
    // The song playing ended. True when the set takes over: it waits, then asks for the next
    // song. False after the last song, which ends the set.
    bool songEnded();
    Q_INVOKABLE void skipPause();
    Q_INVOKABLE void stop();

signals:
    void changed();
    void pauseSecondsChanged();
    // Time for the queue's song `index`.
    void startSong(int index);
    // The set's last song ended.
    void finished();

private:
    void tick();
    qint64 songMs(int index) const; // its length, 0 when unknown

    AudioEngine &m_engine;
    Preferences &m_preferences;
    PracticeTools &m_practice;
    QList<Media> m_songs;
    bool m_active = false;
    qint64 m_playlistId = -1; // the playlist the set plays, when it is a stored one
    int m_index = 0;
    bool m_waiting = false;
    int m_pauseSeconds = defaultPause;
    QDeadlineTimer m_pauseEnd;
    QTimer m_pauseTimer; // ends the pause
    QTimer m_ticker;     // counts the pause down on screen
    qint64 m_positionMs = 0;
    qint64 m_durationMs = -1; // of the song playing, once the engine knows it
    int m_shownTimeLeft = -1;
    int m_shownPauseLeft = 0;
};
