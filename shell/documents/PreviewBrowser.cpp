// The default preview: a web engine view on an off-the-record profile, so neither the access cookie nor
// script output is written to disk and no page comes from a cache.
#include "shell/documents/PreviewBrowser.h"

#include "platform/qt/BrowserGlContext.h"

#include <QLayout>
#include <QNetworkCookie>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

namespace {

class TWebEnginePreview : public TPreviewBrowser {
public:
  explicit TWebEnginePreview(QWidget* page) {
    // The profile is a child of the page, so Qt also deletes it with the page. The QPointer fields
    // then read null instead of dangling.
    FProfile = new QWebEngineProfile(page);
    FProfile->setHttpCacheType(QWebEngineProfile::NoCache);
    FView = MakeView(page);
    WatchView(FView);
    // The page's own layout is reused when it has one; otherwise a margin-free vertical layout is
    // made so the view fills the page.
    QLayout* layout = page->layout();
    if (!layout) {
      layout = new QVBoxLayout(page);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(FView);
  }

  // Pages go before the profile they were made on.
  ~TWebEnginePreview() override {
    // A field that is already null, for a window closed by the user or a view deleted with the
    // page, makes delete do nothing.
    delete FWindow.data();
    delete FView.data();
    delete FProfile.data();
  }

  void Stop() override {
    if (FView)
      FView->stop();
  }

  void SetAccessCookie(const QUrl& origin, const QByteArray& name, const QByteArray& value) override {
    // With no expiry set, the cookie lasts only for the session. It is HttpOnly, so page scripts
    // cannot read it, and it is scoped to the origin's host and path "/".
    QNetworkCookie cookie(name, value);
    cookie.setDomain(origin.host());
    cookie.setPath(QStringLiteral("/"));
    cookie.setHttpOnly(true);
    FProfile->cookieStore()->setCookie(cookie, origin);
  }

  void Navigate(const TPreviewNavigation& navigation) override {
    QWebEngineHttpRequest request(navigation.Url);
    // A post sends PostData unchanged as a form-encoded body; otherwise the request is a plain
    // GET.
    if (navigation.Post) {
      request.setMethod(QWebEngineHttpRequest::Post);
      request.setHeader("Content-Type", "application/x-www-form-urlencoded");
      request.setPostData(navigation.PostData);
    }
    QWebEngineView* view = FView;
    // One separate window serves every new-window navigation and is made on first use.
    // WA_DeleteOnClose deletes it when closed, FWindow turns null, and the next such navigation
    // makes a fresh one.
    if (navigation.NewWindow) {
      if (!FWindow) {
        FWindow = MakeView(nullptr);
        FWindow->setAttribute(Qt::WA_DeleteOnClose);
        FWindow->resize(900, 650);
      }
      FWindow->show();
      FWindow->raise();
      view = FWindow;
    }
    // The main view may already be gone with its page; then the load is dropped.
    if (view)
      view->load(request);
  }

  void ShowHtml(const QString& html) override {
    if (FView)
      FView->setHtml(html);
  }

  void ShowHtmlAt(const QString& html, const QUrl& url) override {
    // The url becomes the base that relative links and resources in the HTML resolve against.
    if (FView)
      FView->setHtml(html, url);
  }

  void Back() override {
    if (FView)
      FView->back();
  }

  void Forward() override {
    if (FView)
      FView->forward();
  }

  // The profile keeps no cache, so a reload always asks the server again.
  void Reload() override {
    if (FView)
      FView->reload();
  }

  void Focus() override {
    if (FView)
      FView->setFocus(Qt::OtherFocusReason);
  }

  void PageSource(std::function<void(const QString&)> done) override {
    if (!FView)
      return done(QString());
    FView->page()->toHtml([done = std::move(done)](const QString& html) { done(html); });
  }

private:
  // Only the main view is watched: loads in the separate window fire none of these callbacks. Each
  // connection uses the view as its context, so it ends when the view is destroyed.
  void WatchView(QWebEngineView* view) {
    QObject::connect(view->page(), &QWebEnginePage::loadingChanged, view, [this](const QWebEngineLoadingInfo& info) {
      if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus && OnNavigateStart)
        OnNavigateStart(info.url());
    });
    // The callbacks run whether or not the load succeeded, and report the view's current url and
    // whether history can go back or forward.
    QObject::connect(view, &QWebEngineView::loadFinished, view, [this, view](bool) {
      if (OnNavigateComplete)
        OnNavigateComplete(view->url());
      if (OnHistoryChange)
        OnHistoryChange(view->history()->canGoBack(), view->history()->canGoForward());
    });
    QObject::connect(view->page(), &QWebEnginePage::linkHovered, view, [this](const QString& url) {
      if (OnStatusText)
        OnStatusText(url);
    });
  }

  QWebEngineView* MakeView(QWidget* parent) {
    auto* view = new QWebEngineView(parent);
    // Every page is made on the one private profile, so the main view and the separate window
    // share its cookies, including the access cookie. Each page is a child of its view and goes
    // with it.
    view->setPage(new QWebEnginePage(FProfile, view));
    return view;
  }

  QPointer<QWebEngineProfile> FProfile;
  QPointer<QWebEngineView> FView;
  QPointer<QWebEngineView> FWindow;
};

} // namespace

std::unique_ptr<TPreviewBrowser> MakeWebEnginePreview(QWidget* page) {
  // The browser's GL context is readied before any view exists.
  ReadyBrowserGlContext();
  return std::make_unique<TWebEnginePreview>(page);
}
