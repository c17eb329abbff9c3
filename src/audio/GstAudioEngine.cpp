#include "audio/GstAudioEngine.h"

#include "utils/SerialWorker.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <gst/gst.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcAudioEngine, "tonvela.audio")

// What we answer when no device sink opens: samples are dropped at the pipeline clock's pace.
constexpr char clockedDiscard[] = "fakesink sync=true";

// playbin's GstPlayFlags (not in the public headers): audio, and volume applied in software.
constexpr guint playFlagAudio = 0x02;
constexpr guint playFlagSoftVolume = 0x10;

constexpr int positionIntervalMs = 100;
constexpr int settleLimitMs = 3000;

std::once_flag initOnce;
QString chosenSink;

// Asks autoaudiosink which device sink opens on this machine; empty when none does.
QString probeDeviceSink()
{
    GstElement *probe = gst_element_factory_make("autoaudiosink", nullptr);
    if (!probe)
        return {};
    QString found;
    if (gst_element_set_state(probe, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
        GstIterator *children = gst_bin_iterate_elements(GST_BIN(probe));
        GValue child = G_VALUE_INIT;
        if (gst_iterator_next(children, &child) == GST_ITERATOR_OK) {
            GstElementFactory *factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&child)));
            if (factory)
                found = QString::fromUtf8(GST_OBJECT_NAME(factory));
            g_value_unset(&child);
        }
        gst_iterator_free(children);
    }
    gst_element_set_state(probe, GST_STATE_NULL);
    gst_object_unref(probe);
    // autoaudiosink's own stand-in when nothing opens is a fakesink; ours is named below.
    return found == QLatin1String("fakesink") ? QString() : found;
}

GstElement *makeSink(const QString &description)
{
    GError *error = nullptr;
    GstElement *sink = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (!sink) {
        qCWarning(lcAudioEngine) << "audio output" << description << "unusable:"
                                 << (error ? error->message : "unknown error") << "- discarding samples instead";
        g_clear_error(&error);
        sink = gst_parse_bin_from_description(clockedDiscard, TRUE, nullptr);
    }
    g_clear_error(&error);
    return sink;
}

GstBusSyncReply onBusSync(GstBus *, GstMessage *message, gpointer engine)
{
    forwardBusMessage(static_cast<GstAudioEngine *>(engine), message);
    return GST_BUS_DROP;
}

} // namespace

void forwardBusMessage(GstAudioEngine *engine, GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_STATE_CHANGED:
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(engine->m_pipeline))
            return; // the elements' own state changes are of no interest
        break;
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_WARNING:
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_DURATION_CHANGED:
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_BUFFERING:
    case GST_MESSAGE_CLOCK_LOST:
        break;
    default:
        return;
    }
    const quint64 generation = engine->m_busGeneration.load();
    std::shared_ptr<GstMessage> held(gst_message_ref(message), gst_message_unref);
    QMetaObject::invokeMethod(
        engine,
        [engine, held, generation] {
            if (generation != engine->m_generation.load())
                return;
            engine->m_sourceHeard = true;
            engine->handleMessage(held.get());
        },
        Qt::QueuedConnection);
}

void GstAudioEngine::initialize()
{
    std::call_once(initOnce, [] {
        gst_init(nullptr, nullptr);
        const QString requested = qEnvironmentVariable("TONVELA_AUDIO_SINK").trimmed();
        if (!requested.isEmpty()) {
            chosenSink = requested;
            qCInfo(lcAudioEngine) << "audio output from TONVELA_AUDIO_SINK:" << chosenSink;
            return;
        }
        chosenSink = probeDeviceSink();
        if (chosenSink.isEmpty()) {
            chosenSink = QString::fromLatin1(clockedDiscard);
            qCInfo(lcAudioEngine) << "no audio device opens here; playing into" << chosenSink;
        } else {
            qCInfo(lcAudioEngine) << "audio output:" << chosenSink;
        }
    });
}

QString GstAudioEngine::defaultSinkDescription()
{
    initialize();
    return chosenSink;
}

GstAudioEngine::GstAudioEngine(QObject *parent)
    : GstAudioEngine(QString(), parent)
{
}

GstAudioEngine::GstAudioEngine(const QString &sinkDescription, QObject *parent)
    : AudioEngine(parent)
    , m_sinkDescription(sinkDescription)
{
    m_positionTimer.setInterval(positionIntervalMs);
    connect(&m_positionTimer, &QTimer::timeout, this, &GstAudioEngine::reportPosition);
}

