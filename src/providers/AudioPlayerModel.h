#pragma once

#include "app/ImageNetworkAccessManager.h"
#include "audio/AudioEngine.h"
#include "audio/LyricLinesModel.h"
#include "models/Media.h"
#include "models/MediaListModel.h"
#include "providers/PlaylistSet.h"
#include "providers/PracticeTools.h"
#include "providers/StageCue.h"

#include <QCoroTask>
#include <QColor>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Preferences;
class QQmlEngine;
class QJSEngine;

// The application's one audio player: the queue, the item playing and the variant (key)
// it plays in, playback state, the lyric display settings and the cover's dominant colour.
// Notifies (changed()) after every change a screen shows. Positions go out through
// audioProgress() (seconds, for the slider) and positionText() ("position-duration" in
// milliseconds, for the lyric view).
class AudioPlayerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariant currentMedia READ currentMediaValue NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(QVariantList queue READ queueValue NOTIFY queueChanged)
    Q_PROPERTY(QString streamLink READ streamLink NOTIFY changed)
    Q_PROPERTY(QString currentLyrics READ currentLyrics NOTIFY changed)
    Q_PROPERTY(QString currentChords READ currentChords NOTIFY changed)
    Q_PROPERTY(QVariantList pitchChips READ pitchChipsValue NOTIFY chipsChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(double durationSeconds READ durationSeconds NOTIFY changed)
    Q_PROPERTY(double positionSeconds READ positionSeconds NOTIFY changed)
    Q_PROPERTY(bool isRepeatMode READ isRepeatMode NOTIFY changed)
    Q_PROPERTY(bool showList READ showList WRITE setShowList NOTIFY changed)
    Q_PROPERTY(QColor dominantColor READ dominantColor NOTIFY changed)
    Q_PROPERTY(double lyricFontSize READ lyricFontSize NOTIFY changed)
    Q_PROPERTY(QColor lyricsColor READ lyricsColor NOTIFY changed)
    Q_PROPERTY(QColor chordsColor READ chordsColor NOTIFY changed)
    Q_PROPERTY(int lyricsAlignment READ lyricsAlignment NOTIFY changed)
    Q_PROPERTY(int lyricOffset READ lyricOffset NOTIFY changed)
    Q_PROPERTY(LyricLinesModel *lyricsModel READ lyricsModel CONSTANT)
    Q_PROPERTY(PracticeTools *practice READ practice CONSTANT)
    Q_PROPERTY(PlaylistSet *set READ set CONSTANT)
    Q_PROPERTY(StageCue *stage READ stage CONSTANT)

public:
    // One chip of the variant row.
    struct Chip
    {
        QString label;
        QString url;
        QString lyrics;
        QString chords;
        QString keyName; // found from the chords; empty when they give none
        bool operator==(const Chip &) const = default;
    };

    AudioPlayerModel(AudioEngine &engine, Preferences &preferences, QObject *parent = nullptr);
    static AudioPlayerModel *create(QQmlEngine *, QJSEngine *);

    const std::optional<Media> &currentMedia() const { return m_currentMedia; }
    const QList<Media> &queue() const { return m_queue; }
    int currentIndex() const { return m_currentIndex; }
    QString streamLink() const { return m_streamLink; }
    QString currentLyrics() const { return m_currentLyrics; }
    QString currentChords() const { return m_currentChords; }
    const QList<Chip> &pitchChips() const { return m_pitchChips; }
    bool isPlaying() const { return m_isPlaying; }
    bool isLoading() const { return m_isLoading; }
    double durationSeconds() const { return m_durationSeconds; }
    double positionSeconds() const { return m_positionSeconds; }
    bool isRepeatMode() const { return m_isRepeatMode; }
    bool showList() const { return m_showList; }
    QColor dominantColor() const { return m_dominantColor; }
    QString downloadFolder() const { return m_downloadFolder; }
    double lyricFontSize() const { return m_lyricFontSize; }
    QColor lyricsColor() const { return m_lyricsColor; }
    QColor chordsColor() const { return m_chordsColor; }
    int lyricsAlignment() const { return m_lyricsAlignment; }
    int lyricOffset() const { return m_lyricOffset; }
    // The chord lines of the variant playing, each with its lyric line.
    LyricLinesModel *lyricsModel() { return &m_lyricsModel; }
    PracticeTools *practice() { return &m_practice; }
    PlaylistSet *set() { return &m_set; }
    StageCue *stage() { return &m_stage; }

    // Starts `item` with `queue` as the play queue. `indexInQueue` says which element of the
    // queue the item is; an item that is not one of them (-1) counts as position 0.
    QCoro::Task<> preparePlaylist(QList<Media> queue, Media item, int indexInQueue = -1);
    QCoro::Task<> startAudioPlayBack(Media item, int indexInQueue = -1);
    QCoro::Task<> playAudioNow(Media item);
    QCoro::Task<> skipNext();
    void skipPrevious();
    QCoro::Task<> onPressed();
    QCoro::Task<> _pauseBackgroundAudio();
    QCoro::Task<> _resumeBackgroundAudio();
    QCoro::Task<> _stopBackgroundAudio();
    QCoro::Task<> seekTo(double seconds);
    QCoro::Task<> changeRepeat();
    QCoro::Task<> getRepeatMode();
    void setShowList(bool value);
    void sinkProgress(qint64 positionMs);

    // Variants, chips and the lyric display settings.
    QCoro::Task<> setPlayablePitch(Media item);
    QCoro::Task<> buildChipWidgets(Media item);
    QCoro::Task<> tapChip(Chip chip);
    QCoro::Task<> initlyricsui();
    QCoro::Task<> setLyricsAlignment(int alignment);
    QCoro::Task<> setLyricsFont(double size);
    QCoro::Task<> setLyricsColors(quint32 argb);
    QCoro::Task<> setChordsColors(quint32 argb);
    void additemsecs();
    void reitemsecs();

    QCoro::Task<> extractDominantImageColor(QString url);
    QCoro::Task<> createFolderInAppDocDir();

    // From QML: the same operations, started without waiting.
    Q_INVOKABLE void play(const QVariantList &queue, int index);
    // Plays the audio items of a playlist in order as a set, from the first.
    Q_INVOKABLE void playAsSet(const MediaListModel *items, qint64 playlistId);
    Q_INVOKABLE void playFromQueue(int index) { startAudioPlayBack(m_queue.value(index), index); }
    Q_INVOKABLE void togglePlay() { onPressed(); }
    Q_INVOKABLE void next() { skipNext(); }
    Q_INVOKABLE void previous() { skipPrevious(); }
    Q_INVOKABLE void seek(double seconds) { seekTo(seconds); }
    Q_INVOKABLE void toggleRepeat() { changeRepeat(); }
    Q_INVOKABLE void selectChip(int index);
    Q_INVOKABLE void changeLyricsFont(double size) { setLyricsFont(size); }
    Q_INVOKABLE void changeLyricsAlignment(int alignment) { setLyricsAlignment(alignment); }
    Q_INVOKABLE void changeLyricsColor(const QColor &color) { setLyricsColors(color.rgba()); }
    Q_INVOKABLE void changeChordsColor(const QColor &color) { setChordsColors(color.rgba()); }
    Q_INVOKABLE void lyricsEarlier() { additemsecs(); }
    Q_INVOKABLE void lyricsLater() { reitemsecs(); }
    Q_INVOKABLE void stop() { _stopBackgroundAudio(); }
    // Copies of the current item that freeze the variant playing: a download record and a
    // single-variant playlist entry. Null when nothing is loaded.
    Q_INVOKABLE QVariant currentDownloadRecord() const;
    Q_INVOKABLE QVariant currentPlaylistCopy() const;

signals:
    void changed();
    void queueChanged();
    void chipsChanged(); // the chips, or which of them is playing
    void audioProgress(double seconds);
    void positionText(const QString &text);
    // The engine could not play the current item; playback stopped.
    void playbackFailed(const QString &message);

private:
    void onDuration(qint64 ms);
    void onPosition(qint64 ms);
    void onState(AudioEngine::State state);
    void onError(const QString &message);
    QCoro::Task<> handleDuration(qint64 ms);
    QCoro::Task<> handleCompleted();
    QCoro::Task<> storeLabel(qint64 id, QString label);
    QCoro::Task<> nameChipKeys();
    bool isRemote(const Media &item) const { return item.http.value_or(false); }

    QVariant currentMediaValue() const;
    QVariantList queueValue() const;
    QVariantList pitchChipsValue() const;

    AudioEngine &m_engine;
    Preferences &m_preferences;
    ImageNetworkAccessManager m_network{QString()}; // covers under the images' bounds, kept by the colour task

    QList<Media> m_queue;
    std::optional<Media> m_currentMedia;
    int m_currentQueueIndex = -1; // which queue element is current; -1: not an element
    int m_currentIndex = 0;
    QString m_streamLink;
    QString m_currentLyrics = QStringLiteral("");
    QString m_currentChords = QStringLiteral("");
    QList<Chip> m_pitchChips;
    bool m_isPlaying = false;
    bool m_isLoading = false;
    double m_durationSeconds = 0;
    double m_positionSeconds = 0;
    std::optional<qint64> m_curSongDurationMs;
    bool m_durationSeen = false;
    // The engine holds nothing to resume (the queue played to its end, or the item could not
    // be loaded): play starts the current item again.
    bool m_restartOnPlay = false;
    bool m_isRepeatMode = false;
    bool m_showList = false;
    QColor m_dominantColor;
    std::optional<QString> m_colourCover; // the cover whose colour is shown or being found
    QString m_downloadFolder;
    double m_lyricFontSize = 18.0;
    QColor m_lyricsColor = QColor::fromRgba(0xFFF44336);
    QColor m_chordsColor = QColor::fromRgba(0xFFFFEB3B);
    int m_lyricsAlignment = 1;
    int m_lyricOffset = 0;
    LyricLinesModel m_lyricsModel;
    PracticeTools m_practice{m_engine, m_preferences, m_lyricsModel};
    PlaylistSet m_set{m_engine, m_preferences, m_practice};
    StageCue m_stage{m_engine, m_preferences, m_lyricsModel};
};
