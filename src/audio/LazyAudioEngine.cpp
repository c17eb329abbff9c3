/*
 * Stands in for the real audio engine and passes calls on to it once it exists. The first play()
 * gets a factory function from the library through load(), builds the engine, wires its signals to
 * this object's own and hands over the stored key and tempo before the source. Library results are
 * shared by the whole process under one mutex, while each object owns its own engine.
 */
#include "audio/LazyAudioEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace {

using Initialize = void (*)();
using NewEngine = AudioEngine *(*)();

// A library as loaded (never unloaded: its code runs until the program ends).
struct Loaded
{
    QString error; // empty when loaded
    NewEngine newEngine = nullptr;
};

// Loads `path` once per process and sets GStreamer up; later calls answer at once.
Loaded load(const QString &path)
{
    static std::mutex mutex;
    static QHash<QString, Loaded> libraries;
    // Held through loading and initialize(), so a second thread asking meanwhile waits and then
    // finds the finished entry.
    const std::lock_guard lock(mutex);
    if (const auto found = libraries.constFind(path); found != libraries.constEnd())
        return *found;

    Loaded loaded;
    // Every symbol bound as it loads: a library that does not fit this program fails here.
    QLibrary library(path);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    // The first resolve() is what loads the file, so the load hints have to be set before it.
    const auto initialize = reinterpret_cast<Initialize>(library.resolve("tonvela_audio_initialize"));
    loaded.newEngine = reinterpret_cast<NewEngine>(library.resolve("tonvela_audio_new_engine"));
    // Either error is set or newEngine is, never both: prepare() tests the first and play() the
    // second.
    if (!initialize || !loaded.newEngine) {
        loaded.error = u"the audio library could not be loaded: %1"_s.arg(library.errorString());
        loaded.newEngine = nullptr;
    } else {
        initialize();
    }
    // Failures are stored too, so a path that failed once gives the same error until the process
    // ends.
    libraries.insert(path, loaded);
    return loaded;
}

} // namespace

LazyAudioEngine::LazyAudioEngine(QObject *parent)
    : LazyAudioEngine(installedLibrary(), parent)
{
}

LazyAudioEngine::LazyAudioEngine(QString library, QObject *parent)
    : AudioEngine(parent)
    , m_library(std::move(library))
{
}

LazyAudioEngine::~LazyAudioEngine() = default;

bool LazyAudioEngine::prepare(const QString &library, QString *error)
{
    const Loaded loaded = load(library);
    if (error)
        *error = loaded.error;
    return loaded.error.isEmpty();
}

QString LazyAudioEngine::installedLibrary()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(TONVELA_AUDIO_LIBRARY));
}

void LazyAudioEngine::play(const QUrl &source)
{
    if (!m_engine) {
        const Loaded loaded = load(m_library);
        if (!loaded.newEngine) {
            // Reported as the engine reports a source that does not load: later, on this thread.
            QMetaObject::invokeMethod(
                this,
                [this, error = loaded.error] {
                    // Error first, then Stopped, the order GstAudioEngine::fail() uses.
                    emit errorOccurred(error);
                    emit stateChanged(State::Stopped);
                },
                Qt::QueuedConnection);
            return;
        }
        m_engine.reset(loaded.newEngine());
        // Connected before the engine gets any call, so no signal of its first source is missed.
        connect(m_engine.get(), &AudioEngine::durationChanged, this, &AudioEngine::durationChanged);
        connect(m_engine.get(), &AudioEngine::positionChanged, this, &AudioEngine::positionChanged);
        connect(m_engine.get(), &AudioEngine::stateChanged, this, &AudioEngine::stateChanged);
        connect(m_engine.get(), &AudioEngine::errorOccurred, this, &AudioEngine::errorOccurred);
        // Must precede play(): with a stored rate of 0.8, the source then loads with that tempo
        // already pending.
        if (m_semitones != 0)
            m_engine->setPitchShift(m_semitones);
        if (m_rate != 1.0)
            m_engine->setTempo(m_rate);
    }
    m_engine->play(source);
}

void LazyAudioEngine::pause()
{
    if (m_engine)
        m_engine->pause();
}

void LazyAudioEngine::resume()
{
    if (m_engine)
        m_engine->resume();
}

void LazyAudioEngine::seek(qint64 seconds)
{
    if (m_engine)
        m_engine->seek(seconds);
}

void LazyAudioEngine::seekMs(qint64 milliseconds)
{
    if (m_engine)
        m_engine->seekMs(milliseconds);
}

void LazyAudioEngine::stop()
{
    // The engine is kept after a stop, so isLoaded() stays true and the next play() reuses it.
    if (m_engine)
        m_engine->stop();
}

void LazyAudioEngine::setPitchShift(int semitones)
{
    // Stored in any case, but read only when play() builds the engine.
    m_semitones = semitones;
    if (m_engine)
        m_engine->setPitchShift(semitones);
}

void LazyAudioEngine::setTempo(double rate)
{
    m_rate = rate;
    if (m_engine)
        m_engine->setTempo(rate);
}
