/*
 * Puts five environment variables aside, points HOME at a temporary directory with the XDG ones
 * unset, and restores each on destruction.
 */
#include "TempHome.h"

namespace {
const QList<QByteArray> variables = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                     "XDG_STATE_HOME"};
}

TempHome::TempHome()
{
    for (const QByteArray &name : variables) {
        // An unset variable and an empty one both read as empty, so this flag decides between
        // restoring and unsetting.
        m_wasSet.insert(name, qEnvironmentVariableIsSet(name.constData()));
        m_saved.insert(name, qgetenv(name.constData()));
    }
    qputenv("HOME", m_dir.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_STATE_HOME");
}

TempHome::~TempHome()
{
    for (const QByteArray &name : variables) {
        if (m_wasSet.value(name))
            qputenv(name.constData(), m_saved.value(name));
        else
            qunsetenv(name.constData());
    }
}
