#include "AudioPlayerModel.h"

#include "app/AppRegistry.h"
#include "app/ImageCacheFactory.h"
#include "app/ImageDiskCache.h"
#include "app/MyColors.h"
#include "app/Preferences.h"
#include "audio/ChordTransposer.h"
#include "audio/PaletteExtractor.h"
#include "audio/PitchVariant.h"
#include "models/Downloads.h"
#include "utils/Utility.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QDir>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcAudio, "tonvela.audio")

namespace {
const auto repeatKey = u"_isRepeatMode"_s;
const auto autoPlayKey = u"set_auto_play_media"_s;

// A preference read that treats a value of another type like a missing one.
template<class T>
QCoro::Task<std::optional<T>> readOrNothing(QCoro::Task<std::optional<T>> read)
{
    try {
        co_return co_await std::move(read);
    } catch (const std::exception &error) {
        qCWarning(lcAudio) << "ignoring a stored setting:" << error.what();
        co_return std::nullopt;
    }
}
} // namespace

AudioPlayerModel::AudioPlayerModel(AudioEngine &engine, Preferences &preferences, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_preferences(preferences)
    , m_dominantColor(MyColors::primary())
{
    createFolderInAppDocDir();
    initlyricsui();
    getRepeatMode();
    connect(&m_engine, &AudioEngine::durationChanged, this, &AudioPlayerModel::onDuration);
    connect(&m_engine, &AudioEngine::positionChanged, this, &AudioPlayerModel::onPosition);
    connect(&m_engine, &AudioEngine::stateChanged, this, &AudioPlayerModel::onState);
    connect(&m_engine, &AudioEngine::errorOccurred, this, &AudioPlayerModel::onError);
    connect(&m_set, &PlaylistSet::startSong, this, [this](int index) {
        if (index >= 0 && index < m_queue.size())
            startAudioPlayBack(m_queue[index], index);
    });
}

AudioPlayerModel *AudioPlayerModel::create(QQmlEngine *, QJSEngine *)
{
    return AppRegistry::qmlInstance(&AppRegistry::audioPlayerModel);
}

// --- engine events

void AudioPlayerModel::onDuration(qint64 ms)
{
    handleDuration(ms);
}

QCoro::Task<> AudioPlayerModel::handleDuration(qint64 ms)
{
    QPointer<AudioPlayerModel> self(this);
    m_isLoading = false;
    m_isPlaying = true;
    m_durationSeconds = double(ms / 1000);
    const auto autoPlay = co_await readOrNothing(m_preferences.getBool(autoPlayKey));
    if (!self)
        co_return;
    // With auto-play off every item that starts is paused once, as soon as its length is known.
    if (!autoPlay.value_or(true) && !m_durationSeen)
        QTimer::singleShot(0, this, [this] { _pauseBackgroundAudio(); });
    m_durationSeen = true;
    m_curSongDurationMs = ms;
    emit changed();
}

void AudioPlayerModel::onPosition(qint64 ms)
{
    if (!m_curSongDurationMs)
        return; // nothing to combine it with before the first duration of the run
    const qint64 seconds = ms / 1000;
    sinkProgress(seconds * 1000);
    m_positionSeconds = double(seconds);
    emit audioProgress(m_positionSeconds);
}

void AudioPlayerModel::onState(AudioEngine::State state)
{
    switch (state) {
    case AudioEngine::State::Playing:
        m_restartOnPlay = false;
        m_isPlaying = true;
        emit changed();
        break;
    case AudioEngine::State::Paused:
        m_isPlaying = false;
        emit changed();
        break;
    case AudioEngine::State::Completed:
        handleCompleted();
        break;
    case AudioEngine::State::Stopped:
        break;
    }
}

QCoro::Task<> AudioPlayerModel::handleCompleted()
{
    if (m_set.songEnded()) {
        // A set: the pause before its next song. Play cuts it short.
        m_isPlaying = false;
        emit changed();
    } else if (m_isRepeatMode && m_currentMedia) {
        const Media again = *m_currentMedia;
        co_await startAudioPlayBack(again, m_currentQueueIndex);
    } else if (m_currentIndex + 1 < m_queue.size()) {
        co_await skipNext();
    } else {
        // The end of the queue: nothing plays any more, so the button offers play again,
        // which starts the item over (the engine has nothing left to resume).
        m_restartOnPlay = true;
        m_isPlaying = false;
        emit changed();
    }
}

// An item that cannot be loaded must not leave the spinner turning, nor the times of the item
// before it: stop loading, show 0:00 and say so. Play tries the item again.
void AudioPlayerModel::onError(const QString &message)
{
    qCWarning(lcAudio) << "playback failed:" << message;
    m_restartOnPlay = true;
    m_isLoading = false;
    m_isPlaying = false;
    m_durationSeconds = 0;
    m_positionSeconds = 0;
    emit changed();
    emit audioProgress(0.0);
    emit playbackFailed(message);
}

void AudioPlayerModel::sinkProgress(qint64 positionMs)
{
    emit positionText(u"%1-%2"_s.arg(positionMs).arg(m_curSongDurationMs.value_or(0)));
}

// --- starting items

QCoro::Task<> AudioPlayerModel::preparePlaylist(QList<Media> queue, Media item, int indexInQueue)
{
    m_set.stop(); // another queue: whatever set played is over
    m_queue = std::move(queue);
    emit queueChanged();
    startAudioPlayBack(std::move(item), indexInQueue);
    co_return;
}

QCoro::Task<> AudioPlayerModel::startAudioPlayBack(Media item, int indexInQueue)
{
    QPointer<AudioPlayerModel> self(this);
    if (m_currentMedia)
        m_engine.pause();
    m_streamLink = item.streamUrl;
    m_currentLyrics = item.lyrics;
    m_currentChords = item.chord;
    m_currentQueueIndex = indexInQueue >= 0 && indexInQueue < m_queue.size() && m_queue[indexInQueue].id == item.id
        ? indexInQueue
        : -1;
    if (isRemote(item)) {
        co_await setPlayablePitch(item);
        if (!self)
            co_return;
        co_await buildChipWidgets(item);
        if (!self)
            co_return;
    } else {
        m_pitchChips.clear();
        emit changed();
        emit chipsChanged();
    }
    playAudioNow(std::move(item));
}

QCoro::Task<> AudioPlayerModel::playAudioNow(Media item)
{
    if (m_currentMedia)
        m_engine.pause();
    const bool remote = isRemote(item);
    const QString cover = item.coverPhoto;
    m_practice.itemStarted(item.id);
    m_currentMedia = std::move(item);
    m_lyricsModel.setTexts(m_currentChords, m_currentLyrics);
    emit changed();
    m_currentIndex = m_currentQueueIndex >= 0 ? m_currentQueueIndex : 0;
    m_set.songStarted(m_currentQueueIndex);
    m_stage.itemStarted();
    m_isLoading = true;
    m_isPlaying = false;
    m_restartOnPlay = false;
    // The times are this item's from now on: nothing known yet.
    m_durationSeconds = 0;
    m_positionSeconds = 0;
    emit changed();
    emit audioProgress(0.0);
    extractDominantImageColor(cover);
    m_durationSeen = false;
    // Always from the start: a change of key restarts the item.
    if (remote)
        m_engine.play(QUrl(m_streamLink));
    else
        m_engine.play(QUrl::fromLocalFile(m_downloadFolder + u'/' + m_streamLink));
    m_isPlaying = false;
    co_return;
}

// --- queue

QCoro::Task<> AudioPlayerModel::skipNext()
{
    const int n = int(m_queue.size());
    if (n <= 1)
        co_return;
    const int i = m_currentIndex;
    if (i + 1 < n) // no wrap-around forward
        co_await startAudioPlayBack(m_queue[i + 1], i + 1);
}

void AudioPlayerModel::skipPrevious()
{
    const int n = int(m_queue.size());
    if (n <= 1)
        return;
    const int target = m_currentIndex > 0 ? m_currentIndex - 1 : n - 1; // backward wraps
    startAudioPlayBack(m_queue[target], target);
}

// --- transport

QCoro::Task<> AudioPlayerModel::onPressed()
{
    if (m_isPlaying)
        co_await _pauseBackgroundAudio();
    else
        co_await _resumeBackgroundAudio();
}

QCoro::Task<> AudioPlayerModel::_pauseBackgroundAudio()
{
    m_engine.pause();
    m_isPlaying = false;
    emit changed();
    co_return;
}

QCoro::Task<> AudioPlayerModel::_resumeBackgroundAudio()
{
    if (m_set.isWaiting()) {
        m_set.skipPause();
        co_return;
    }
    if (m_restartOnPlay && m_currentMedia) {
        // Nothing loaded to resume (played to the end, or could not be loaded): start the
        // item again from its beginning, in the key it was in. The user asked for it, so
        // auto-play off does not pause this start.
        co_await playAudioNow(*m_currentMedia);
        m_durationSeen = true;
        co_return;
    }
    m_engine.resume();
    m_isPlaying = true;
    emit changed();
    co_return;
}

QCoro::Task<> AudioPlayerModel::_stopBackgroundAudio()
{
    m_engine.pause();
    m_set.stop();
    m_currentMedia.reset();
    emit changed();
    co_return;
}

QCoro::Task<> AudioPlayerModel::seekTo(double seconds)
{
    m_positionSeconds = seconds;
    m_engine.seek(qint64(std::trunc(seconds)));
    emit audioProgress(seconds);
    co_return;
}

QCoro::Task<> AudioPlayerModel::changeRepeat()
{
    m_isRepeatMode = !m_isRepeatMode;
    emit changed();
    co_await m_preferences.setBool(repeatKey, m_isRepeatMode);
}

QCoro::Task<> AudioPlayerModel::getRepeatMode()
{
    QPointer<AudioPlayerModel> self(this);
    const auto stored = co_await readOrNothing(m_preferences.getBool(repeatKey));
    if (self && stored)
        m_isRepeatMode = *stored;
}

void AudioPlayerModel::setShowList(bool value)
{
    m_showList = value;
    emit changed();
}

// --- variants and chips

QCoro::Task<> AudioPlayerModel::setPlayablePitch(Media item)
{
    QPointer<AudioPlayerModel> self(this);
    m_pitchChips.clear();
    const auto saved = co_await readOrNothing(m_preferences.getString(QString::number(item.id)));
    if (!self)
        co_return;
    if (saved) {
        for (const PitchVariant &variant : PitchVariant::all()) {
            if (!(item.*variant.stream).isEmpty() && *saved == QLatin1String(variant.label)) {
                m_streamLink = item.*variant.stream;
                m_currentLyrics = item.*variant.lyrics;
                m_currentChords = item.*variant.chord;
            }
        }
    }
    emit changed();
}

QCoro::Task<> AudioPlayerModel::buildChipWidgets(Media item)
{
    const QList<Chip> before = std::exchange(m_pitchChips, {});
    for (const PitchVariant &variant : PitchVariant::all()) {
        if ((item.*variant.stream).isEmpty())
            continue;
        Chip chip{QLatin1String(variant.label), item.*variant.stream, item.*variant.lyrics, item.*variant.chord, {}};
        // A chip that was there already keeps its key name: no flicker while it is found again.
        for (const Chip &old : before)
            if (old.url == chip.url && old.chords == chip.chords)
                chip.keyName = old.keyName;
        m_pitchChips.append(chip);
    }
    if (m_pitchChips.size() == 1)
        m_pitchChips.clear(); // only the item's own key: no row
    emit changed();
    emit chipsChanged();
    nameChipKeys(); // not waited for: the item starts meanwhile
    co_return;
}

// Each chip's key, from its chords; found on a worker, as the texts can be long.
QCoro::Task<> AudioPlayerModel::nameChipKeys()
{
    QPointer<AudioPlayerModel> self(this);
    const QList<Chip> chips = m_pitchChips;
    QFuture<QStringList> naming = QtConcurrent::run([chips] {
        QStringList names;
        for (const Chip &chip : chips) {
            const auto key = ChordTransposer::keyOfSheet(chip.chords);
            names.append(key ? ChordTransposer::name(*key) : QString());
        }
        return names;
    });
    const QStringList names = co_await naming;
    if (!self || chips.size() != m_pitchChips.size())
        co_return;
    bool renamed = false;
    for (qsizetype i = 0; i < chips.size(); ++i) {
        Chip &chip = m_pitchChips[i];
        if (chip.url != chips[i].url || chip.chords != chips[i].chords || chip.keyName == names[i])
            continue;
        chip.keyName = names[i];
        renamed = true;
    }
    if (renamed)
        emit chipsChanged();
}

QCoro::Task<> AudioPlayerModel::tapChip(Chip chip)
{
    if (!m_currentMedia)
        co_return;
    const Media item = *m_currentMedia;
    m_streamLink = chip.url;
    m_currentLyrics = chip.lyrics;
    m_currentChords = chip.chords;
    emit changed();
    emit chipsChanged();
    playAudioNow(item);
    storeLabel(item.id, chip.label);
    if (isRemote(item))
        co_await buildChipWidgets(item);
}

QCoro::Task<> AudioPlayerModel::storeLabel(qint64 id, QString label)
{
    try {
        co_await m_preferences.setString(QString::number(id), label);
    } catch (const std::exception &error) {
        qCWarning(lcAudio) << "could not store the chosen key:" << error.what();
    }
}

void AudioPlayerModel::selectChip(int index)
{
    if (index >= 0 && index < m_pitchChips.size())
        tapChip(m_pitchChips[index]);
}

// --- lyric display settings

QCoro::Task<> AudioPlayerModel::initlyricsui()
{
    QPointer<AudioPlayerModel> self(this);
    // Asked at once, before any wait: when a wait ends, this object and even the store may
    // be gone.
    auto fontRead = readOrNothing(m_preferences.getReal(u"lyricFont"_s));
    auto lyricsRead = readOrNothing(m_preferences.getInt(u"getLyricsColors"_s));
    auto chordsRead = readOrNothing(m_preferences.getInt(u"getChordsColors"_s));
    auto alignmentRead = readOrNothing(m_preferences.getInt(u"getLyricsAlignment"_s));
    const auto font = co_await std::move(fontRead);
    const auto lyrics = co_await std::move(lyricsRead);
    const auto chords = co_await std::move(chordsRead);
    const auto alignment = co_await std::move(alignmentRead);
    if (!self)
        co_return;
    if (font)
        m_lyricFontSize = *font;
    if (lyrics)
        m_lyricsColor = QColor::fromRgba(quint32(*lyrics));
    if (chords)
        m_chordsColor = QColor::fromRgba(quint32(*chords));
    if (alignment)
        m_lyricsAlignment = int(*alignment);
    emit changed();
}

QCoro::Task<> AudioPlayerModel::setLyricsAlignment(int alignment)
{
    m_lyricsAlignment = alignment;
    emit changed();
    co_await m_preferences.setInt(u"getLyricsAlignment"_s, alignment);
}

QCoro::Task<> AudioPlayerModel::setLyricsFont(double size)
{
    m_lyricFontSize = size;
    emit changed();
    co_await m_preferences.setReal(u"lyricFont"_s, size);
}

QCoro::Task<> AudioPlayerModel::setLyricsColors(quint32 argb)
{
    m_lyricsColor = QColor::fromRgba(argb);
    emit changed();
    co_await m_preferences.setInt(u"getLyricsColors"_s, argb);
}

QCoro::Task<> AudioPlayerModel::setChordsColors(quint32 argb)
{
    m_chordsColor = QColor::fromRgba(argb);
    emit changed();
    co_await m_preferences.setInt(u"getChordsColors"_s, argb);
}

void AudioPlayerModel::additemsecs()
{
    if (m_lyricOffset < 40)
        m_lyricOffset += 2;
    m_practice.setLyricOffsetMs(m_lyricOffset * 1000);
    m_stage.setLyricOffsetMs(m_lyricOffset * 1000);
    emit changed();
}

void AudioPlayerModel::reitemsecs()
{
    if (m_lyricOffset >= -39)
        m_lyricOffset -= 2;
    m_practice.setLyricOffsetMs(m_lyricOffset * 1000);
    m_stage.setLyricOffsetMs(m_lyricOffset * 1000);
    emit changed();
}

// --- cover colour and media folder

QCoro::Task<> AudioPlayerModel::extractDominantImageColor(QString url)
{
    QPointer<AudioPlayerModel> self(this);
    if (m_colourCover == url)
        co_return; // its colour is shown already, or on its way (a change of key keeps the cover)
    m_colourCover = url;
    if (url.isEmpty()) {
        m_dominantColor = MyColors::primary();
        emit changed();
        co_return;
    }
    // The cover comes from the images' disk cache, where its card has usually put it already;
    // only a cover missing there is downloaded, and then kept there.
    const QString folder = ImageCacheFactory::cacheDirectory();
    QFuture<std::optional<QByteArray>> reading = QtConcurrent::run([folder, url] { return ImageDiskCache::read(folder, QUrl(url)); });
    std::optional<QByteArray> bytes = co_await reading;
    if (!self || m_colourCover != url)
        co_return; // gone, or another cover took over
    QNetworkCacheMetaData toKeep; // a downloaded cover: kept by the task that finds its colour
    if (!bytes) {
        // The reply belongs to this model's network manager: when the model goes, so does the reply.
        QNetworkReply *reply = m_network.get(QNetworkRequest(QUrl(url)));
        co_await reply;
        if (!self)
            co_return;
        reply->deleteLater();
        if (m_colourCover != url)
            co_return;
        if (reply->error() != QNetworkReply::NoError) {
            qCWarning(lcAudio) << "cover not loaded, keeping the colour:" << reply->errorString();
            m_colourCover.reset(); // the next start of this cover tries again
            co_return;
        }
        bytes = reply->readAll();
        toKeep = ImageDiskCache::metaDataOf(*reply);
    }
    QFuture<std::optional<QColor>> computing = QtConcurrent::run([folder, toKeep, bytes = *bytes] {
        if (toKeep.isValid())
            ImageDiskCache::write(folder, toKeep, bytes);
        const QImage image = QImage::fromData(bytes);
        return image.isNull() ? std::optional<QColor>() : PaletteExtractor::dominantColor(image);
    });
    const std::optional<QColor> colour = co_await computing;
    if (!self || m_colourCover != url)
        co_return;
    m_dominantColor = colour.value_or(MyColors::primary());
    emit changed();
}

QCoro::Task<> AudioPlayerModel::createFolderInAppDocDir()
{
    QPointer<AudioPlayerModel> self(this);
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u"/tonvela"_s;
    QFuture<bool> made = QtConcurrent::run([path] { return QDir().mkpath(path); });
    if (!co_await made)
        qCWarning(lcAudio) << "cannot create the media folder" << path;
    if (self)
        m_downloadFolder = path;
}

// --- QML

void AudioPlayerModel::play(const QVariantList &queue, int index)
{
    QList<Media> items;
    for (const QVariant &entry : queue)
        items.append(entry.value<Media>());
    if (index < 0 || index >= items.size())
        return;
    const Media item = items[index];
    preparePlaylist(std::move(items), item, index);
}

void AudioPlayerModel::playAsSet(const MediaListModel *items, qint64 playlistId)
{
    if (!items)
        return;
    const QList<Media> songs = Utility::extractMediaByType(items->items(), u"audio"_s); // as "Play All"
    if (songs.isEmpty())
        return;
    const Media first = songs.first();
    preparePlaylist(songs, first, 0);
    m_set.begin(songs, playlistId);
}

QVariant AudioPlayerModel::currentDownloadRecord() const
{
    if (!m_currentMedia)
        return {};
    return QVariant::fromValue(Downloads::mapCurrentDownloadMedia(*m_currentMedia, m_streamLink, m_currentLyrics,
                                                                  m_currentChords, std::nullopt));
}

QVariant AudioPlayerModel::currentPlaylistCopy() const
{
    if (!m_currentMedia)
        return {};
    return QVariant::fromValue(
        Media::mapCurrentPlaylistMedia(*m_currentMedia, m_streamLink, m_currentLyrics, m_currentChords));
}

QVariant AudioPlayerModel::currentMediaValue() const
{
    return m_currentMedia ? QVariant::fromValue(*m_currentMedia) : QVariant();
}

QVariantList AudioPlayerModel::queueValue() const
{
    QVariantList out;
    for (const Media &item : m_queue)
        out.append(QVariant::fromValue(item));
    return out;
}

QVariantList AudioPlayerModel::pitchChipsValue() const
{
    QVariantList out;
    for (const Chip &chip : m_pitchChips)
        out.append(QVariantMap{{u"label"_s, chip.label},
                               {u"keyName"_s, chip.keyName},
                               {u"url"_s, chip.url},
                               {u"playing"_s, chip.url == m_streamLink}});
    return out;
}
