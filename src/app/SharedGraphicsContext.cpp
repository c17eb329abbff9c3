#include "SharedGraphicsContext.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <malloc.h>

// Qt's own setter and getter of the global share context (QtGui exports them; their header is
// private).
void qt_gl_set_global_share_context(QOpenGLContext *context);
QOpenGLContext *qt_gl_global_share_context();

SharedGraphicsContext::SharedGraphicsContext()
    : m_helper([this, interfaceThread = QCoreApplication::instance()->thread()] {
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(QSurfaceFormat::defaultFormat());
        if (context->create() && askThreadedDrawing()) {
            // The test context's memory went back to this thread's own heap, which nothing else
            // takes from: it is given back to the system, beside the rest of start-up.
            QThreadPool::globalInstance()->start([] { malloc_trim(0); });
        }
        context->moveToThread(interfaceThread);
        m_context = std::move(context); // read once the helper has been joined
    })
{
}

bool SharedGraphicsContext::askThreadedDrawing()
{
    bool asked = false;
    std::call_once(m_threadedDrawingAsked, [&asked] {
        QOpenGLContext::supportsThreadedOpenGL();
        asked = true;
    });
    return asked;
}

SharedGraphicsContext::~SharedGraphicsContext()
{
    if (m_helper.joinable())
        m_helper.join();
    if (m_context && qt_gl_global_share_context() == m_context.get())
        qt_gl_set_global_share_context(nullptr);
}

void SharedGraphicsContext::install()
{
    // Whichever of the two threads is free first asks; the other waits for the answer.
    askThreadedDrawing();
    if (m_helper.joinable())
        m_helper.join();
    // (Qt::AA_ShareOpenGLContexts stays unset: it may only be set before the application object
    // exists, and what shares reads the context itself: Qt Quick's windows and Qt WebEngine.)
    qt_gl_set_global_share_context(m_context.get());
}
