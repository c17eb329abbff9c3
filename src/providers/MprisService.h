#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class AudioPlayerModel;

// The audio player as an MPRIS 2.2 media player on the session bus
// (org.mpris.MediaPlayer2.tonvela at /org/mpris/MediaPlayer2), so that media keys, desktop
// shells and tools such as playerctl show and drive what plays. The two interfaces are the
// adaptors MprisRootAdaptor and MprisPlayerAdaptor; this object carries them on the bus and
// asks the program to show its window or to end, which only the program can do.
class MprisService : public QObject
{
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.mpris.MediaPlayer2.tonvela");
    static inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");

    explicit MprisService(AudioPlayerModel &player, QObject *parent = nullptr);
    ~MprisService() override; // leaves the bus

    // Puts the player on `bus` under serviceName, or under an instance name when another
    // program holds that. Without a bus (or when the bus refuses) it says so once in the log
    // and returns false; the program goes on without.
    bool publish(const QDBusConnection &bus);
    // The name the player holds on the bus; empty until published.
    QString busName() const { return m_busName; }

    // Tells the bus that properties of `interface` changed (a no-op before publish()).
    void sendPropertiesChanged(const QString &interface, const QVariantMap &changed);

signals:
    // Asked over the bus: show the window in front, and end the program (the audio stopped).
    void raiseRequested();
    void quitRequested();

private:
    AudioPlayerModel &m_player;
    QDBusConnection m_bus{QString()};
    QString m_busName;
};
