#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Formats of playback positions, media lengths and comment ages.
class TimUtil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // A playback position: "m:ss" (minutes without padding), "00:00" for none or 0.
    static QString stringForSeconds(std::optional<double> seconds);
    // A media length: "hh:mm:ss", each part modulo 60.
    static QString timeFormatter(qint64 milliseconds);
    // How long ago a moment (seconds since the epoch) was, in the comment rows' words.
    static QString timeAgoSinceDate(qint64 seconds, const QDateTime &now = QDateTime::currentDateTime());

    Q_INVOKABLE QString formatSeconds(const QVariant &seconds) const
    {
        return stringForSeconds(seconds.isNull() ? std::nullopt : std::optional(seconds.toDouble()));
    }
    Q_INVOKABLE QString formatLength(qint64 milliseconds) const { return timeFormatter(milliseconds); }
    Q_INVOKABLE QString formatAgo(qint64 seconds) const { return timeAgoSinceDate(seconds); }
};
