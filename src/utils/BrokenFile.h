#pragma once

#include <QString>
#include <QStringList>

// A local file the program cannot use is moved aside, next to where it was, as
// "<name>.broken-<UTC time yyyyMMdd-HHmmss>": kept for a look later, never overwritten.
class BrokenFile
{
public:
    // The name `path` is moved to now.
    static QString asideName(const QString &path);
    // Moves `path` (and any `extras`, files named `path` + extra) aside; false when the file
    // itself could not be moved. `aside` receives its new name either way.
    static bool moveAside(const QString &path, QString *aside, const QStringList &extras = {});
};
