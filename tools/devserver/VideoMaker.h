#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// Encodes the demo videos with GStreamer's command-line tool: a short MP4 file
// (H.264 + AAC, test pattern and tone), an HLS stream (MPEG-TS segments and a playlist) and
// a DASH stream (a manifest with separate video and audio MPEG-TS segments). They run as
// child processes while the rest of the catalogue is generated.
class VideoMaker
{
public:
    explicit VideoMaker(const QString &videoDir);

    void start();
    // Waits for the encoders. A kind that could not be made is reported in `notes`.
    void finish(int timeoutMs);

    bool hasMp4() const { return m_mp4Done; }
    bool hasHls() const { return m_hlsDone; }
    bool hasDash() const { return m_dashDone; }
    QStringList notes() const { return m_notes; }

    static QString mp4File() { return QStringLiteral("demo.mp4"); }
    static QString hlsPlaylist() { return QStringLiteral("hls/index.m3u8"); }
    static QString dashManifest() { return QStringLiteral("dash/index.mpd"); }

private:
    bool wait(QProcess *process, const QString &what, const QString &output, int timeoutMs);
    // Waits for the DASH encoder. dashsink sometimes never exits after it has written
    // everything: it is then stopped once its manifest names the whole duration and has not
    // changed for a second.
    bool finishDash(int timeoutMs);

    QString m_dir;
    QString m_tool;
    std::unique_ptr<QProcess> m_mp4;
    std::unique_ptr<QProcess> m_hls;
    std::unique_ptr<QProcess> m_dash;
    bool m_mp4Done = false;
    bool m_hlsDone = false;
    bool m_dashDone = false;
    QStringList m_notes;
};
