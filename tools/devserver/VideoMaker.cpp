/*
 * Builds GStreamer pipelines as text and runs them as three child processes, one per kind of
 * video. start() returns while they are still encoding; finish() must follow it, because it
 * collects the results and sets the flags that the has…() getters return. Failures are not thrown:
 * a missing tool, a timeout or a failed encoder leaves its flag false and adds a line to the
 * notes.
 */
#include "VideoMaker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace {

// Ten seconds at 25 frames per second; the tone lasts as long (431 buffers of 1024 samples at 44.1 kHz).
const QString videoSource = u"videotestsrc num-buffers=250 pattern=%1 ! "
                            "video/x-raw,width=480,height=270,framerate=25/1 ! "
                            "x264enc speed-preset=ultrafast trellis=false bitrate=500 key-int-max=50 ! h264parse ! queue"_s;
// 431 is the smallest buffer count that covers the picture: 431 × 1024 / 44100 is 10.008 s, while
// 430 would give 9.985 s.
const QString audioSource = u"audiotestsrc num-buffers=431 wave=sine freq=%1 volume=0.3 ! audioconvert ! "
                            "audio/x-raw,rate=44100,channels=1 ! voaacenc ! aacparse ! queue"_s;

} // namespace

VideoMaker::VideoMaker(const QString &videoDir)
    : m_dir(videoDir)
    , m_tool(QStandardPaths::findExecutable(u"gst-launch-1.0"_s))
{
}

void VideoMaker::start()
{
    // The three process pointers stay null here, which wait() and finishDash() take as "not made",
    // so finish() may still be called.
    if (m_tool.isEmpty()) {
        m_notes << u"gst-launch-1.0 not found (Debian package gstreamer1.0-tools): "
                   "no MP4, HLS or DASH video in this catalogue"_s;
        return;
    }
    QDir().mkpath(m_dir + u"/hls"_s);
    QDir().mkpath(m_dir + u"/dash"_s);
    // gst-launch takes the pipeline as separate words; element properties never contain spaces here.
    const auto launch = [this](const QString &pipeline) {
        auto process = std::make_unique<QProcess>();
        // The pipelines name their output relative to this folder. A folder name with spaces
        // therefore never enters the text that is split into words below.
        process->setWorkingDirectory(m_dir);
        // Error output joins standard output so that wait() can quote it in its note.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(m_tool, QStringList{u"-q"_s} + pipeline.split(u' ', Qt::SkipEmptyParts));
        return process;
    };
    // The file keeps its .part name until finish() has seen the encoder succeed, so an interrupted
    // run leaves no half-written demo.mp4.
    m_mp4 = launch(videoSource.arg(u"smpte"_s) + u" ! mux. "_s + audioSource.arg(440)
                   + u" ! mux. mp4mux name=mux faststart=true ! filesink location=demo.mp4.part"_s);
    // A key frame comes at least every 50 frames, 2 s at 25 frames per second, which fits the
    // target duration. arg() is applied before the strings are joined, so it never touches the
    // %05d meant for hlssink.
    m_hls = launch(videoSource.arg(u"ball"_s) + u" ! ts. "_s + audioSource.arg(330)
                   + u" ! ts. mpegtsmux name=ts ! hlssink target-duration=2 playlist-length=0 max-files=0 "
                     "location=hls/segment%05d.ts playlist-location=hls/index.m3u8"_s);
    // dashsink's MP4 fragments never finish in GStreamer 1.22 (the muxer waits for ever at the
    // end); MPEG-TS segments do, and GStreamer's DASH demuxer reads them.
    m_dash = launch(videoSource.arg(u"circular"_s) + u" ! dash.video_0 "_s + audioSource.arg(550)
                    + u" ! dash.audio_0 dashsink name=dash muxer=ts target-duration=2 mpd-root-path=dash "
                      "mpd-filename=index.mpd"_s);
}

bool VideoMaker::wait(QProcess *process, const QString &what, const QString &output, int timeoutMs)
{
    if (!process)
        return false;
    // The state is tested first because waitForFinished() also returns false for a process that
    // has already ended.
    if (process->state() != QProcess::NotRunning && !process->waitForFinished(timeoutMs)) {
        process->kill();
        process->waitForFinished(1000);
        m_notes << u"%1 skipped: the encoder did not finish in %2 ms"_s.arg(what).arg(timeoutMs);
        return false;
    }
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0 || !QFileInfo::exists(output)) {
        m_notes << u"%1 skipped: gst-launch-1.0 failed (are gstreamer1.0-plugins-good, -bad and -ugly "
                   "installed?): %2"_s.arg(what, QString::fromLocal8Bit(process->readAll()).trimmed());
        return false;
    }
    return true;
}

// The timeout applies to each encoder in turn, not to the sum. As they run side by side, the later
// waits are usually short.
void VideoMaker::finish(int timeoutMs)
{
    m_mp4Done = wait(m_mp4.get(), u"MP4 video"_s, m_dir + u"/demo.mp4.part"_s, timeoutMs)
        && QFile::rename(m_dir + u"/demo.mp4.part"_s, m_dir + u'/' + mp4File());
    m_hlsDone = wait(m_hls.get(), u"HLS video"_s, m_dir + u'/' + hlsPlaylist(), timeoutMs);
    m_dashDone = finishDash(timeoutMs);
}

bool VideoMaker::finishDash(int timeoutMs)
{
    if (!m_dash)
        return false;
    const QString manifest = m_dir + u'/' + dashManifest();
    QElapsedTimer clock;
    clock.start();
    QByteArray last;
    qint64 unchangedSince = 0;
    while (m_dash->state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
        m_dash->waitForFinished(200);
        QFile file(manifest);
        const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // A manifest that is missing, still changing or without its duration restarts the
        // one-second count. If the last change is seen at 4200 ms, the encoder is stopped at the
        // first poll from 5200 ms on.
        if (text != last || !text.contains("mediaPresentationDuration")) {
            last = text;
            unchangedSince = clock.elapsed();
        } else if (m_dash->state() != QProcess::NotRunning && clock.elapsed() - unchangedSince >= 1000) {
            // Everything is written; the encoder is stuck in its shutdown.
            m_dash->kill();
            m_dash->waitForFinished(1000);
            // Returns without wait(), which would count the killed process as failed.
            return true;
        }
    }
    // The time was already spent in the loop, hence the zero: an encoder that has exited is judged
    // by its exit code and manifest, one still running is killed.
    return wait(m_dash.get(), u"DASH video"_s, manifest, 0);
}
