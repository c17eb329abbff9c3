#pragma once

#include <QObject>
#include <QUrl>

// What the audio player needs from a playback engine. A new play() replaces whatever was
// loaded and always starts at the beginning; a durationChanged() follows every successful
// load; positionChanged() repeats at least four times a second while playing; stateChanged()
// reports Completed when a source plays to its end. Every signal is delivered on the thread
// the engine lives on (the user-interface thread); no call blocks on the network or disk.
class AudioEngine : public QObject
{
    Q_OBJECT

public:
    enum class State { Stopped, Playing, Paused, Completed };
    Q_ENUM(State)

    using QObject::QObject;
    ~AudioEngine() override = default;

    // A network URL, or a local file as a file:// URL.
    virtual void play(const QUrl &source) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Also before the duration is known: the engine seeks as soon as the source allows it.
    virtual void seek(qint64 seconds) = 0;
    // The same, to the millisecond.
    virtual void seekMs(qint64 milliseconds) = 0;
    virtual void stop() = 0;

    // Practice tools. Both apply to whatever plays from now on, this source and the next,
    // without restarting it: the pitch moves by `semitones` (0: as recorded), and `rate`
    // plays faster or slower with the pitch kept (1: as recorded). Positions, durations and
    // seeks stay in the recording's own time at any rate.
    virtual void setPitchShift(int semitones) = 0;
    virtual void setTempo(double rate) = 0;

signals:
    void durationChanged(qint64 milliseconds);
    void positionChanged(qint64 milliseconds);
    void stateChanged(AudioEngine::State state);
    // The source could not be loaded or played; the engine is stopped (a stateChanged(Stopped)
    // follows) and usable again.
    void errorOccurred(const QString &message);
};