GstAudioEngine::GstAudioEngine(GstElement *output, QObject *parent)
    : GstAudioEngine(QString(), parent)
{
    m_givenOutput = GST_ELEMENT(gst_object_ref_sink(output));
}

bool GstAudioEngine::ensurePipeline()
{
    if (m_pipeline)
        return true;
    if (m_pipelineFailed)
        return false;
    initialize();
    m_pipeline = gst_element_factory_make("playbin", nullptr);
    if (!m_pipeline) {
        qCCritical(lcAudioEngine) << "GStreamer's playbin is missing (gstreamer1.0-plugins-base); nothing will play";
        m_pipelineFailed = true;
        return false;
    }
    gst_object_ref_sink(m_pipeline);
    g_object_set(m_pipeline, "flags", playFlagAudio | playFlagSoftVolume, nullptr);

    // pitch ! audioconvert ! output. playbin converts and resamples before its audio sink
    // already, so pitch receives the floats it asks for; the converter turns them back into
    // what the output takes.
    GstElement *audioPath = gst_bin_new("audio-path");
    m_pitch = gst_element_factory_make("pitch", nullptr);
    if (!m_pitch)
        qCWarning(lcAudioEngine) << "SoundTouch's pitch element is missing (gstreamer1.0-plugins-bad): no key or tempo change";
    GstElement *first = m_pitch ? m_pitch : gst_element_factory_make("identity", nullptr);
    GstElement *convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement *output = m_givenOutput ? GST_ELEMENT(gst_object_ref(m_givenOutput))
                                       : makeSink(m_sinkDescription.isEmpty() ? chosenSink : m_sinkDescription);
    gst_bin_add_many(GST_BIN(audioPath), first, convert, output, nullptr);
    gst_element_link_many(first, convert, output, nullptr);
    GstPad *input = gst_element_get_static_pad(first, "sink");
    gst_element_add_pad(audioPath, gst_ghost_pad_new("sink", input));
    gst_object_unref(input);
    g_object_set(m_pipeline, "audio-sink", audioPath, nullptr);

    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, onBusSync, this, nullptr);
    gst_object_unref(bus);
    pipelineThread();
    return true;
}

SerialWorker &GstAudioEngine::pipelineThread()
{
    if (!m_pipelineThread)
        m_pipelineThread = std::make_unique<SerialWorker>(QStringLiteral("tonvela-audio"));
    return *m_pipelineThread;
}

void GstAudioEngine::onPipelineThread(std::function<void()> change)
{
    const quint64 generation = m_generation.load();
    pipelineThread().run([this, generation, change = std::move(change)] {
        if (generation == m_generation.load())
            change();
    });
}

void GstAudioEngine::changeState(int state)
{
    const quint64 generation = m_generation.load();
    onPipelineThread([this, generation, state] {
        settle(generation);
        if (generation == m_generation.load())
            gst_element_set_state(m_pipeline, GstState(state));
    });
}

// A bin that has prerolled goes on to the state asked for by itself; a change asked for in
// the middle of that can be lost, and the pipeline then waits for ever (a pause for
// buffering while a start is still under way did that). So wait until GStreamer has
// finished, but give up when the source is replaced or after a while (a source that never
// prerolls).
void GstAudioEngine::settle(quint64 generation)
{
    QElapsedTimer waited;
    waited.start();
    while (generation == m_generation.load() && waited.elapsed() < settleLimitMs
           && gst_element_get_state(m_pipeline, nullptr, nullptr, 20 * GST_MSECOND) == GST_STATE_CHANGE_ASYNC) {
    }
}

GstAudioEngine::~GstAudioEngine()
{
    ++m_generation; // what is still to be done is skipped
    m_pipelineThread.reset();
    if (m_givenOutput)
        gst_object_unref(m_givenOutput);
    if (!m_pipeline)
        return;
    // NULL stops every streaming thread, so nothing posts once the handler is gone; queued
    // messages still waiting for this object are discarded with it.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pipeline);
}

