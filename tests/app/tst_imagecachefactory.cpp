#include "app/ImageCacheFactory.h"
#include "support/TempHome.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestImageCacheFactory : public QObject
{
    Q_OBJECT

private slots:
    void managersCacheOnDiskUnderCacheLocation()
    {
        TempHome home;
        ImageCacheFactory factory;
        QObject owner;

        QNetworkAccessManager *manager = factory.create(&owner);

        QCOMPARE(manager->parent(), &owner);
        auto *cache = qobject_cast<QNetworkDiskCache *>(manager->cache());
        QVERIFY(cache);
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images"_s;
        QVERIFY(expected.startsWith(home.path()));
        QCOMPARE(cache->cacheDirectory(), expected + u'/');
    }
};

QTEST_GUILESS_MAIN(TestImageCacheFactory)
#include "tst_imagecachefactory.moc"
