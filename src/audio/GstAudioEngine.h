#pragma once

#include "audio/AudioEngine.h"

#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class SerialWorker;

// Declared as GStreamer declares them, so that this header does not pull in gst.h.
typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

// AudioEngine on GStreamer's playbin.
//
// Output. The audio path ends in the sink chosen once per process (see initialize()):
//   - TONVELA_AUDIO_SINK, when set, is a gst-launch description of the output
//     ("fakesink sync=true", "pulsesink device=..."), used as given;
//   - otherwise autoaudiosink is asked which device sink opens here (PulseAudio/PipeWire,
//     ALSA, ...) and that sink is used directly;
//   - when none opens (a machine without a sound card: tests, CI, servers), a fakesink with
//     sync=true, which throws the samples away at the pace of the pipeline clock, so a
//     track still takes its real time, and positions, seeking and the end of stream behave
//     as with a device.
// A constructor argument overrides all of this for one engine.
//
// Audio path. playbin's audio sink is our own bin, "pitch ! audioconvert ! <output>";
// playbin converts and resamples before it. SoundTouch's pitch element moves the key
// (setPitchShift) and, since it takes the playback rate of every segment on itself, keeps
// the pitch when a seek asks for another rate (setTempo). Video and subtitles are off.
// Without the element (gstreamer1.0-plugins-bad missing) a pass-through stands there and
// both practice tools do nothing.
//
// Threads. The pipeline's state changes (and seeks) can block for milliseconds while
// streaming threads start and stop, so they run on a thread of the engine's own, one at a
// time in the order asked; the calls of this class only post them and return. A change
// asked for before the source it was meant for was replaced is skipped. GStreamer posts bus
// messages from its own threads; a synchronous bus handler forwards each message we use to
// this object with a queued call, so every message is handled, and every signal emitted, on
// this object's thread, with whatever Qt event dispatcher runs there. Messages from a source
// that play(), stop() or an error has left behind are dropped. Position is read by a 100 ms
// timer while playing, once the source loaded last has been heard from.
class GstAudioEngine : public AudioEngine
{
    Q_OBJECT

public:
    explicit GstAudioEngine(QObject *parent = nullptr);
    // sinkDescription: a gst-launch description of the output; empty means the default choice.
    explicit GstAudioEngine(const QString &sinkDescription, QObject *parent = nullptr);
    // Plays into `output`, an element with one audio sink pad (an appsink that a measurement
    // reads, say); the engine takes a reference.
    explicit GstAudioEngine(GstElement *output, QObject *parent = nullptr);
    ~GstAudioEngine() override;

    void play(const QUrl &source) override;
    void pause() override;
    void resume() override;
    void seek(qint64 seconds) override;
    void seekMs(qint64 milliseconds) override;
    void stop() override;
    void setPitchShift(int semitones) override;
    void setTempo(double rate) override;

    // Initialises GStreamer and chooses the default output, once per process; any later call
    // returns at once. Safe on any thread: start-up may run it on a worker so that the first
    // engine is not the one to pay for loading the plugin registry and probing the devices.
    static void initialize();
    // The output every engine built without a sink description uses (calls initialize()).
    static QString defaultSinkDescription();

private:
    // Called by the bus handler on a GStreamer thread: queues `message` to this object.
    friend void forwardBusMessage(GstAudioEngine *engine, GstMessage *message);
    void handleMessage(GstMessage *message);
    void reportDuration();
    void reportPosition();
    // A flushing seek at the tempo asked for; to the position playing now for -1.
    void seekAtTempo(qint64 milliseconds);
    void setState(State state);
    void fail(const QString &message);
    void release();
    // Runs `change` on the pipeline thread, unless the source loaded now is replaced first.
    void onPipelineThread(std::function<void()> change);
    void changeState(int state); // a GstState, through onPipelineThread()
    void settle(quint64 generation); // on the pipeline thread

    GstElement *m_pipeline = nullptr;
    // playbin's audio sink: [filter slot] ! [output], both owned by the bin
    // The pipeline is made at the first play() (or key shift), so that an engine costs
    // nothing until then.
    bool ensurePipeline();
    void forgetSource();
    QString m_sinkDescription;
    bool m_pipelineFailed = false;
    // The thread the pipeline's state changes run on; made with the pipeline (or the filter).
    SerialWorker &pipelineThread();
    std::unique_ptr<SerialWorker> m_pipelineThread;
    GstElement *m_givenOutput = nullptr;
    GstElement *m_pitch = nullptr; // in the audio path; null without SoundTouch
    double m_tempo = 1.0;
    bool m_tempoApplied = true; // the source loaded now plays at m_tempo

    // The source whose messages this object takes: bumped whenever the loaded source is
    // dropped. The pipeline thread sets m_busGeneration to it once the pipeline holds that
    // source, and every message is tagged with m_busGeneration when posted, so messages of
    // a source left behind never pass for those of the next one.
    std::atomic<quint64> m_generation{0};
    std::atomic<quint64> m_busGeneration{0};
    bool m_sourceHeard = false; // a message of the current source arrived: queries answer for it

    int m_target = 0; // the GstState we want: NULL (nothing loaded), PAUSED or PLAYING
    State m_state = State::Stopped;
    qint64 m_durationMs = -1; // as last reported for the loaded source
    qint64 m_pendingSeekMs = -1; // asked for before the source was ready to seek
    bool m_prerolled = false;
    bool m_seeking = false; // a flushing seek has not completed yet
    bool m_buffering = false;
    QTimer m_positionTimer;
};
