#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The signed-in user. The e-mail identifies the user in every request that needs one.
struct Userdata
{
    Q_GADGET
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString name MEMBER name)

public:
    QString email;
    QString name;

    // Absent keys give absent fields; a value that is not a text fails.
    static Userdata fromJson(const QJsonObject &object);
    static Userdata fromMap(const QVariantMap &row);

    static const QStringList columns;

    bool operator==(const Userdata &) const = default;
};

Q_DECLARE_METATYPE(Userdata)
