/*
 * Talks to a media player over D-Bus and collects what it announces. The constructor subscribes to
 * the signals, whose slots append to public lists, while get() and metadata() build on call().
 * Waiting runs the event loop, so signals may be recorded during a call.
 */
#include "MprisClient.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int callTimeoutMs = 15000;
const auto objectPath = u"/org/mpris/MediaPlayer2"_s;

// Qt hands back the existing connection when a name is reused, so each client takes a fresh one.
QString nextConnectionName()
{
    static int count = 0;
    return u"mpris-client-%1"_s.arg(++count);
}
} // namespace

MprisClient::MprisClient(QString service)
    : m_service(std::move(service))
    , m_connectionName(nextConnectionName())
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName))
{
    // By name rather than by the player's unique name: it may not be on the bus yet.
    m_bus.connect(m_service, objectPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s, this,
                  SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    m_bus.connect(m_service, objectPath, player, u"Seeked"_s, this, SLOT(onSeeked(qlonglong)));
}

MprisClient::~MprisClient()
{
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool MprisClient::waitForService(int timeoutMs)
{
    // Asks the bus daemon, not the player, whether the name is taken.
    return QTest::qWaitFor([this] { return m_bus.interface()->isServiceRegistered(m_service).value(); }, timeoutMs);
}

QDBusMessage MprisClient::call(const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, objectPath, interface, method);
    message.setArguments(arguments);
    QDBusPendingCall pending = m_bus.asyncCall(message, callTimeoutMs);
    // Waits 1 s longer than the call's own timeout, so that D-Bus normally reports it first; the
    // error made here is a last resort.
    if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, callTimeoutMs + 1000))
        return message.createErrorReply(QDBusError::Timeout, u"no reply"_s);
    return pending.reply();
}

QVariant MprisClient::get(const QString &name, const QString &interface)
{
    const QDBusMessage reply = call(u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps the value in a D-Bus variant, which is unwrapped here.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QVariantMap MprisClient::metadata()
{
    const QVariant value = get(u"Metadata"_s);
    // A map inside a variant arrives still marshalled and needs the cast; a failed read gives an
    // empty map.
    return value.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>()) : QVariantMap();
}

void MprisClient::onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
{
    // Changes on other interfaces, such as the root one, are dropped.
    if (interface == player)
        changes.append(changed);
}

void MprisClient::onSeeked(qlonglong position)
{
    seeked.append(position);
}
