#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Fixed lists of texts the screens offer.
class Strings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList reportCommentsList READ reportComments CONSTANT)

public:
    using QObject::QObject;

    // The reasons a comment or reply can be reported for, in the order offered; the text
    // itself is what the service receives.
    static const QStringList reportCommentsList;

    QStringList reportComments() const { return reportCommentsList; }
};
