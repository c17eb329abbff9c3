// Covers through the program's image path: the cache factory in a QML engine, dozens of
// CoverImage items loading at once from a local service, and what the disk cache keeps.

#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/ImageCacheFactory.h"
#include "app/ImageDiskCache.h"
#include "app/ImageNetworkAccessManager.h"
#include "support/FakeAudioEngine.h"
#include "support/FakeContentService.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TonvelaPlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int coverCount = 64;
constexpr int columns = 8;

// Cover `i`: half of them track covers, half category thumbnails, each of one colour of its own.
QString coverPath(int i)
{
    return i % 2 ? u"/media/covers/%1.png"_s.arg(i) : u"/media/categories/%1.png"_s.arg(i);
}

QColor coverColour(int i)
{
    return QColor::fromHsv(i * 360 / coverCount, 255, 60 + 90 * (i % 3));
}

QByteArray coverBytes(int i)
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(coverColour(i));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

// One visit to a screen full of covers: the program's registry, an engine with the cache
// factory, and a window with one CoverImage (`side` units square) per cover.
struct Screen
{
    AppRegistry registry;
    ImageCacheFactory imageCache;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QList<QQuickItem *> covers;
    int side;

    // Each visit uses another `side`: the covers are then decoded at another size, so that
    // none comes from Qt Quick's memory cache of decoded pictures.
    Screen(const QUrl &base, int side)
        : Screen(base, side, coverAddresses(base))
    {
    }

    Screen(const QUrl &base, int side, const QStringList &addresses)
        : registry(std::make_unique<AppSettings>(base.toString()), [] { return std::make_unique<FakeAudioEngine>(); })
        , side(side)
    {
        AppRegistry::setInstance(&registry);
        engine.setNetworkAccessManagerFactory(&imageCache);
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Tonvela
            Grid {
                id: grid
                property var addresses: []
                property int side
                columns: )" + QByteArray::number(columns) + R"(
                Repeater {
                    model: grid.addresses
                    CoverImage { width: grid.side; height: grid.side; source: modelData }
                }
            })",
                          QUrl());
        auto *grid = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{u"addresses"_s, addresses}, {u"side"_s, side}}));
        if (!grid) {
            qWarning() << component.errors();
            return;
        }
        window = std::make_unique<QQuickWindow>();
        window->resize(columns * side, ((addresses.size() + columns - 1) / columns) * side); // within the 800 × 600 screen
        grid->setParentItem(window->contentItem());
        window->show();
        for (QQuickItem *child : grid->childItems()) {
            if (child->property("status").isValid())
                covers.append(child);
        }
    }

    static QStringList coverAddresses(const QUrl &base)
    {
        QStringList addresses;
        for (int i = 0; i < coverCount; ++i)
            addresses.append(base.toString() + coverPath(i));
        return addresses;
    }

    ~Screen()
    {
        window.reset();
        AppRegistry::setInstance(nullptr);
    }

    int status(int i) const { return covers[i]->property("status").toInt(); }

    bool settled() const
    {
        for (int i = 0; i < covers.size(); ++i) {
            if (status(i) == 2) // Image.Loading
                return false;
        }
        return true;
    }

    // The covers not shown (Image.Ready) with their own colour.
    QStringList wrongCovers() const
    {
        const QImage shot = window->grabWindow();
        QStringList wrong;
        for (int i = 0; i < coverCount; ++i) {
            const QPoint inside((i % columns) * side + side / 4, (i / columns) * side + side / 4);
            const QColor seen = shot.pixelColor(inside * shot.devicePixelRatio());
            if (status(i) != 1 || !near(seen, coverColour(i)))
                wrong.append(u"%1 (status %2, %3 instead of %4)"_s.arg(coverPath(i)).arg(status(i)).arg(seen.name(), coverColour(i).name()));
        }
        return wrong;
    }
};

} // namespace

Q_DECLARE_METATYPE(FakeContentService::Reply)

class TestImageCacheFactory : public QObject
{
    Q_OBJECT

    TempHome m_home;
    std::unique_ptr<FakeContentService> m_service;
    QList<QByteArray> m_bytes;

