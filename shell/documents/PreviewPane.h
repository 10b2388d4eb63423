// The Run page: the browser under its toolbar (back, forward, stop, refresh and the page's address) and the
// read-only view of the page's source.
#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/core/GraphicsTypes.h"

class QAction;
class QLabel;
class QTabWidget;
class QToolBar;
class TCgiGateway;
class TEasyEditWidget;
class TKwPhpHttpServer;
class TPreviewBrowser;

class TPreviewPane : public QWidget {
public:
  TPreviewPane(TCgiGateway& gateway, TKwPhpHttpServer& server, QWidget* parent);

  // The source view takes the colour of the documents' editor.
  std::function<TColor()> SourceColor;
  // A navigation of the browser ended, after the pane followed it.
  std::function<void(const QUrl& url)> OnPageComplete;

  // Where the browser's view is laid.
  QWidget* BrowserHost() const { return FBrowserHost; }
  // Follows this browser's navigations; null detaches.
  void Attach(TPreviewBrowser* browser);
  // After the run ended: first tab, no source, every browser button off.
  void Reset();

  QTabWidget* RunPageControl() const { return FRunPageControl; }
  QToolBar* BrowserToolbar() const { return FToolbar; }
  QAction* BackButton() const { return FBack; }
  QAction* ForwardButton() const { return FForward; }
  QAction* StopButton() const { return FStop; }
  QAction* RefreshButton() const { return FRefresh; }
  QLabel* AddressLabel() const { return FAddress; }
  TEasyEditWidget* SourceMemo() const { return FSourceMemo; }

  void TBBrowsweBackClick();
  void TBBrowsweForwardClick();
  void TBBrowsweStopClick();
  void TBBrowsweRefreshClick();
  void NavigateStart(const QUrl& url);
  void NavigateComplete(const QUrl& url);
  // Fills the source view from the browser's page.
  void ShowPageSource();

private:
  void SetBrowserButtonsEnabled(bool state);
  QString AddressText(const QUrl& url) const;
  void ShowAddress(const QUrl& url);
  void LoadSourceFile(const QString& html);
  QString ServerPort() const;

  TCgiGateway& FGateway;
  TKwPhpHttpServer& FServer;
  TPreviewBrowser* FBrowser = nullptr;
  QTabWidget* FRunPageControl = nullptr;
  QToolBar* FToolbar = nullptr;
  QAction* FBack = nullptr;
  QAction* FForward = nullptr;
  QAction* FStop = nullptr;
  QAction* FRefresh = nullptr;
  QLabel* FAddress = nullptr;
  QWidget* FBrowserHost = nullptr;
  TEasyEditWidget* FSourceMemo = nullptr;
  // The page being loaded, from the start of its navigation to its end.
  bool FLoading = false;
  QUrl FLoadingUrl;
  // The address whose load Stop ended; the page saying so stands under it until another page loads, and
  // Refresh asks for the address again rather than reloading that page.
  QUrl FStoppedUrl;
  // Bumped on each request, so a page source that arrives late for an older request is dropped.
  int FSourceRequest = 0;
};
