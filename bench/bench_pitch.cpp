// What the key shift costs: a generated 60 s stereo WAV played through GstAudioEngine into a
// clocked fakesink (real time, as a sound card would take it) once with a shift of +2 and
// once without, the two taking turns; the CPU time of the process over each run gives the
// share of one core that the shift adds. Then how quickly a shift is heard: with the tone
// played into an appsink, the time from setPitchShift() to the first buffer at the new
// pitch, over repeated changes between 0 and +2 while it plays (no restart).
//
// Prints the CPU shares, the added share, and the median and largest delay; exits with 1
// when the shift adds more than 15 % of one core or the median delay exceeds 150 ms.
//
// Usage: bench_pitch [seconds per run]   (default 60)

#include "../tests/support/ToneProbe.h"
#include "../tests/support/ToneWav.h"
#include "audio/GstAudioEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <sys/resource.h>

namespace {

constexpr double maxAddedShare = 0.15;
constexpr double maxDelayMs = 150;
constexpr double tone = 440;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void waitFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Plays the file to its end with `semitones` of shift; the CPU seconds it took per second.
double playThrough(const QUrl &file, int semitones, int seconds)
{
    GstAudioEngine engine(QStringLiteral("fakesink sync=true"));
    engine.setPitchShift(semitones);
    QEventLoop loop;
    QObject::connect(&engine, &AudioEngine::stateChanged, &loop, [&loop](AudioEngine::State state) {
        if (state == AudioEngine::State::Completed)
            loop.quit();
    });
    QObject::connect(&engine, &AudioEngine::errorOccurred, &loop, [&loop](const QString &message) {
        QTextStream(stderr) << "playback failed: " << message << '\n';
        loop.quit();
    });
    QTimer::singleShot((seconds + 30) * 1000, &loop, &QEventLoop::quit);
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    engine.play(file);
    loop.exec();
    const double used = cpuSeconds() - before;
    return used / (double(wall.elapsed()) / 1000.0);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 60;
    QTemporaryDir dir;
    const auto write = [&dir](const QString &name, int length) {
        QFile out(dir.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(toneWav(length, 2, tone, 2000)) < 0)
            return QUrl();
        return QUrl::fromLocalFile(out.fileName());
    };
    const QUrl file = write(QStringLiteral("tone.wav"), seconds);
    const QUrl changing = write(QStringLiteral("changes.wav"), 30); // room for the changes below
    if (file.isEmpty() || changing.isEmpty())
        return 2;
    QTextStream print(stdout);

    // CPU: the two runs take turns, twice, and the medians are compared.
    QList<double> plain, shifted;
    for (int round = 0; round < 2; ++round) {
        if (round % 2 == 0) {
            plain.append(playThrough(file, 0, seconds));
            shifted.append(playThrough(file, 2, seconds));
        } else {
            shifted.append(playThrough(file, 2, seconds));
            plain.append(playThrough(file, 0, seconds));
        }
    }
    const double added = median(shifted) - median(plain);
    print << QStringLiteral("CPU, share of one core: without shift %1 %, with +2 %2 %, added %3 %\n")
                 .arg(100 * median(plain), 0, 'f', 1)
                 .arg(100 * median(shifted), 0, 'f', 1)
                 .arg(100 * added, 0, 'f', 1);

    // Delay: change the shift every 800 ms while the tone plays, and wait for the new pitch.
    ToneProbe probe;
    GstAudioEngine engine(probe.element());
    engine.play(changing);
    waitFor(1000);
    QList<double> delays;
    int semitones = 0;
    for (int change = 0; change < 20; ++change) {
        semitones = semitones == 0 ? 2 : 0;
        const qint64 at = ToneProbe::nowNs();
        engine.setPitchShift(semitones);
        waitFor(800);
        const auto heard = probe.firstAt(tone * std::exp2(semitones / 12.0), 0.01, at);
        delays.append(heard ? double(*heard - at) / 1e6 : 800.0);
        if (qEnvironmentVariableIsSet("BENCH_PITCH_TRACE"))
            print << "to " << semitones << ": " << delays.last() << " ms\n";
    }
    engine.stop();
    const double delay = median(delays);
    print << QStringLiteral("from a change of shift to the first buffer at the new pitch: median %1 ms, largest %2 ms\n")
                 .arg(delay, 0, 'f', 0)
                 .arg(*std::max_element(delays.begin(), delays.end()), 0, 'f', 0);
    print.flush();
    return added <= maxAddedShare && delay <= maxDelayMs ? 0 : 1;
}
