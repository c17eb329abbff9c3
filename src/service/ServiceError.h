#pragma once

#include <QString>
#include <stdexcept>

// An exchange with the content service failed: no answer, a status that does not count as
// success, a body that does not decode, or an action body whose status test refused it.
class ServiceError : public std::runtime_error
{
public:
    enum class Kind { Transport, Status, Format, Refused };

    ServiceError(Kind kind, const QString &message, int httpStatus = 0)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
        , m_httpStatus(httpStatus)
        , m_message(message)
    {
    }

    Kind kind() const { return m_kind; }
    int httpStatus() const { return m_httpStatus; }
    // For Refused: the service's own "message"; otherwise a description of the failure.
    QString message() const { return m_message; }

private:
    Kind m_kind;
    int m_httpStatus;
    QString m_message;
};
