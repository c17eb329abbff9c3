#pragma once

#include <QString>
#include <stdexcept>

// A request that the service refuses with an HTTP status other than 200 (400 for a body
// that is not what the endpoint takes, 403, 404...). The server answers it as
// {"status": "error", "message": message}.
class HttpError : public std::runtime_error
{
public:
    HttpError(int status, const QString &message)
        : std::runtime_error(message.toStdString())
        , m_status(status)
        , m_message(message)
    {
    }

    int status() const { return m_status; }
    QString message() const { return m_message; }

private:
    int m_status;
    QString m_message;
};
