#pragma once

#include <QString>
#include <stdexcept>

// Raised when a reply from the content service, a stored row or a backup entry
// does not have the shape a record needs. A decoder that raises it produces no record.
class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};
