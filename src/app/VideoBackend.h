#pragma once

// What the web and video pages need of the process, set before the application object exists, at
// no cost to start-up (nothing of Qt Multimedia or Qt WebEngine is loaded here):
// - the window's OpenGL contexts are shared, so that a web
//   engine can be loaded later, by the page that shows it (the YouTube player, the Google
//   sign-in window): Qt makes the context they share with in the application object's
//   constructor, loading the OpenGL driver there, unless the program makes it itself on a
//   helper thread (`SharedGraphicsContext`);
// - the web engine's sandbox is off when the program runs as root (Chromium refuses to start
//   otherwise);
// - GStreamer's newer HLS and DASH demuxers are left out: they need a "streams-aware"
//   pipeline, which Qt Multimedia's GStreamer backend (Qt 6.4) does not build, and an adaptive
//   stream then fails at random; the older demuxers play them.
// Values the user has set in the environment are kept.
class VideoBackend
{
public:
    enum class SharedContext { MadeByQt, MadeByProgram };
    static void prepareProcess(SharedContext sharedContext = SharedContext::MadeByQt);
};
