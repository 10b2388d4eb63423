// The browser's shared OpenGL context is not made while the application starts, even with the browser engine
// loaded, and is there, sharing, once the first browser asks for it. Its own program: the deferral has to
// come before the application object.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include "platform/qt/BrowserGlContext.h"

namespace {

// Whether this platform can make an OpenGL context at all; the offscreen one may not.
bool PlatformHasOpenGl() {
  QOpenGLContext probe;
  return probe.create();
}

TEST(BrowserGlContext, TheStartMakesNoContextAndTheFirstBrowserGetsOneThatShares) {
  QOpenGLContext* shared = QOpenGLContext::globalShareContext();
  ASSERT_NE(shared, nullptr) << "windows drawn with OpenGL would share with nothing";
  EXPECT_FALSE(shared->isValid()) << "made while the application started";
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));

  ReadyBrowserGlContext();
  ReadyBrowserGlContext();
  EXPECT_EQ(QOpenGLContext::globalShareContext(), shared) << "replaced";
  if (!PlatformHasOpenGl())
    GTEST_SKIP() << "this platform makes no OpenGL context";
  ASSERT_TRUE(shared->isValid());
  QOpenGLContext browser;
  browser.setShareContext(shared);
  ASSERT_TRUE(browser.create());
  EXPECT_TRUE(QOpenGLContext::areSharing(&browser, shared));
}

} // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The browser engine's library asks for the shared context as it is loaded; it must be loaded here too.
  if (qWebEngineChromiumVersion() == nullptr)
    return 1;
  DeferBrowserGlContext();
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
