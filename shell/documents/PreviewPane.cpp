#include "shell/documents/PreviewPane.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

#include "editor/control/EasyEditWidget.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/qt/FontDescription.h"
#include "run/gateway/CgiGateway.h"
#include "run/server/HttpServer.h"
#include "run/launch/PreviewAddress.h"
#include "shell/documents/PreviewBrowser.h"

namespace {

QString StoppedPageHtml(const QString& address) {
  return QStringLiteral("<html><head><title>Request Stopped</title></head><body><h1>Request Stopped</h1>"
                        "<p>The request for <b>%1</b> was stopped before its page arrived.</p></body></html>")
      .arg(address.toHtmlEscaped());
}

} // namespace

TPreviewPane::TPreviewPane(TCgiGateway& gateway, TKwPhpHttpServer& server, QWidget* parent)
    : QWidget(parent), FGateway(gateway), FServer(server) {
  setObjectName("PreviewPane");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FRunPageControl = new QTabWidget(this);
  FRunPageControl->setObjectName("RunPageControl");
  layout->addWidget(FRunPageControl);

  auto* browserSheet = new QWidget;
  browserSheet->setObjectName("TabSheetBrowser");
  auto* browserLayout = new QVBoxLayout(browserSheet);
  browserLayout->setContentsMargins(0, 0, 0, 0);
  browserLayout->setSpacing(0);
  FToolbar = new QToolBar("Browser Toolbar", browserSheet);
  FToolbar->setObjectName("TBBrowserToolbar");
  FToolbar->setFloatable(false);
  FToolbar->setMovable(false);
  const auto button = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon,
                             void (TPreviewPane::*click)()) {
    QAction* item = FToolbar->addAction(style()->standardIcon(icon), caption);
    item->setObjectName(name);
    item->setEnabled(false);
    connect(item, &QAction::triggered, this, [this, click] { (this->*click)(); });
    return item;
  };
  FBack = button("TBBrowsweBack", "Back", QStyle::SP_ArrowBack, &TPreviewPane::TBBrowsweBackClick);
  FForward = button("TBBrowsweForward", "Forward", QStyle::SP_ArrowForward, &TPreviewPane::TBBrowsweForwardClick);
  FStop = button("TBBrowsweStop", "Stop", QStyle::SP_BrowserStop, &TPreviewPane::TBBrowsweStopClick);
  FRefresh = button("TBBrowsweRefresh", "Refresh", QStyle::SP_BrowserReload, &TPreviewPane::TBBrowsweRefreshClick);
  FToolbar->addSeparator();
  FAddress = new QLabel(FToolbar);
  FAddress->setObjectName("BrowserAddressLabel");
  FToolbar->addWidget(FAddress);
  FToolbar->setEnabled(false);
  browserLayout->addWidget(FToolbar);
  FBrowserHost = new QWidget(browserSheet);
  FBrowserHost->setObjectName("WebBrowser");
  browserLayout->addWidget(FBrowserHost, 1);

  FSourceMemo = new TEasyEditWidget(nullptr);
  FSourceMemo->setObjectName("SourceMemo");
  TCustomEasyEdit& memo = FSourceMemo->Editor();
  memo.SetReadOnly(true);
  memo.SetFont(FontDescription{QStringLiteral("Courier New"), 13});
  memo.SetLineBreak(TEasyLineBreak::lbCRLF);

  FRunPageControl->addTab(browserSheet, "Browser");
  FRunPageControl->addTab(FSourceMemo, "View Source");
  connect(FRunPageControl, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1)
      ShowPageSource();
  });
}

void TPreviewPane::Attach(TPreviewBrowser* browser) {
  if (FBrowser && FBrowser != browser) {
    FBrowser->OnNavigateStart = nullptr;
    FBrowser->OnNavigateComplete = nullptr;
    FBrowser->OnHistoryChange = nullptr;
  }
  FBrowser = browser;
  if (!browser)
    return;
  browser->OnNavigateStart = [this](const QUrl& url) { NavigateStart(url); };
  browser->OnNavigateComplete = [this](const QUrl& url) { NavigateComplete(url); };
  browser->OnHistoryChange = [this](bool canGoBack, bool canGoForward) {
    FBack->setEnabled(canGoBack);
    FForward->setEnabled(canGoForward);
  };
}

void TPreviewPane::Reset() {
  ++FSourceRequest;
  FLoading = false;
  FStoppedUrl.clear();
  FRunPageControl->setCurrentIndex(0);
  FSourceMemo->Editor().Lines().Clear();
  SetBrowserButtonsEnabled(false);
  FBack->setEnabled(false);
  FForward->setEnabled(false);
  FAddress->clear();
}

