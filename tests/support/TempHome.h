#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// Points HOME and the XDG folders at a new empty directory for as long as it lives, so that
// everything the program stores through QStandardPaths lands in a throw-away place.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QMap<QByteArray, QByteArray> m_saved; // variable -> previous value ("" = was unset)
    QMap<QByteArray, bool> m_wasSet;
};
