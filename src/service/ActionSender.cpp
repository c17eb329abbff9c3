#include "ActionSender.h"

#include "ContentService.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcActions, "tonvela.service.actions")

ActionSender::ActionSender(ContentService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

QCoro::Task<bool> ActionSender::send(QString endpoint, QJsonObject request)
{
    QPointer<ActionSender> self(this);
    // The request's owner: it goes with this object at the end of the run, and takes the
    // request with it.
    QPointer<QObject> owner = new QObject(this);
    bool accepted = false;
    try {
        co_await m_service.send(endpoint, std::move(request), owner);
        accepted = true;
    } catch (const std::exception &error) {
        qCWarning(lcActions) << endpoint << "not delivered:" << error.what();
    }
    if (owner)
        owner->deleteLater();
    if (self)
        emit self->finished(endpoint, accepted);
    co_return accepted;
}
