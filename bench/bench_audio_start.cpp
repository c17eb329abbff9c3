// What a key change costs the user: a tap on a key chip while the track plays, through
// AudioPlayerModel (selectChip, what the player page's chips call) and its GStreamer engine,
// until the new key plays (the engine reports Playing and the spinner is gone), against the
// least a bare playbin needs to switch to the same address while playing (READY, the new
// uri, PLAYING, until the pipeline reports PLAYING). Also the time the interface thread
// spends inside the tap, which is time the window cannot redraw or take input.
//
// A local HTTP server on 127.0.0.1 serves a generated 30 s stereo WAV under two addresses,
// one per key. Both players play into the same output (the one the engine chooses: a device,
// or its clocked stand-in without a sound card) and both keep playing between runs. Each run
// switches each of them once, to the other address, the program and the floor taking turns
// at going first; the first run warms up and is not counted. Prints medians (and the spread)
// and the ratio of the medians; exits with 1 when the tap takes more than 1.3 times the bare
// switch or its median time on the interface thread is 2 ms or more.
//
// Usage: bench_audio_start [runs]   (default 50)

#include "../tests/support/ToneWav.h"
#include "app/Preferences.h"
#include "audio/GstAudioEngine.h"
#include "providers/AudioPlayerModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <gst/gst.h>
#include <httplib.h>
#include <thread>

namespace {

constexpr double maxRatio = 1.3;
constexpr double maxInterfaceMs = 2.0;
constexpr int timeoutMs = 10000;

double quantile(QList<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const auto low = qsizetype(std::floor(at));
    const auto high = qsizetype(std::ceil(at));
    return values[low] + (values[high] - values[low]) * (at - double(low));
}

double median(const QList<double> &values)
{
    return quantile(values, 0.5);
}

struct Tap
{
    double totalMs = -1; // tap to the new key playing; negative on failure
    double interfaceMs = 0; // inside the tap, on the interface thread
};

// Waits (running the event loop) until `done` holds; false after the timeout.
template<class Done>
bool waitUntil(Done done, const QList<QObject *> &senders)
{
    if (done())
        return true;
    QEventLoop loop;
    QList<QMetaObject::Connection> connections;
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    for (QObject *sender : senders) {
        if (auto *engine = qobject_cast<AudioEngine *>(sender)) {
            connections << QObject::connect(engine, &AudioEngine::stateChanged, &loop, check);
            connections << QObject::connect(engine, &AudioEngine::errorOccurred, &loop, [&] { loop.quit(); });
        } else if (auto *player = qobject_cast<AudioPlayerModel *>(sender)) {
            connections << QObject::connect(player, &AudioPlayerModel::changed, &loop, check);
        }
    }
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    for (const auto &connection : connections)
        QObject::disconnect(connection);
    return done();
}

// A tap on chip `chip` while playing, until the engine plays the new address and the player
// no longer shows the spinner.
Tap programTap(AudioPlayerModel &player, GstAudioEngine &engine, int chip)
{
    bool playing = false;
    const auto watch = QObject::connect(&engine, &AudioEngine::stateChanged, &engine, [&](AudioEngine::State state) {
        if (state == AudioEngine::State::Playing)
            playing = true;
    });
    Tap tap;
    QElapsedTimer clock;
    clock.start();
    player.selectChip(chip);
    tap.interfaceMs = clock.nsecsElapsed() / 1e6;
    const bool done = waitUntil([&] { return playing && !player.isLoading(); }, {&engine, &player});
    const double ms = clock.nsecsElapsed() / 1e6;
    QObject::disconnect(watch);
    if (done)
        tap.totalMs = ms;
    return tap;
}

// The same switch on a bare playbin that is playing: READY, uri, PLAYING, until PLAYING.
double bareSwitch(GstElement *playbin, const QByteArray &uri)
{
    GstBus *bus = gst_element_get_bus(playbin);
    gst_bus_set_flushing(bus, TRUE); // nothing left over from the last run
    gst_bus_set_flushing(bus, FALSE);

    QElapsedTimer clock;
    clock.start();
    gst_element_set_state(playbin, GST_STATE_READY);
    g_object_set(playbin, "uri", uri.constData(), nullptr);
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    double ms = -1;
    const auto wanted = GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_STATE_CHANGED);
    while (GstMessage *message = gst_bus_timed_pop_filtered(bus, timeoutMs * GST_MSECOND, wanted)) {
        bool stop = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
        if (!stop && GST_MESSAGE_SRC(message) == GST_OBJECT(playbin)) {
            GstState reached = GST_STATE_VOID_PENDING;
            gst_message_parse_state_changed(message, nullptr, &reached, nullptr);
            if (reached == GST_STATE_PLAYING) {
                ms = clock.nsecsElapsed() / 1e6;
                stop = true;
            }
        }
        gst_message_unref(message);
        if (stop)
            break;
    }
    gst_object_unref(bus);
    return ms;
}