    // The covers whose disk cache entry is missing or holds other bytes than their own.
    QStringList wrongEntries(const QUrl &base) const
    {
        QNetworkDiskCache cache;
        cache.setCacheDirectory(ImageCacheFactory::cacheDirectory());
        QStringList wrong;
        for (int i = 0; i < coverCount; ++i) {
            const std::unique_ptr<QIODevice> entry(cache.data(QUrl(base.toString() + coverPath(i))));
            if (!entry || entry->readAll() != m_bytes[i])
                wrong.append(coverPath(i));
        }
        return wrong;
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle(u"Material"_s);
        for (int i = 0; i < coverCount; ++i)
            m_bytes.append(coverBytes(i));
    }

    void init()
    {
        QDir(ImageCacheFactory::cacheDirectory()).removeRecursively();
        m_service = std::make_unique<FakeContentService>();
        for (int i = 0; i < coverCount; ++i)
            m_service->serve(coverPath(i), {200, m_bytes[i], 0, "image/png"});
    }

    void cleanup() { m_service.reset(); }

    void managersCacheOnDiskUnderCacheLocation()
    {
        ImageCacheFactory factory;
        QObject owner;

        QNetworkAccessManager *manager = factory.create(&owner);

        QCOMPARE(manager->parent(), &owner);
        auto *cache = qobject_cast<ImageDiskCache *>(manager->cache());
        QVERIFY(cache);
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images"_s;
        QVERIFY(expected.startsWith(m_home.path()));
        QCOMPARE(cache->directory(), expected);
    }

    // Pictures beyond the bounds fail like any broken picture, soon, and leave nothing in the
    // cache; a redirect may lead to another host, but never to a local file.
    void picturesOutOfBoundsFail_data()
    {
        QTest::addColumn<FakeContentService::Reply>("reply");
        QTest::addColumn<QString>("redirectTo"); // "local" or "elsewhere": the cover's place
        QTest::addColumn<bool>("shown");

        const QByteArray cover = coverBytes(1);
        const QByteArray pastLimit = cover.leftJustified(ImageNetworkAccessManager::sizeLimitBytes + 1, '\0');
        const QByteArray mebibyte(1 << 20, '\0');
        using Reply = FakeContentService::Reply;

        QTest::newRow("a good cover") << Reply{200, cover, 0, "image/png"} << QString() << true;
        QTest::newRow("longer than the limit") << Reply{200, pastLimit, 0, "image/png"} << QString() << false;
        // (paced, so that without a limit it would not eat the machine's memory)
        QTest::newRow("endless") << Reply{200, mebibyte, 0, "image/png", {}, 20} << QString() << false;
        QTest::newRow("redirect to another host") << Reply{302, {}, 0, "text/plain"} << u"elsewhere"_s << true;
        QTest::newRow("redirect to a local file") << Reply{302, {}, 0, "text/plain"} << u"local"_s << false;
    }

    void picturesOutOfBoundsFail()
    {
        QFETCH(FakeContentService::Reply, reply);
        QFETCH(QString, redirectTo);
        QFETCH(bool, shown);

        FakeContentService elsewhere;
        elsewhere.serve(u"/cover.png"_s, {200, coverBytes(1), 0, "image/png"});
        QTemporaryDir local;
        QFile file(local.filePath(u"cover.png"_s));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(coverBytes(1)) > 0);
        file.close();
        if (redirectTo == u"elsewhere"_s)
            reply.headers = {{"Location", elsewhere.baseUrl().resolved(QUrl(u"/cover.png"_s)).toEncoded()}};
        else if (redirectTo == u"local"_s)
            reply.headers = {{"Location", QUrl::fromLocalFile(file.fileName()).toEncoded()}};
        const QUrl base = m_service->baseUrl();
        const QUrl address = base.resolved(QUrl(u"/media/covers/bounded.png"_s));
        m_service->serve(address.path(), reply);