void GstAudioEngine::play(const QUrl &source)
{
    if (!ensurePipeline()) {
        QMetaObject::invokeMethod(this, [this] { emit errorOccurred(tr("Audio playback is unavailable")); },
                                  Qt::QueuedConnection);
        return;
    }
    forgetSource();
    // Quietly, so that the new source reports Playing even when the old one was playing.
    m_state = State::Stopped;
    m_target = GST_STATE_PLAYING;
    m_positionTimer.start();

    const QUrl url = source.scheme().isEmpty() && !source.path().isEmpty() ? QUrl::fromLocalFile(source.path()) : source;
    const quint64 generation = m_generation.load();
    onPipelineThread([this, generation, uri = url.toEncoded()] {
        // READY drops the old source but keeps the output open, so the next start is quick.
        // Nothing of the old source is posted after it.
        gst_element_set_state(m_pipeline, GST_STATE_READY);
        if (generation != m_generation.load())
            return; // replaced meanwhile: the next source is on its way
        m_busGeneration = generation;
        g_object_set(m_pipeline, "uri", uri.constData(), nullptr);
        // A source that cannot even be opened fails here, and its error message arrives queued.
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    });
}

void GstAudioEngine::pause()
{
    if (!m_pipeline || m_target == GST_STATE_NULL || m_state == State::Completed)
        return;
    m_target = GST_STATE_PAUSED;
    m_positionTimer.stop();
    changeState(GST_STATE_PAUSED);
}

void GstAudioEngine::resume()
{
    if (!m_pipeline || m_target == GST_STATE_NULL || m_state == State::Completed)
        return;
    m_target = GST_STATE_PLAYING;
    if (!m_buffering)
        changeState(GST_STATE_PLAYING);
    m_positionTimer.start();
}

void GstAudioEngine::seek(qint64 seconds)
{
    seekMs(std::max<qint64>(seconds, 0) * 1000);
}

void GstAudioEngine::seekMs(qint64 milliseconds)
{
    if (!m_pipeline || m_target == GST_STATE_NULL)
        return;
    milliseconds = std::max<qint64>(milliseconds, 0);
    if (!m_prerolled) {
        m_pendingSeekMs = milliseconds; // done once the source is ready (ASYNC_DONE)
        return;
    }
    seekAtTempo(milliseconds);
    if (m_state == State::Completed && m_target == GST_STATE_PLAYING) {
        // Seeking back from the end plays on from there.
        setState(State::Playing);
        m_positionTimer.start();
    }
}

void GstAudioEngine::seekAtTempo(qint64 milliseconds)
{
    m_tempoApplied = true;
    m_seeking = true;
    onPipelineThread([pipeline = m_pipeline, milliseconds, rate = m_tempo] {
        gint64 target = milliseconds * GST_MSECOND;
        if (milliseconds < 0 && !gst_element_query_position(pipeline, GST_FORMAT_TIME, &target))
            target = 0;
        const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
        if (!gst_element_seek(pipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, target, GST_SEEK_TYPE_NONE,
                              GST_CLOCK_TIME_NONE))
            qCWarning(lcAudioEngine) << "seek to" << target / GST_MSECOND << "ms at" << rate << "refused";
    });
}

void GstAudioEngine::setPitchShift(int semitones)
{
    if (!ensurePipeline() || !m_pitch)
        return;
    // The property is the pitch element's own to lock; it takes effect with the next samples.
    g_object_set(m_pitch, "pitch", float(std::exp2(semitones / 12.0)), nullptr);
}

void GstAudioEngine::setTempo(double rate)
{
    if (!ensurePipeline() || !m_pitch || rate <= 0 || rate == m_tempo)
        return;
    m_tempo = rate;
    m_tempoApplied = false;
    // A loaded source changes speed where it is; one still loading starts at this tempo.
    if (m_prerolled && m_target != GST_STATE_NULL && m_state != State::Completed)
        seekAtTempo(-1);
}

void GstAudioEngine::stop()
{
    if (!m_pipeline)
        return;
    release();
    setState(State::Stopped);
}

// NULL releases the source and the output; the next play() starts from scratch, and
// messages of the source left behind are dropped.
void GstAudioEngine::release()
{
    m_target = GST_STATE_NULL;
    forgetSource();
    const quint64 generation = m_generation.load();
    onPipelineThread([this, generation] {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        m_busGeneration = generation;
    });
}

// What the engine knew of the source it leaves; its late messages are dropped from now on.
void GstAudioEngine::forgetSource()
{
    ++m_generation;
    m_sourceHeard = false;
    m_positionTimer.stop();
    m_durationMs = -1;
    m_pendingSeekMs = -1;
    m_tempoApplied = m_tempo == 1.0;
    m_prerolled = false;
    m_seeking = false;
    m_buffering = false;
}

