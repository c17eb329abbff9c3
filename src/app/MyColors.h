#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The program's colours.
class MyColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary CONSTANT)

public:
    using QObject::QObject;

    // "#rrggbb" -> the opaque colour 0xFFrrggbb; an invalid colour for anything else.
    Q_INVOKABLE static QColor hexToColor(const QString &text);
    static QColor primary() { return hexToColor(QStringLiteral("#ef4437")); }
};
