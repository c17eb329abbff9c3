/*
 * Renames an unusable file, and the files that go with it, to a name stamped with the time.
 */
#include "utils/BrokenFile.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

QString BrokenFile::asideName(const QString &path)
{
    return path + u".broken-"_s + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss"_s);
}

bool BrokenFile::moveAside(const QString &path, QString *aside, const QStringList &extras)
{
    *aside = asideName(path);
    // QFile::rename refuses an existing target, so a second move within the same second fails.
    if (!QFile::rename(path, *aside))
        return false;
    for (const QString &extra : extras) {
        // The result does not depend on whether an extra could be moved.
        if (QFile::exists(path + extra))
            QFile::rename(path + extra, *aside + extra);
    }
    return true;
}