void GstAudioEngine::handleMessage(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError *error = nullptr;
        gchar *debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        const QString text = QString::fromUtf8(error ? error->message : "unknown error");
        qCWarning(lcAudioEngine) << "playback failed:" << text << (debug ? debug : "");
        g_clear_error(&error);
        g_free(debug);
        fail(text);
        break;
    }
    case GST_MESSAGE_WARNING: {
        GError *warning = nullptr;
        gst_message_parse_warning(message, &warning, nullptr);
        qCWarning(lcAudioEngine) << "GStreamer:" << (warning ? warning->message : "warning");
        g_clear_error(&warning);
        break;
    }
    case GST_MESSAGE_EOS:
        m_positionTimer.stop();
        reportPosition();
        setState(State::Completed);
        break;
    case GST_MESSAGE_STATE_CHANGED: {
        GstState reached = GST_STATE_VOID_PENDING;
        gst_message_parse_state_changed(message, nullptr, &reached, nullptr);
        // Pauses of our own while loading or buffering are not the user's pause.
        if (reached == GST_STATE_PLAYING && m_target == GST_STATE_PLAYING)
            setState(State::Playing);
        else if (reached == GST_STATE_PAUSED && m_target == GST_STATE_PAUSED && m_state != State::Completed)
            setState(State::Paused);
        if (reached >= GST_STATE_PAUSED && m_durationMs < 0)
            reportDuration();
        break;
    }
    case GST_MESSAGE_DURATION_CHANGED:
        reportDuration();
        break;
    case GST_MESSAGE_ASYNC_DONE:
        m_prerolled = true;
        reportDuration();
        if (m_pendingSeekMs >= 0) {
            const qint64 milliseconds = m_pendingSeekMs;
            m_pendingSeekMs = -1;
            seekMs(milliseconds);
        } else if (!m_tempoApplied) {
            seekAtTempo(-1); // a new source, or a change of tempo while it loaded
        } else if (m_seeking) {
            m_seeking = false;
            reportPosition(); // where the seek landed, also while paused
        }
        break;
    case GST_MESSAGE_BUFFERING: {
        gint percent = 100;
        gst_message_parse_buffering(message, &percent);
        // Until the first preroll the pipeline is still on its way to PLAYING and cannot play
        // anyway; a pause and resume of ours in the middle of that change can leave it
        // stranded in PAUSED.
        if (m_target != GST_STATE_PLAYING || !m_prerolled)
            break;
        if (percent < 100 && !m_buffering) {
            m_buffering = true;
            changeState(GST_STATE_PAUSED);
        } else if (percent >= 100 && m_buffering) {
            m_buffering = false;
            changeState(GST_STATE_PLAYING);
        }
        break;
    }
    case GST_MESSAGE_CLOCK_LOST:
        if (m_target == GST_STATE_PLAYING) {
            changeState(GST_STATE_PAUSED);
            changeState(GST_STATE_PLAYING);
        }
        break;
    default:
        break;
    }
}

void GstAudioEngine::reportDuration()
{
    // Asked upstream of pitch: downstream of it the length is stretched by the tempo.
    gint64 nanoseconds = 0;
    bool known = false;
    if (m_pitch) {
        GstPad *input = gst_element_get_static_pad(m_pitch, "sink");
        known = gst_pad_peer_query_duration(input, GST_FORMAT_TIME, &nanoseconds);
        gst_object_unref(input);
    }
    if (!known)
        known = gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &nanoseconds);
    if (!known || nanoseconds <= 0)
        return;
    const qint64 milliseconds = nanoseconds / GST_MSECOND;
    if (milliseconds == m_durationMs)
        return;
    m_durationMs = milliseconds;
    emit durationChanged(milliseconds);
}

void GstAudioEngine::reportPosition()
{
    // Until the source loaded last is heard from, the pipeline may still hold the one before.
    if (!m_sourceHeard)
        return;
    // Some sources only know their length once data flows.
    if (m_durationMs < 0)
        reportDuration();
    if (m_pendingSeekMs >= 0)
        return; // the position is about to jump
    gint64 nanoseconds = 0;
    if (gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &nanoseconds) && nanoseconds >= 0)
        emit positionChanged(nanoseconds / GST_MSECOND);
}

void GstAudioEngine::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void GstAudioEngine::fail(const QString &message)
{
    release();
    emit errorOccurred(message);
    setState(State::Stopped);
}
