#include <QFileInfo>
#include <QPluginLoader>
#include <QTest>

#include "app/PluginPreload.h"

using namespace Qt::Literals::StringLiterals;

class TestPluginPreload : public QObject
{
    Q_OBJECT

private slots:
    // Every module start-up loads ahead names a plugin in its qmldir ("plugin" or "optional
    // plugin"), and that library loads as a Qt plugin: a module renamed or moved by a Qt
    // release would otherwise be left to the interface's types again, without a word.
    void everyFirstScreenModuleHasAPluginThatLoads()
    {
        const QStringList modules = PluginPreload::firstScreenModules();
        QVERIFY(modules.contains(u"QtQuick.Controls.Material"_s));
        for (const QString &module : modules) {
            const QString plugin = PluginPreload::pluginOf(module);
            QVERIFY2(!plugin.isEmpty(), qPrintable(module));
            QPluginLoader loader(plugin);
            QVERIFY2(loader.load(), qPrintable(module + u": "_s + loader.errorString()));
            QVERIFY2(loader.instance(), qPrintable(module));
        }
    }

    void modulesWithoutAPluginGiveNone_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("no such module") << u"Tonvela.NoSuchModule"_s;
        QTest::newRow("empty") << QString();
    }

    void modulesWithoutAPluginGiveNone()
    {
        QFETCH(QString, module);
        QCOMPARE(PluginPreload::pluginOf(module), QString());
    }
};

QTEST_GUILESS_MAIN(TestPluginPreload)
#include "tst_pluginpreload.moc"
