#pragma once

#include "audio/AudioEngine.h"

#include <QString>
#include <memory>

// The program's audio engine: GStreamer's (GstAudioEngine), from a library of its own that is
// loaded when first needed, so that starting does not wait for GStreamer and the libraries it
// brings. prepare() loads it ahead, on any thread; otherwise the first play() does. Until then
// the calls that act on a source do nothing (there is none), and the practice tools' settings
// are kept for the engine. When the library cannot be loaded, every play() reports why.
class LazyAudioEngine : public AudioEngine
{
    Q_OBJECT

public:
    explicit LazyAudioEngine(QObject *parent = nullptr);
    // `library`: the audio library's file.
    explicit LazyAudioEngine(QString library, QObject *parent = nullptr);
    ~LazyAudioEngine() override;

    void play(const QUrl &source) override;
    void pause() override;
    void resume() override;
    void seek(qint64 seconds) override;
    void seekMs(qint64 milliseconds) override;
    void stop() override;
    void setPitchShift(int semitones) override;
    void setTempo(double rate) override;

    // Whether the engine is there (the library loaded, and a source played).
    bool isLoaded() const { return m_engine != nullptr; }

    // Loads the library and sets GStreamer up, once per process and library; safe on any
    // thread. False, with the reason in `error`, when the library cannot be loaded.
    static bool prepare(const QString &library, QString *error = nullptr);
    // The library's file as installed beside the program (and as built).
    static QString installedLibrary();

private:
    QString m_library;
    std::unique_ptr<AudioEngine> m_engine;
    int m_semitones = 0;
    double m_rate = 1.0;
};
