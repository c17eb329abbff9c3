#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

class ContentService;

// Sends the requests that change something at the service and whose answer no screen waits
// for (view reports, likes). They belong to this object, which lives for the run, and not to
// the screen that asked for them, so closing a page does not cut them off; each one still
// ends within the service's deadline (ContentService::deadlineMs), answered or not.
class ActionSender : public QObject
{
    Q_OBJECT

public:
    explicit ActionSender(ContentService &service, QObject *parent = nullptr);

    // Sends `request` to `endpoint`; completes when the service has answered, the request
    // failed or the deadline passed, with whether the service took it. Never throws: a
    // failure is logged and reported by finished(). The caller may be gone by then; the
    // request goes on regardless.
    QCoro::Task<bool> send(QString endpoint, QJsonObject request);

signals:
    // One request ended; `accepted`: the service answered it with success.
    void finished(const QString &endpoint, bool accepted);

private:
    ContentService &m_service;
};
