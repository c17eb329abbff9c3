#pragma once

#include <QOpenGLContext>
#include <memory>
#include <mutex>
#include <thread>

// The OpenGL context that every window's context shares with (Qt's global share context),
// which a web page shown later needs (the YouTube player, the Google sign-in window).
//
// Qt makes it in the application object's constructor when Qt::AA_ShareOpenGLContexts is set
// beforehand, and making it loads the OpenGL driver and its shader compiler there: about
// 50 ms under X11 with Mesa, on the interface thread, before anything else can go on. Here it
// is made on a helper thread from the moment the application object exists, while the
// interface loads, and handed to Qt before the first window is drawn.
class SharedGraphicsContext
{
public:
    // Starts the helper; the application object must exist.
    SharedGraphicsContext();
    // Leaves Qt without a global share context and deletes this one.
    ~SharedGraphicsContext();
    SharedGraphicsContext(const SharedGraphicsContext &) = delete;
    SharedGraphicsContext &operator=(const SharedGraphicsContext &) = delete;

    // Waits for the helper and makes the context Qt's global share context (also when the
    // platform has no OpenGL and it could not be created, as Qt itself does). Before the first
    // window is made: a window's graphics context shares with it only if it exists when the
    // window is exposed, and the platform's question that making the window asks first is
    // answered by then.
    void install();

private:
    // Whether windows may draw on a thread of their own: Qt Quick asks as it makes its first
    // window, and the platform answers (once) by making a test context. Asked once, by the helper
    // as soon as its context exists or by install() if the interface is ready first; true for
    // the thread that asked.
    bool askThreadedDrawing();

    std::once_flag m_threadedDrawingAsked;
    std::unique_ptr<QOpenGLContext> m_context;
    std::jthread m_helper;
};
