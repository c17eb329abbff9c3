/*
 * Stands in for real playback by turning each command into a line of text, in the order of the
 * calls, which a test compares with what it expects. No command changes any state or emits a
 * signal by itself.
 */
#pragma once

#include "audio/AudioEngine.h"

#include <QStringList>

// An audio engine that plays nothing: it records what it was asked to do, and the test
// sends the engine's events itself.
class FakeAudioEngine : public AudioEngine
{
    Q_OBJECT

public:
    using AudioEngine::AudioEngine;

    void play(const QUrl &source) override { calls.append(QStringLiteral("play ") + source.toString()); }
    void pause() override { calls.append(QStringLiteral("pause")); }
    void resume() override { calls.append(QStringLiteral("resume")); }
    void seek(qint64 seconds) override { calls.append(QStringLiteral("seek ") + QString::number(seconds)); }
    void seekMs(qint64 milliseconds) override { calls.append(QStringLiteral("seekms ") + QString::number(milliseconds)); }
    void stop() override { calls.append(QStringLiteral("stop")); }
    void setPitchShift(int semitones) override { calls.append(QStringLiteral("shift ") + QString::number(semitones)); }
    // Written in the shortest form, so 1.0 is recorded as "tempo 1" and 1.25 as "tempo 1.25".
    void setTempo(double rate) override { calls.append(QStringLiteral("tempo ") + QString::number(rate)); }

    QString lastPlayed() const
    {
        // Searches from the newest call back and cuts off the five characters of "play "; empty
        // when nothing was played.
        for (auto it = calls.crbegin(); it != calls.crend(); ++it)
            if (it->startsWith(QLatin1String("play ")))
                return it->mid(5);
        return {};
    }

    QStringList calls;
};
