#pragma once

#include <QString>
#include <stdexcept>

// A statement of the local database failed (locked file, malformed row, disk full ...).
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};
