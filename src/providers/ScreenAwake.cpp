/*
 * Tracks three things: what is wanted (m_active), whether a request is under way (m_asking) and
 * the cookie the screen saver granted (m_cookie, 0 for none). setActive() records the wish and
 * calls inhibit() or release(); the answer to Inhibit comes later and is compared with the wish as
 * it stands then. The cookie has to be handed back to end the hold.
 */
#include "ScreenAwake.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcScreenAwake, "tonvela.screenawake")

namespace {

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(ScreenAwake::serviceName, ScreenAwake::objectPath,
                                          ScreenAwake::serviceName, method);
}

// Said once per run, however many videos are played.
void sayUnavailable(const QString &why)
{
    static bool said = false;
    if (std::exchange(said, true))
        return;
    qCInfo(lcScreenAwake) << "the screen may blank during videos:" << why;
}

} // namespace

ScreenAwake::ScreenAwake(QObject *parent)
    : QObject(parent)
    , m_bus(QDBusConnection::sessionBus())
{
}

ScreenAwake::~ScreenAwake()
{
    // Sent directly, since release() would also emit heldChanged() from an object being destroyed.
    if (m_cookie != 0)
        sendUnInhibit();
}

void ScreenAwake::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    if (m_active)
        inhibit();
    else
        release();
}

void ScreenAwake::inhibit()
{
    // Turning on, off and on again during one request thus sends a single Inhibit, and there is
    // one cookie to give back.
    if (m_asking || m_cookie != 0)
        return; // the answer under way is kept or let go when it comes
    if (!m_bus.isConnected()) {
        sayUnavailable(u"there is no session bus"_s);
        return;
    }
    QDBusMessage call = screenSaverCall(u"Inhibit"_s);
    call << u"Tonvela"_s << u"Playing a video"_s;
    m_asking = true;
    // With no answer in 5000 ms the call finishes as an error. As a child of this object the
    // watcher goes with it, so the handler cannot run afterwards.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_asking = false;
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            sayUnavailable(reply.error().message());
            return;
        }
        m_cookie = reply.value();
        if (m_cookie == 0)
            return;
        emit heldChanged();
        if (!m_active)
            release(); // turned off while the screen saver was answering
    });
}

void ScreenAwake::release()
{
    if (m_cookie == 0)
        return;
    sendUnInhibit();
    // Cleared after sendUnInhibit(), which reads it, and before the signal, so that held() is
    // already false for listeners.
    m_cookie = 0;
    emit heldChanged();
}

void ScreenAwake::sendUnInhibit()
{
    QDBusMessage call = screenSaverCall(u"UnInhibit"_s);
    call << m_cookie;
    m_bus.asyncCall(call); // sent at once; the answer is of no use
}