        QElapsedTimer clock;
        clock.start();
        Screen screen(base, 60, {address.toString()});
        QCOMPARE(screen.covers.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 10000);
        QVERIFY2(clock.elapsed() < ImageNetworkAccessManager::deadlineMs / 2, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(screen.status(0), shown ? 1 : 3); // Image.Ready, Image.Error
        QVERIFY(!m_service->requestsFor(address.path()).isEmpty());

        QNetworkDiskCache cache;
        cache.setCacheDirectory(ImageCacheFactory::cacheDirectory());
        QVERIFY(cache.cacheSize() <= 2 * ImageNetworkAccessManager::sizeLimitBytes);
        const std::unique_ptr<QIODevice> entry(cache.data(address));
        QCOMPARE(bool(entry), shown && redirectTo.isEmpty()); // (a redirected one is kept where it was found)
    }

    // A small file may describe a huge picture. Qt Quick decodes a cover at the size it is
    // shown, row by row; a picture decoded whole (the player's cover colour) may take at most
    // the factory's limit.
    void hugePicturesAreNotDecoded()
    {
        QImage huge(5000, 5000, QImage::Format_RGB32); // 100 MB decoded
        huge.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        huge.save(&buffer, "PNG");
        QVERIFY(bytes.size() < ImageNetworkAccessManager::sizeLimitBytes);

        ImageCacheFactory factory;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"exceeds the current allocation limit"_s));
        QVERIFY(QImage::fromData(bytes).isNull());
        QVERIFY(!QImage::fromData(coverBytes(1)).isNull());
    }

    // A picture that keeps coming, however slowly, ends at the deadline, with nothing cached.
    void slowPictureEndsAtItsDeadline()
    {
        const QUrl address = m_service->baseUrl().resolved(QUrl(u"/media/covers/slow.png"_s));
        m_service->serve(address.path(), {200, "\x89"_ba, 0, "image/png", {}, 50});
        ImageNetworkAccessManager manager(ImageCacheFactory::cacheDirectory());
        manager.setDeadline(500);

        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(address)));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
        QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(reply->error() != QNetworkReply::NoError);
        QVERIFY(!manager.cache()->metaData(address).isValid());
    }

    // Dozens of covers loading at once each show their own picture, and the disk cache keeps
    // each one's bytes under its own address: first from the network, then from the cache.
    void parallelCoversShowTheirOwnPictures()
    {
        const QUrl base = m_service->baseUrl();
        int side = 60;
        for (const QString &visit : {u"cold"_s, u"warm"_s}) {
            Screen screen(base, side--);
            QCOMPARE(screen.covers.size(), coverCount);
            QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 60000);
            const QStringList wrongCovers = screen.wrongCovers();
            QVERIFY2(wrongCovers.isEmpty(), qPrintable(visit + u" cache, covers: "_s + wrongCovers.join(u", ")));
            const QStringList wrongEntries = this->wrongEntries(base);
            QVERIFY2(wrongEntries.isEmpty(), qPrintable(visit + u" cache, entries: "_s + wrongEntries.join(u", ")));
        }
    }

    // Each cover is downloaded once: a second visit asks the service for none of them, and
    // with the service gone they still show.
    void laterVisitsAreServedFromDisk()
    {
        const QUrl base = m_service->baseUrl();
        {
            Screen first(base, 60);
            QTRY_VERIFY_WITH_TIMEOUT(first.settled(), 60000);
            QVERIFY2(first.wrongCovers().isEmpty(), qPrintable(first.wrongCovers().join(u", ")));
        }
        QCOMPARE(m_service->requests().size(), coverCount);
        {
            Screen second(base, 59);
            QTRY_VERIFY_WITH_TIMEOUT(second.settled(), 60000);
            QVERIFY2(second.wrongCovers().isEmpty(), qPrintable(second.wrongCovers().join(u", ")));
        }
        QCOMPARE(m_service->requests().size(), coverCount);

        m_service.reset();
        Screen offline(base, 58);
        QTRY_VERIFY_WITH_TIMEOUT(offline.settled(), 60000);
        QVERIFY2(offline.wrongCovers().isEmpty(), qPrintable(offline.wrongCovers().join(u", ")));
    }
};

QTEST_MAIN(TestImageCacheFactory)
#include "tst_imagecachefactory.moc"