void TPreviewPane::SetBrowserButtonsEnabled(bool state) {
  FToolbar->setEnabled(state);
  FStop->setEnabled(state);
  FRefresh->setEnabled(state);
}

// A pending load is stopped first, so going back does not race the page still arriving.
void TPreviewPane::TBBrowsweBackClick() {
  if (!FBrowser)
    return;
  FStoppedUrl.clear();
  FBrowser->Stop();
  QApplication::processEvents();
  FBrowser->Back();
}

void TPreviewPane::TBBrowsweForwardClick() {
  if (!FBrowser)
    return;
  FStoppedUrl.clear();
  FBrowser->Stop();
  QApplication::processEvents();
  FBrowser->Forward();
}

// A page still loading may be a script that runs on and on: its request is ended at the server, which ends
// the script's interpreter with it, and the page says what happened in place of the page that never came.
void TPreviewPane::TBBrowsweStopClick() {
  if (!FBrowser)
    return;
  const bool loading = FLoading;
  const QUrl url = FLoadingUrl;
  FBrowser->Stop();
  if (loading) {
    FServer.AbortClients();
    // The request did reach the server, or is no longer wanted; the page is not to be asked for again.
    FGateway.SetNavigateState(0);
  }
  QApplication::processEvents();
  FBrowser->Stop();
  if (loading) {
    FStoppedUrl = url;
    FBrowser->ShowHtmlAt(StoppedPageHtml(AddressText(url).trimmed()), url);
  }
}

void TPreviewPane::TBBrowsweRefreshClick() {
  if (!FBrowser)
    return;
  FBrowser->Stop();
  QApplication::processEvents();
  // Reloading the page that says a request was stopped would only show it again.
  if (FStoppedUrl.isValid()) {
    TPreviewNavigation navigation;
    navigation.Url = std::exchange(FStoppedUrl, QUrl());
    return FBrowser->Navigate(navigation);
  }
  FBrowser->Reload();
}

// While a page loads, its address shows and Stop is the way out; Refresh would only start it again.
void TPreviewPane::NavigateStart(const QUrl& url) {
  // The stopped page loads under the stopped address (or as text); any other address replaces it.
  if (url != FStoppedUrl && url.scheme() != u"data")
    FStoppedUrl.clear();
  FLoading = true;
  FLoadingUrl = url;
  FToolbar->setEnabled(true);
  FStop->setEnabled(true);
  FRefresh->setEnabled(false);
  ShowAddress(url);
}

void TPreviewPane::NavigateComplete(const QUrl& url) {
  FLoading = false;
  SetBrowserButtonsEnabled(true);
  ShowAddress(url);
  // A GET run whose page came without the server seeing the document is asked for once more.
  if (FGateway.NavigateState() == 1) {
    FGateway.SetNavigateState(0);
    if (FBrowser)
      FBrowser->Reload();
  }
  // The page that shows takes the keys, without a click into it first.
  if (FBrowser && isVisible() && FRunPageControl->currentIndex() == 0)
    FBrowser->Focus();
  if (OnPageComplete)
    OnPageComplete(url);
}

QString TPreviewPane::AddressText(const QUrl& url) const {
  return PreviewAddressText(url.toString(), FGateway.TempRunFileName(), FGateway.RunningFileName(), ServerPort());
}

void TPreviewPane::ShowAddress(const QUrl& url) {
  FAddress->setText(AddressText(url));
}

// "0" in the settings lets the system pick the port; the label hides the one actually used.
QString TPreviewPane::ServerPort() const {
  const quint16 listening = FServer.ListeningPort();
  return listening ? QString::number(listening) : FServer.Port();
}

void TPreviewPane::ShowPageSource() {
  if (SourceColor)
    FSourceMemo->Editor().SetColor(SourceColor());
  if (!FBrowser) {
    LoadSourceFile(QString());
    return;
  }
  const int request = ++FSourceRequest;
  QPointer<TPreviewPane> self(this);
  FBrowser->PageSource([self, request](const QString& html) {
    if (self && request == self->FSourceRequest)
      self->LoadSourceFile(html);
  });
}

// The source passes through a file, so the line store reads it as it reads any document.
void TPreviewPane::LoadSourceFile(const QString& html) {
  TCustomEasyEdit& memo = FSourceMemo->Editor();
  const std::string fileName = GetTempFolder() + "source.tmp";
  try {
    WriteStringToFile(fileName, html.toStdString());
    memo.Lines().LoadFromFile(fileName);
  } catch (const std::exception&) {
    memo.Lines().Clear();
  }
  if (IsTmpFile(fileName))
    QFile::remove(QString::fromStdString(fileName));
  if (PageSourceText(QString::fromStdU16String(memo.Lines().GetTextStr())).isEmpty())
    memo.Lines().Clear();
}
