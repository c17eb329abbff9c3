#include "PluginPreload.h"

#include <QFile>
#include <QLibraryInfo>
#include <QPluginLoader>

using namespace Qt::Literals::StringLiterals;

PluginPreload::PluginPreload()
    : m_thread([] {
        for (const QString &module : firstScreenModules()) {
            const QString plugin = pluginOf(module);
            if (!plugin.isEmpty())
                QPluginLoader(plugin).load(); // a failure is the engine's to report, as it imports
        }
    })
{
}

QStringList PluginPreload::firstScreenModules()
{
    return {u"QtQuick.Controls"_s,    u"QtQuick.Templates"_s,   u"QtQuick.Controls.Material"_s,
            u"QtQuick.Controls.Material.impl"_s, u"QtQuick.Controls.Basic"_s, u"QtQml.WorkerScript"_s,
            u"QtQuick.Window"_s,      u"QtQuick.Shapes"_s};
}

QString PluginPreload::pluginOf(const QString &module)
{
    const QString folder =
        QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + u'/' + QString(module).replace(u'.', u'/');
    QFile qmldir(folder + u"/qmldir"_s);
    if (!qmldir.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!qmldir.atEnd()) {
        // "plugin NAME" or "optional plugin NAME" (a plugin in a folder of its own, "plugin
        // NAME PATH", is left to the engine)
        QList<QByteArray> words = qmldir.readLine().simplified().split(' ');
        if (words.value(0) == "optional")
            words.removeFirst();
        if (words.size() == 2 && words[0] == "plugin")
            return folder + u'/' + QString::fromUtf8(words[1]);
    }
    return {};
}
