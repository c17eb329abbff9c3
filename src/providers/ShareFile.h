#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Sharing an item: the desktop has no system share sheet, so the share dialog offers the
// text to copy and to send by e-mail.
class ShareFile : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QString shareText(const QString &title, const QString &storeUrl);
    static QString shareSubject(const QString &title);

    Q_INVOKABLE QString text(const QVariant &media) const;
    Q_INVOKABLE QString subject(const QVariant &media) const;
    Q_INVOKABLE void copyToClipboard(const QString &text) const;
    // Opens the user's e-mail program with the subject and text filled in.
    Q_INVOKABLE bool sendByEmail(const QString &subject, const QString &text) const;
};
