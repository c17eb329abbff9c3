#pragma once

#include <QStringList>
#include <thread>

// Loads the libraries of the toolkit's QML modules that the first screen imports, on a thread
// of its own while the rest of start-up runs. The engine's loader thread imports them one
// after the other as it reaches them, and mapping and linking each library is a good part of
// that: it then finds them loaded. The libraries stay loaded, as the engine keeps them.
class PluginPreload
{
public:
    // Starts loading; the application object must exist and the command line be read (an
    // option that ends the program must not meet this thread halfway through a library).
    PluginPreload();

    // The modules, by import name: the controls in their style, and what the first screen's
    // own files import.
    static QStringList firstScreenModules();
    // The plugin library that the module's qmldir names, without the platform's prefix and
    // suffix (".../QtQuick/Controls/qtquickcontrols2plugin"); empty when it names none.
    static QString pluginOf(const QString &module);

private:
    std::jthread m_thread; // joined when this object goes
};
