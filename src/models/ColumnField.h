#pragma once

#include <QString>
#include <optional>
#include <variant>

// One column of a local table and the record member it is stored from and read into.
// Flags are stored as integers, 0 for true and 1 for false.
template<class Record>
struct ColumnField
{
    using Member = std::variant<qint64 Record::*,               // required integer
                                std::optional<qint64> Record::*, // integer or NULL
                                std::optional<bool> Record::*,   // integer flag
                                QString Record::*>;              // text or NULL
    const char *name;
    Member member;

    // A column of a base record, stored the same way in a derived record's table.
    template<class Base>
    static ColumnField inherited(const ColumnField<Base> &base)
    {
        return {base.name, std::visit([](auto m) -> Member { return m; }, base.member)};
    }
};

#include "FormatError.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

namespace ColumnFields {

inline bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return true;
    default:
        return false;
    }
}

// The bound value of every column, in the order of `fields`; flags as 0 (true) / 1 (false).
template<class Record>
QVariantList values(const Record &record, const std::vector<ColumnField<Record>> &fields)
{
    QVariantList out;
    out.reserve(qsizetype(fields.size()));
    for (const auto &field : fields) {
        std::visit(
            [&](auto member) {
                const auto &value = record.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, qint64>)
                    out.append(value);
                else if constexpr (std::is_same_v<T, std::optional<qint64>>)
                    out.append(value ? QVariant(*value) : QVariant(QMetaType::fromType<qint64>()));
                else if constexpr (std::is_same_v<T, std::optional<bool>>)
                    // 0 for true, 1 for false; a flag never set is stored as false, since a
                    // NULL flag would make every later read of the table fail.
                    out.append(qint64(value.value_or(false) ? 0 : 1));
                else
                    out.append(value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value));
            },
            field.member);
    }
    return out;
}

// Fills `record` from a row. Integers must be stored as integers, texts as texts; NULL gives
// none, except for required integers and flags, where it fails the read like any other value
// that does not parse.
template<class Record>
void read(Record &record, const QVariantMap &row, const std::vector<ColumnField<Record>> &fields)
{
    for (const auto &field : fields) {
        const QVariant value = row.value(QLatin1String(field.name));
        const auto bad = [&](const char *what) {
            return FormatError(QStringLiteral("column %1: %2").arg(QLatin1String(field.name), QLatin1String(what)));
        };
        std::visit(
            [&](auto member) {
                auto &target = record.*member;
                using T = std::decay_t<decltype(target)>;
                if constexpr (std::is_same_v<T, qint64>) {
                    if (value.isNull() || !isInteger(value))
                        throw bad("not an integer");
                    target = value.toLongLong();
                } else if constexpr (std::is_same_v<T, std::optional<qint64>>) {
                    if (value.isNull())
                        target.reset();
                    else if (isInteger(value))
                        target = value.toLongLong();
                    else
                        throw bad("not an integer");
                } else if constexpr (std::is_same_v<T, std::optional<bool>>) {
                    bool ok = false;
                    const qint64 number = value.isNull() ? 0 : value.toString().toLongLong(&ok, 10);
                    if (!ok)
                        throw bad("flag is not an integer");
                    target = number == 0;
                } else {
                    if (value.isNull())
                        target = QString();
                    else if (value.typeId() == QMetaType::QString)
                        target = value.toString();
                    else
                        throw bad("not a text");
                }
            },
            field.member);
    }
}

} // namespace ColumnFields
