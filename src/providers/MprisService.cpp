/*
 * Holds the player's place on the bus: the constructor attaches the two adaptors, publish()
 * exports them and claims a name, and the destructor gives both up. m_busName doubles as the
 * published flag: while it is empty, sending and leaving do nothing.
 */
#include "MprisService.h"

#include "MprisPlayerAdaptor.h"
#include "MprisRootAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcMpris, "tonvela.mpris")

MprisService::MprisService(AudioPlayerModel &player, QObject *parent)
    : QObject(parent)
    , m_player(player)
{
    // ExportAdaptors finds adaptors among this object's direct children, which also makes it their
    // owner.
    new MprisRootAdaptor(this, m_player);
    new MprisPlayerAdaptor(this, m_player);
}

MprisService::~MprisService()
{
    if (m_busName.isEmpty())
        return;
    m_bus.unregisterService(m_busName);
    m_bus.unregisterObject(objectPath);
}

bool MprisService::publish(const QDBusConnection &bus)
{
    if (!bus.isConnected()) {
        qCInfo(lcMpris) << "no session bus: media keys and the desktop's player controls are off";
        return false;
    }
    // The object goes up before the name, so a client that sees the name appear finds the player
    // behind it.
    if (!QDBusConnection(bus).registerObject(objectPath, this, QDBusConnection::ExportAdaptors)) {
        qCInfo(lcMpris) << "the session bus refused the media player:" << bus.lastError().message();
        return false;
    }
    // Another program holds the name (another Tonvela of another home, say): take a name of
    // this process's own, as MPRIS allows, so that both can be driven.
    QString name = serviceName;
    if (!QDBusConnection(bus).registerService(name)) {
        // Process 4321 would get org.mpris.MediaPlayer2.tonvela.instance4321.
        name = serviceName + u".instance"_s + QString::number(QCoreApplication::applicationPid());
        if (!QDBusConnection(bus).registerService(name)) {
            qCInfo(lcMpris) << "the session bus refused the media player's name:" << bus.lastError().message();
            QDBusConnection(bus).unregisterObject(objectPath);
            return false;
        }
    }
    // Set only once both registrations hold; a publish() that fails leaves these two members
    // untouched.
    m_bus = bus;
    m_busName = name;
    return true;
}

void MprisService::sendPropertiesChanged(const QString &interface, const QVariantMap &changed)
{
    if (m_busName.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    signal << interface << changed << QStringList();
    m_bus.send(signal);
}
