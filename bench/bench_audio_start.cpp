// How long a start takes: from GstAudioEngine::play(url) to its durationChanged, against the
// least a bare playbin needs on the same stream (drop the stream it had, set the uri, go to
// PLAYING, wait for the first duration it can answer).
//
// A local HTTP server on 127.0.0.1 serves a generated 30 s stereo WAV. Both players play into
// the same output (the one the engine chooses: a device, or its clocked stand-in without a
// sound card), each keeps its pipeline between starts and is paused after each measurement,
// as the player does between two items. The two alternate, each going first every other
// run; the first pair warms up and is not counted. Prints the median and best of each and
// the ratio of the medians; exits with 1 when the engine takes more than 1.5 times the bare
// playbin.
//
// Usage: bench_audio_start [runs]   (default 50)

#include "audio/GstAudioEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QTextStream>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <gst/gst.h>
#include <httplib.h>
#include <thread>

namespace {

constexpr double maxRatio = 1.5;
constexpr int timeoutMs = 10000;

QByteArray stereoWav(int seconds)
{
    constexpr quint32 rate = 44100;
    const quint32 frames = quint32(seconds) * rate;
    const quint32 dataBytes = frames * 4;
    QByteArray wav;
    wav.reserve(int(dataBytes + 44));
    const auto put32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    const auto put16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    put32(36 + dataBytes);
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(2);
    put32(rate);
    put32(rate * 4);
    put16(4);
    put16(16);
    wav.append("data");
    put32(dataBytes);
    for (quint32 i = 0; i < frames; ++i) {
        const auto sample = quint16(qint16(2000 * std::sin(2 * M_PI * 330 * i / rate)));
        put16(sample);
        put16(sample);
    }
    return wav;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// play() to durationChanged, in milliseconds; negative on failure.
double engineStart(GstAudioEngine &engine, const QUrl &url)
{
    QEventLoop loop;
    bool reported = false;
    const auto done = QObject::connect(&engine, &AudioEngine::durationChanged, &loop, [&] { reported = true; loop.quit(); });
    const auto failed = QObject::connect(&engine, &AudioEngine::errorOccurred, &loop, [&] { loop.quit(); });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    engine.play(url);
    loop.exec();
    const double ms = clock.nsecsElapsed() / 1e6;
    QObject::disconnect(done);
    QObject::disconnect(failed);
    engine.pause();
    return reported ? ms : -1;
}

double bareStart(GstElement *playbin, const QByteArray &uri)
{
    GstBus *bus = gst_element_get_bus(playbin);
    gst_bus_set_flushing(bus, TRUE); // nothing left over from the last run
    gst_bus_set_flushing(bus, FALSE);

    // Like play(), this includes dropping the stream loaded before (READY).
    QElapsedTimer clock;
    clock.start();
    gst_element_set_state(playbin, GST_STATE_READY);
    g_object_set(playbin, "uri", uri.constData(), nullptr);
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    double ms = -1;
    const auto wanted = GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_DURATION_CHANGED | GST_MESSAGE_ASYNC_DONE);
    while (GstMessage *message = gst_bus_timed_pop_filtered(bus, timeoutMs * GST_MSECOND, wanted)) {
        const bool error = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
        gst_message_unref(message);
        if (error)
            break;
        gint64 duration = 0;
        if (gst_element_query_duration(playbin, GST_FORMAT_TIME, &duration) && duration > 0) {
            ms = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    gst_element_set_state(playbin, GST_STATE_PAUSED);
    gst_object_unref(bus);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? QByteArray(argv[1]).toInt() : 50);
    QTextStream out(stdout);

    GstAudioEngine::initialize();
    const QString output = GstAudioEngine::defaultSinkDescription();

    const QByteArray wav = stereoWav(30);
    httplib::Server server;
    server.Get("/track.wav", [&wav](const httplib::Request &, httplib::Response &response) {
        response.set_content(wav.constData(), size_t(wav.size()), "audio/x-wav");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/track.wav").arg(port));

    GstAudioEngine engine;
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    g_object_set(playbin, "audio-sink", gst_parse_bin_from_description(output.toUtf8().constData(), TRUE, nullptr), nullptr);

    QList<double> engineTimes;
    QList<double> bareTimes;
    int status = 0;
    for (int run = 0; run <= runs; ++run) {
        // Each goes first every other run, so neither gains from the order.
        double e = 0;
        double b = 0;
        if (run % 2) {
            b = bareStart(playbin, url.toEncoded());
            e = engineStart(engine, url);
        } else {
            e = engineStart(engine, url);
            b = bareStart(playbin, url.toEncoded());
        }
        if (e < 0 || b < 0) {
            out << "run " << run << ": no duration (engine " << e << " ms, playbin " << b << " ms)\n";
            status = 2;
            break;
        }
        if (run > 0) {
            engineTimes.append(e);
            bareTimes.append(b);
        }
    }

    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    engine.stop();
    server.stop();
    serving.join();
    if (status != 0)
        return status;

    const double engineMedian = median(engineTimes);
    const double bareMedian = median(bareTimes);
    const double ratio = engineMedian / bareMedian;
    out << "output: " << output << ", stream: " << url.toString() << " (" << wav.size() / 1024 << " KiB), runs: " << runs << "\n";
    out << QStringLiteral("GstAudioEngine play -> durationChanged: median %1 ms, best %2 ms\n")
               .arg(engineMedian, 0, 'f', 2).arg(*std::min_element(engineTimes.begin(), engineTimes.end()), 0, 'f', 2);
    out << QStringLiteral("bare playbin READY, uri, PLAYING -> first duration: median %1 ms, best %2 ms\n")
               .arg(bareMedian, 0, 'f', 2).arg(*std::min_element(bareTimes.begin(), bareTimes.end()), 0, 'f', 2);
    out << QStringLiteral("ratio %1 (target at most %2)\n").arg(ratio, 0, 'f', 2).arg(maxRatio);
    return ratio > maxRatio ? 1 : 0;
}
