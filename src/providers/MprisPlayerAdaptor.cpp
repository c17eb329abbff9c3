/*
 * Translates between the audio player and the bus: the getters compute their answers from the
 * player's state when read, and the slots turn bus calls into player calls. The player's change
 * signals run announceChanges(), which compares a snapshot of the properties with the one kept in
 * m_announced and passes the differences to the service. Jumps made through seekTo() are reported
 * apart, by Seeked, since the snapshot leaves the position out.
 */
#include "MprisPlayerAdaptor.h"

#include "AudioPlayerModel.h"
#include "MprisService.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr qlonglong microseconds = 1'000'000;
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service, AudioPlayerModel &player)
    : QDBusAbstractAdaptor(service)
    , m_service(service)
    , m_player(player)
{
    connect(&m_player, &AudioPlayerModel::changed, this, &MprisPlayerAdaptor::announceChanges);
    // CanGoNext and CanGoPrevious depend on the queue too, so its changes are compared as well.
    connect(&m_player, &AudioPlayerModel::queueChanged, this, &MprisPlayerAdaptor::announceChanges);
    announceChanges(); // what there is now counts as known
}

// --- properties

QString MprisPlayerAdaptor::playbackStatus() const
{
    if (!m_player.currentMedia())
        return u"Stopped"_s;
    return playingOrLoading() ? u"Playing"_s : u"Paused"_s;
}

bool MprisPlayerAdaptor::playingOrLoading() const
{
    return m_player.isPlaying() || m_player.isLoading(); // an item that loads is on its way to playing
}

QDBusObjectPath MprisPlayerAdaptor::trackId() const
{
    const auto &item = m_player.currentMedia();
    if (!item)
        return QDBusObjectPath(u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s);
    // Object paths take letters, digits and '_' only.
    const QString number = item->id < 0 ? u"_"_s + QString::number(-item->id) : QString::number(item->id);
    // An id of 42 ends the path in "42", one of -42 in "_42", so the two stay distinct.
    return QDBusObjectPath(u"/org/tonvela/Tonvela/track/"_s + number);
}

qlonglong MprisPlayerAdaptor::length() const
{
    return qlonglong(m_player.durationSeconds() * microseconds);
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    const auto &item = m_player.currentMedia();
    if (!item)
        return {};
    // The track id goes in as an object path, the type MPRIS asks of mpris:trackid, not as a
    // string.
    QVariantMap map{{u"mpris:trackid"_s, QVariant::fromValue(trackId())}, {u"xesam:title"_s, item->title}};
    // A playback has no artist of its own: its category stands for one.
    if (!item->category.isEmpty())
        map.insert(u"xesam:artist"_s, QStringList{item->category});
    if (!item->coverPhoto.isEmpty())
        map.insert(u"mpris:artUrl"_s, item->coverPhoto);
    if (length() > 0)
        map.insert(u"mpris:length"_s, length());
    return map;
}

qlonglong MprisPlayerAdaptor::position() const
{
    return qlonglong(m_player.positionSeconds() * microseconds);
}

bool MprisPlayerAdaptor::canGoNext() const
{
    // With three items queued, index 1 gives 2 < 3 and there is a next; index 2 gives 3 < 3 and
    // there is none.
    return m_player.currentMedia() && m_player.currentIndex() + 1 < m_player.queue().size();
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_player.currentMedia() && m_player.queue().size() >= 2; // previous wraps to the last
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_player.currentMedia().has_value();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_player.currentMedia() && length() > 0;
}

void MprisPlayerAdaptor::announceChanges()
{
    const QVariantMap now{
        {u"PlaybackStatus"_s, playbackStatus()}, {u"Metadata"_s, metadata()},     {u"CanGoNext"_s, canGoNext()},
        {u"CanGoPrevious"_s, canGoPrevious()},   {u"CanPlay"_s, canPlay()},       {u"CanPause"_s, canPause()},
        {u"CanSeek"_s, canSeek()},
    };
    QVariantMap changed;
    // A key that m_announced lacks yields an invalid QVariant, so the constructor's call finds all
    // seven changed; the service drops them, as it is not published yet.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    m_announced = now;
    if (!changed.isEmpty())
        m_service->sendPropertiesChanged(u"org.mpris.MediaPlayer2.Player"_s, changed);
}

// --- methods

void MprisPlayerAdaptor::Next()
{
    m_player.next();
}

void MprisPlayerAdaptor::Previous()
{
    m_player.previous();
}

void MprisPlayerAdaptor::Pause()
{
    if (m_player.currentMedia() && playingOrLoading())
        m_player._pauseBackgroundAudio();
}

void MprisPlayerAdaptor::PlayPause()
{
    playingOrLoading() ? Pause() : Play();
}

void MprisPlayerAdaptor::Stop()
{
    if (m_player.currentMedia())
        m_player.stop();
}

void MprisPlayerAdaptor::Play()
{
    if (m_player.currentMedia() && !playingOrLoading())
        m_player._resumeBackgroundAudio();
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    if (!canSeek())
        return;
    // From 5 s, an offset of -10 s gives 0; from 170 s of 180 s, +15 s gives 185 s and goes to the
    // next item, while landing exactly on 180 s still seeks.
    const qlonglong target = std::max<qlonglong>(0, position() + offset);
    if (target > length()) {
        Next(); // past the end: as the next button
        return;
    }
    seekTo(target);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &track, qlonglong position)
{
    // Meant for an item that is no longer playing, or outside this one: ignored.
    if (!canSeek() || track != trackId() || position < 0 || position > length())
        return;
    seekTo(position);
}

void MprisPlayerAdaptor::seekTo(qlonglong position)
{
    // Dividing as double keeps the fraction: 1500000 becomes 1.5 s, where integer division would
    // give 1.
    m_player.seek(double(position) / microseconds);
    // The signal carries the position the player reports after the seek, not the one asked for.
    emit Seeked(qlonglong(m_player.positionSeconds() * microseconds));
}
