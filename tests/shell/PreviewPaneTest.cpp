// The Run page's reactions to the browser, driven through a browser that records what it was asked.
#include "shell/documents/PreviewPane.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

#include "editor/control/EasyEditWidget.h"
#include "platform/core/Paths.h"
#include "run/gateway/CgiGateway.h"
#include "run/server/HttpServer.h"
#include "shell/documents/PreviewBrowser.h"
#include "tests/support/TestEnvironment.h"

namespace {

class TScriptedPreview : public TPreviewBrowser {
public:
  // A load that is stopped ends, as in the web view, without an address of its own.
  void Stop() override {
    ++Stops;
    if (Loading && OnNavigateComplete) {
      Loading = false;
      OnNavigateComplete(QUrl());
    }
  }
  void SetAccessCookie(const QUrl&, const QByteArray&, const QByteArray&) override {}
  void Navigate(const TPreviewNavigation& navigation) override { Navigations << navigation.Url; }
  void ShowHtml(const QString& html) override { Html << html; }
  void ShowHtmlAt(const QString& html, const QUrl& url) override {
    Html << html;
    HtmlUrl = url;
  }
  void Back() override { ++Backs; }
  void Reload() override { ++Reloads; }
  void PageSource(std::function<void(const QString&)> done) override { done(Source); }

  int Stops = 0;
  int Backs = 0;
  int Reloads = 0;
  QString Source;
  QStringList Html;
  QUrl HtmlUrl;
  QList<QUrl> Navigations;
  bool Loading = false;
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
  Browser.OnNavigateStart(QUrl("http://127.0.0.1:8088/php12AB.tmp?a=1"));
  EXPECT_EQ(Pane.AddressLabel()->text(), " http://.../page.php?a=1") << "the page being loaded";
  EXPECT_TRUE(Pane.BrowserToolbar()->isEnabled());
  EXPECT_TRUE(Pane.StopButton()->isEnabled()) << "a page that loads can be stopped";
  EXPECT_FALSE(Pane.RefreshButton()->isEnabled());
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

// Refresh on the page that says a request was stopped asks for the stopped address again; once another page
// has loaded, Refresh reloads as before.
TEST_F(PreviewPane, RefreshAfterStopRequestsTheStoppedAddress) {
  const QUrl url("http://127.0.0.1:8088/slow.php?a=1");
  const auto stop = [&] {
    Browser.Loading = true;
    Browser.OnNavigateStart(url);
    Pane.StopButton()->trigger();
    // The page saying so loads under the stopped address.
    Browser.OnNavigateStart(url);
    Browser.OnNavigateComplete(url);
  };
  stop();
  ASSERT_EQ(Browser.Html.size(), 1);
  ASSERT_TRUE(Pane.RefreshButton()->isEnabled());
  Pane.RefreshButton()->trigger();
  ASSERT_EQ(Browser.Navigations.size(), 1);
  EXPECT_EQ(Browser.Navigations[0], url);
  EXPECT_EQ(Browser.Reloads, 0);

  Browser.OnNavigateStart(url);
  Browser.OnNavigateComplete(url);
  Pane.RefreshButton()->trigger();
  EXPECT_EQ(Browser.Reloads, 1) << "the page that came is reloaded";

  stop();
  const QUrl other("http://127.0.0.1:8088/other.php");
  Browser.OnNavigateStart(other);
  Browser.OnNavigateComplete(other);
  Pane.RefreshButton()->trigger();
  EXPECT_EQ(Browser.Reloads, 2);
  EXPECT_EQ(Browser.Navigations.size(), 1);

  stop();
  Pane.Reset();
  Browser.OnNavigateComplete(url);
  Pane.RefreshButton()->trigger();
  EXPECT_EQ(Browser.Reloads, 3) << "a new run forgets the stopped address";
}

// The members of a process group that still run (a zombie is gone but for its parent's reaping).
int LiveMembersOfGroup(pid_t group) {
  int live = 0;
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    QFile stat("/proc/" + entry + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
      continue;
    // pid (comm) state ppid pgrp ...; comm may hold blanks, so fields count from its closing parenthesis.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 2 && fields[2].toInt() == group && fields[0] != "Z")
      ++live;
  }
  return live;
}

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // What the event loop would delete on its own; there is none running here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return done();
}

// A script that never ends, and a child it started, are ended by Stop while its page loads; the page then
// says it was stopped, under the same address.
TEST_F(PreviewPane, StopWhileAScriptRunsEndsItsProcessGroupAndSaysSo) {
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("endless"));
  QFile script(folder + "/endless.php");
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("<?php\n"
               "exec('/bin/sleep 300 > /dev/null 2>&1 &');\n"
               "file_put_contents(__DIR__ . '/pid', getmypid());\n"
               "while (true)\n"
               "\tusleep(10000);\n");
  script.close();
  Server.DocDir = folder;
  Server.SetPort("0");
  Server.Start();
  Gateway.SetPhpPath("/usr/bin/php-cgi");
  Gateway.SetCgiTimeOutMs(120000);
  const QByteArray port = QByteArray::number(Server.ListeningPort());

