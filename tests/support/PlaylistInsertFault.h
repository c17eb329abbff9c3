#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Makes every insert of a playlist entry titled "boom" into the database at `path` fail,
// through a connection of its own, so that a test sees a write fail half-way.
inline void failPlaylistInsertsOfBoom(const QString &path)
{
    const QString name = QStringLiteral("saboteur");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery query(other);
        QVERIFY2(query.exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON media_playlists WHEN NEW.title = 'boom' "
                                           "BEGIN SELECT RAISE(ABORT, 'boom'); END")),
                 qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}