QString spread(const QList<double> &values)
{
    return QStringLiteral("median %1 ms (quartiles %2-%3, best %4, worst %5)")
        .arg(median(values), 0, 'f', 2)
        .arg(quantile(values, 0.25), 0, 'f', 2)
        .arg(quantile(values, 0.75), 0, 'f', 2)
        .arg(*std::min_element(values.begin(), values.end()), 0, 'f', 2)
        .arg(*std::max_element(values.begin(), values.end()), 0, 'f', 2);
}

} // namespace

int main(int argc, char *argv[])
{
    // The player keeps its preferences and media folder under HOME: a throw-away one.
    QTemporaryDir home;
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qunsetenv(variable);
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? QByteArray(argv[1]).toInt() : 50);
    QTextStream out(stdout);

    GstAudioEngine::initialize();
    const QString output = GstAudioEngine::defaultSinkDescription();

    const QByteArray wav = toneWav(30, 2, 330, 2000);
    httplib::Server server;
    server.Get(R"(/key/.*\.wav)", [&wav](const httplib::Request &, httplib::Response &response) {
        response.set_content(wav.constData(), size_t(wav.size()), "audio/x-wav");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto address = [port](const char *key) {
        return QStringLiteral("http://127.0.0.1:%1/key/%2.wav").arg(port).arg(QLatin1String(key));
    };
    const QStringList keys{address("0"), address("1")};

    // The program: the player with its engine, playing an item in two keys.
    Preferences preferences(home.filePath(QStringLiteral("preferences.json")));
    GstAudioEngine engine;
    AudioPlayerModel player(engine, preferences);
    Media item;
    item.id = 1;
    item.title = QStringLiteral("Faixa");
    item.http = true;
    item.mediaType = QStringLiteral("audio");
    item.streamUrl = keys[0];
    item.stream_url_plus_one = keys[1];
    player.preparePlaylist({item}, item, 0);

    // The floor: a bare playbin on the same output, playing the same first address.
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    g_object_set(playbin, "audio-sink", gst_parse_bin_from_description(output.toUtf8().constData(), TRUE, nullptr), nullptr);
    const double first = bareSwitch(playbin, keys[0].toUtf8());

    const bool started = waitUntil([&] { return player.isPlaying() && !player.isLoading() && player.pitchChips().size() == 2; },
                                   {&engine, &player});
    int status = 0;
    if (!started || first < 0) {
        out << "the players did not start (program " << started << ", playbin " << first << " ms)\n";
        status = 2;
    }

    QList<double> tapTimes;
    QList<double> interfaceTimes;
    QList<double> bareTimes;
    for (int run = 0; status == 0 && run <= runs; ++run) {
        const int chip = (run + 1) % 2; // always the other key
        Tap tap;
        double bare = 0;
        if (run % 2) {
            bare = bareSwitch(playbin, keys[chip].toUtf8());
            tap = programTap(player, engine, chip);
        } else {
            tap = programTap(player, engine, chip);
            bare = bareSwitch(playbin, keys[chip].toUtf8());
        }
        if (tap.totalMs < 0 || bare < 0) {
            out << "run " << run << ": the new key did not play (program " << tap.totalMs << " ms, playbin " << bare
                << " ms)\n";
            status = 2;
            break;
        }
        if (run > 0) {
            tapTimes.append(tap.totalMs);
            interfaceTimes.append(tap.interfaceMs);
            bareTimes.append(bare);
        }
    }

    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    engine.stop();
    server.stop();
    serving.join();
    if (status != 0)
        return status;

    const double ratio = median(tapTimes) / median(bareTimes);
    const double interface = median(interfaceTimes);
    out << "output: " << output << ", stream: " << keys[0] << " and " << keys[1] << " (" << wav.size() / 1024
        << " KiB each), runs: " << runs << "\n";
    out << "chip tap while playing (AudioPlayerModel::selectChip -> Playing, no spinner): " << spread(tapTimes) << "\n";
    out << "  of which inside the tap, on the interface thread: " << spread(interfaceTimes) << "\n";
    out << "bare playbin switch while playing (READY, uri, PLAYING -> PLAYING): " << spread(bareTimes) << "\n";
    out << QStringLiteral("ratio %1 (target at most %2); interface thread %3 ms (target under %4 ms)\n")
               .arg(ratio, 0, 'f', 2)
               .arg(maxRatio)
               .arg(interface, 0, 'f', 2)
               .arg(maxInterfaceMs);
    return ratio > maxRatio || interface >= maxInterfaceMs ? 1 : 0;
}