  QTcpSocket client;
  client.connectToHost("127.0.0.1", Server.ListeningPort());
  ASSERT_TRUE(client.waitForConnected(10000));
  client.write("GET /endless.php HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nCookie: " +
               TCgiGateway::AccessCookieName() + "=" + Gateway.AccessToken() + "\r\n\r\n");
  const QUrl url("http://127.0.0.1:" + port + "/endless.php");
  Browser.Loading = true;
  Browser.OnNavigateStart(url);
  ASSERT_TRUE(WaitFor([&] { return QFileInfo(folder + "/pid").size() > 0; })) << client.readAll().toStdString();
  QFile pidFile(folder + "/pid");
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const pid_t group = pid_t(pidFile.readAll().toInt());
  ASSERT_GT(group, 0);
  ASSERT_TRUE(WaitFor([&] { return LiveMembersOfGroup(group) >= 2; })) << "the script and its child run";

  ASSERT_TRUE(Pane.StopButton()->isEnabled());
  Pane.StopButton()->trigger();
  EXPECT_GE(Browser.Stops, 1);
  EXPECT_TRUE(WaitFor([&] { return LiveMembersOfGroup(group) == 0; })) << "the request's process group ended";
  EXPECT_TRUE(WaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(Gateway.RunningScripts(), 0);
  ASSERT_EQ(Browser.Html.size(), 1);
  EXPECT_TRUE(Browser.Html[0].contains("stopped")) << Browser.Html[0].toStdString();
  EXPECT_TRUE(Browser.Html[0].contains("http://.../endless.php")) << Browser.Html[0].toStdString();
  EXPECT_EQ(Browser.HtmlUrl, url);
  EXPECT_TRUE(Server.IsListening()) << "the run goes on";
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

// One real page through the web engine: its load is reported, the page takes the keys without a click into it
// first, and its source reaches the view.
TEST(PreviewPaneWebEngine, ShownPageCompletesTakesTheKeysAndItsSourceIsShown) {
  TKwPhpHttpServer server;
  TCgiGateway gateway(server);
  TPreviewPane pane(gateway, server, nullptr);
  pane.resize(400, 300);
  pane.show();
  QApplication::setActiveWindow(&pane);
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
  ASSERT_TRUE(waitFor([&] { return pane.RefreshButton()->isEnabled(); }));
  QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(focus && pane.BrowserHost()->isAncestorOf(focus))
      << "the keys go to " << (focus ? focus->metaObject()->className() : "nothing");
  pane.RunPageControl()->setCurrentIndex(1);
  TCustomEasyEdit& memo = pane.SourceMemo()->Editor();
  ASSERT_TRUE(waitFor([&] { return !memo.Lines().GetTextStr().empty(); }));
  EXPECT_NE(QString::fromStdU16String(memo.Lines().GetTextStr()).indexOf("preview &amp; source"), -1);
  pane.Attach(nullptr);
}

} // namespace
