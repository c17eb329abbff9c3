/*
 * Prepares process-wide state: a Qt attribute and two environment variables that libraries read
 * when they load later.
 */
#include "VideoBackend.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <unistd.h>

void VideoBackend::prepareProcess(SharedContext sharedContext)
{
    if (sharedContext == SharedContext::MadeByQt)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray ranks = qgetenv("GST_PLUGIN_FEATURE_RANK");
    for (const char *demuxer : {"hlsdemux2", "dashdemux2"}) {
        // A demuxer the user already ranks is left alone; with nothing set, the result is
        // "hlsdemux2:NONE,dashdemux2:NONE".
        if (ranks.contains(demuxer))
            continue;
        if (!ranks.isEmpty())
            ranks += ',';
        ranks += demuxer;
        ranks += ":NONE";
    }
    qputenv("GST_PLUGIN_FEATURE_RANK", ranks);
}
