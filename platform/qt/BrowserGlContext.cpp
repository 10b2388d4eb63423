// The browser's shared OpenGL context, made when the first browser needs it.
#include "platform/qt/BrowserGlContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// QtGui keeps the shared context behind these two exported functions; the public side only reads it.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

QOpenGLContext* gDeferred = nullptr;

void DropContext() {
  if (qt_gl_global_share_context() == gDeferred)
    qt_gl_set_global_share_context(nullptr);
  delete gDeferred;
  gDeferred = nullptr;
}

} // namespace

void DeferBrowserGlContext() {
  if (gDeferred || qt_gl_global_share_context())
    return;
  gDeferred = new QOpenGLContext;
  qt_gl_set_global_share_context(gDeferred);
  // Widgets that draw with OpenGL share with the context only when this is set.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void ReadyBrowserGlContext() {
  if (!gDeferred || gDeferred->isValid() || qt_gl_global_share_context() != gDeferred)
    return;
  gDeferred->setScreen(QGuiApplication::primaryScreen());
  gDeferred->setFormat(QSurfaceFormat::defaultFormat());
  gDeferred->create();
  qAddPostRoutine(DropContext);
}
