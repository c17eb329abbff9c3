#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcInstance, "tonvela.instance")

namespace {
constexpr int connectTimeoutMs = 2000;
}

SingleInstance::SingleInstance(QString socketName, QObject *parent)
    : QObject(parent)
    , m_socketName(std::move(socketName))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            emit activated();
        }
    });
}

QString SingleInstance::defaultSocketName()
{
    // Named after the configuration folder, which follows HOME and XDG_CONFIG_HOME; in the
    // user's private runtime folder when there is one.
    const QByteArray config = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation).toUtf8();
    const QString name = u"tonvela-"_s
        + QString::fromLatin1(QCryptographicHash::hash(config, QCryptographicHash::Sha256).toHex().left(16));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QDir(runtime).exists() ? runtime + u'/' + name : name;
}

bool SingleInstance::handOver()
{
    QLocalSocket running;
    running.connectToServer(m_socketName);
    if (!running.waitForConnected(connectTimeoutMs))
        return false;
    // Seen by the running program as soon as it accepts; wait for its goodbye so the request
    // is not lost with this process.
    running.waitForDisconnected(connectTimeoutMs);
    return true;
}

void SingleInstance::listen()
{
    if (!m_server.listen(m_socketName) && m_server.serverError() == QAbstractSocket::AddressInUseError) {
        // Left behind by a program that did not end normally: nobody answered on it.
        QLocalServer::removeServer(m_socketName);
        m_server.listen(m_socketName);
    }
    if (!m_server.isListening())
        qCWarning(lcInstance) << "a second start will not find this one:" << m_server.errorString();
}
