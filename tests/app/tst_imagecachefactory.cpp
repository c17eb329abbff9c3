// Covers through the program's image path: the cache factory in a QML engine, dozens of
// CoverImage items loading at once from a local service, and what the disk cache keeps.

#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/ImageCacheFactory.h"
#include "app/ImageDiskCache.h"
#include "support/FakeAudioEngine.h"
#include "support/FakeContentService.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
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
        QStringList addresses;
        for (int i = 0; i < coverCount; ++i)
            addresses.append(base.toString() + coverPath(i));
        auto *grid = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{u"addresses"_s, addresses}, {u"side"_s, side}}));
        if (!grid) {
            qWarning() << component.errors();
            return;
        }
        window = std::make_unique<QQuickWindow>();
        window->resize(columns * side, (coverCount / columns) * side); // within the 800 × 600 screen
        grid->setParentItem(window->contentItem());
        window->show();
        for (QQuickItem *child : grid->childItems()) {
            if (child->property("status").isValid())
                covers.append(child);
        }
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
