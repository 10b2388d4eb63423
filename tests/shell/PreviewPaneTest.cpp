// The Run page's reactions to the browser, driven through a browser that records what it was asked.
#include "shell/PreviewPane.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

#include "editor/EasyEditWidget.h"
#include "platform/core/Paths.h"
#include "run/CgiGateway.h"
#include "run/KwPhpHttpSrv.h"
#include "shell/PreviewBrowser.h"

namespace {

class TScriptedPreview : public TPreviewBrowser {
public:
  void Stop() override { ++Stops; }
  void SetAccessCookie(const QUrl&, const QByteArray&, const QByteArray&) override {}
  void Navigate(const TPreviewNavigation&) override {}
  void ShowHtml(const QString&) override {}
  void Back() override { ++Backs; }
  void Reload() override { ++Reloads; }
  void PageSource(std::function<void(const QString&)> done) override { done(Source); }

  int Stops = 0;
  int Backs = 0;
  int Reloads = 0;
  QString Source;
};

class PreviewPane : public testing::Test {
protected:
  void SetUp() override {
    Server.SetPort("8088");
    Pane.Attach(&Browser);
  }

  TKwPhpHttpServer Server;
  TCgiGateway Gateway{Server};
  TPreviewPane Pane{Gateway, Server, nullptr};
  TScriptedPreview Browser;
};

TEST_F(PreviewPane, CompletedNavigationShowsTheDocumentsAddressAndEnablesTheButtons) {
  Gateway.SetRunningFileName("/site/page.php");
  Gateway.SetTempRunFileName("/site/php12AB.tmp");
  Browser.OnNavigateStart();
  EXPECT_FALSE(Pane.BrowserToolbar()->isEnabled());
  Browser.OnNavigateComplete(QUrl("http://127.0.0.1:8088/php12AB.tmp?a=1&b=2"));
  EXPECT_EQ(Pane.AddressLabel()->text(), " http://.../page.php?a=1&b=2") << "the label shows every character";
  EXPECT_TRUE(Pane.BrowserToolbar()->isEnabled());
  EXPECT_TRUE(Pane.StopButton()->isEnabled());
  EXPECT_TRUE(Pane.RefreshButton()->isEnabled());

  Browser.OnHistoryChange(true, false);
  EXPECT_TRUE(Pane.BackButton()->isEnabled());
  EXPECT_FALSE(Pane.ForwardButton()->isEnabled());
  Pane.BackButton()->trigger();
  EXPECT_EQ(Browser.Backs, 1);
  EXPECT_GE(Browser.Stops, 1);

  Pane.Reset();
  EXPECT_FALSE(Pane.BackButton()->isEnabled());
  EXPECT_FALSE(Pane.StopButton()->isEnabled());
  EXPECT_TRUE(Pane.AddressLabel()->text().isEmpty());
}

// A GET run whose page the server never saw is loaded once more, and only once.
TEST_F(PreviewPane, UnservedGetRunIsRefreshedOnce) {
  Gateway.SetNavigateState(1);
  Browser.OnNavigateComplete(QUrl("http://127.0.0.1:8088/a.php"));
  Browser.OnNavigateComplete(QUrl("http://127.0.0.1:8088/a.php"));
  EXPECT_EQ(Browser.Reloads, 1);
  EXPECT_EQ(Gateway.NavigateState(), 0);
}

TEST_F(PreviewPane, ViewSourceShowsThePageAndLeavesNoFileBehind) {
  const QString sourceFile = QString::fromStdString(GetTempFolder() + "source.tmp");
  TCustomEasyEdit& memo = Pane.SourceMemo()->Editor();
  EXPECT_TRUE(memo.ReadOnly());

  Browser.Source = "<html>\n<body>a &amp; b</body>\n</html>";
  Pane.RunPageControl()->setCurrentIndex(1);
  EXPECT_EQ(memo.Lines().GetCount(), 3);
  EXPECT_EQ(memo.Lines().Get(1), u"<body>a &amp; b</body>");
  EXPECT_FALSE(QFileInfo::exists(sourceFile));

  Pane.RunPageControl()->setCurrentIndex(0);
  Browser.Source = " <p>\n ";
  Pane.RunPageControl()->setCurrentIndex(1);
  EXPECT_TRUE(memo.Lines().GetTextStr().empty());

  Browser.Source = "<html></html>";
  Pane.RunPageControl()->setCurrentIndex(0);
  Pane.RunPageControl()->setCurrentIndex(1);
  Pane.Reset();
  EXPECT_EQ(Pane.RunPageControl()->currentIndex(), 0);
  EXPECT_TRUE(memo.Lines().GetTextStr().empty());
}

// One real page through the web engine: its load is reported and its source reaches the view.
TEST(PreviewPaneWebEngine, ShownPageCompletesAndItsSourceIsShown) {
  TKwPhpHttpServer server;
  TCgiGateway gateway(server);
  TPreviewPane pane(gateway, server, nullptr);
  pane.resize(400, 300);
  pane.show();
  std::unique_ptr<TPreviewBrowser> browser = MakeWebEnginePreview(pane.BrowserHost());
  pane.Attach(browser.get());
  const auto waitFor = [](const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
  };

  browser->ShowHtml("<html><body><p id=\"x\">preview &amp; source</p></body></html>");
  ASSERT_TRUE(waitFor([&] { return pane.StopButton()->isEnabled(); }));
  pane.RunPageControl()->setCurrentIndex(1);
  TCustomEasyEdit& memo = pane.SourceMemo()->Editor();
  ASSERT_TRUE(waitFor([&] { return !memo.Lines().GetTextStr().empty(); }));
  EXPECT_NE(QString::fromStdU16String(memo.Lines().GetTextStr()).indexOf("preview &amp; source"), -1);
  pane.Attach(nullptr);
}

} // namespace
