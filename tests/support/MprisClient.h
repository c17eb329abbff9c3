#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QVariantMap>

// Another program on the session bus, talking to a media player as desktop shells do: a
// connection of its own, so that every call and signal goes through the bus daemon. Calls
// are awaited with the event loop running, so a player in this same process can answer.
class MprisClient : public QObject
{
    Q_OBJECT

public:
    static inline const QString root = QStringLiteral("org.mpris.MediaPlayer2");
    static inline const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");

    explicit MprisClient(QString service = QStringLiteral("org.mpris.MediaPlayer2.tonvela"));
    ~MprisClient() override;

    bool isConnected() const { return m_bus.isConnected(); }
    // Whether the player holds its name on the bus (waits up to `timeoutMs` for it).
    bool waitForService(int timeoutMs);
    // A method call; the reply (an error reply when it failed or timed out).
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {});
    // A property, read over the bus; invalid when the read failed.
    QVariant get(const QString &name, const QString &interface = player);
    QVariantMap metadata();

    // What the player announced: each PropertiesChanged (the Player interface's changes) and
    // each Seeked position.
    QList<QVariantMap> changes;
    QList<qlonglong> seeked;

private slots:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    void onSeeked(qlonglong position);

private:
    QString m_service;
    QString m_connectionName;
    QDBusConnection m_bus;
};
