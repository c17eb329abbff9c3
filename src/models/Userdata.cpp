/*
 * Builds a user from a JSON object or a row map, both read by the keys "email" and "name".
 */
#include "Userdata.h"

#include "ColumnField.h"
#include "JsonFields.h"

using namespace Qt::Literals::StringLiterals;

const QStringList Userdata::columns = {u"email"_s, u"name"_s};

Userdata Userdata::fromJson(const QJsonObject &object)
{
    return {JsonFields::text(object, "email"_L1), JsonFields::text(object, "name"_L1)};
}

Userdata Userdata::fromMap(const QVariantMap &row)
{
    // Static: the table is built on the first call and shared by later ones.
    static const std::vector<ColumnField<Userdata>> fields = {{"email", &Userdata::email},
                                                              {"name", &Userdata::name}};
    Userdata user;
    ColumnFields::read(user, row, fields);
    return user;
}
