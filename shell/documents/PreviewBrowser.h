// The browser of the Run page as the run commands drive it. The preview pane may put its own in place of
// the default, which is a web view filling the Run page.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

struct TPreviewNavigation {
  QUrl Url;
  // POST sends PostData as a form body; GET carries the query in the URL.
  bool Post = false;
  QByteArray PostData;
  // The page opens in a window of its own instead of the Run page.
  bool NewWindow = false;
};

class TPreviewBrowser {
public:
  virtual ~TPreviewBrowser() = default;
  virtual void Stop() = 0;
  // Puts the built-in server's access cookie into the browser's store for that origin only; called before
  // each navigation there, since the value changes with every server start.
  virtual void SetAccessCookie(const QUrl& origin, const QByteArray& name, const QByteArray& value) = 0;
  // Loads the page; nothing of it may come from or go to a cache.
  virtual void Navigate(const TPreviewNavigation& navigation) = 0;
  // Shows the HTML text; an empty text blanks the page.
  virtual void ShowHtml(const QString& html) = 0;
  // Shows the HTML text in place of the page at url, which stays the page's address; nothing is loaded.
  virtual void ShowHtmlAt(const QString& html, const QUrl& url) {
    (void)url;
    ShowHtml(html);
  }
  // The Run page's toolbar; a browser without history ignores them.
  virtual void Back() {}
  virtual void Forward() {}
  virtual void Reload() {}
  // The keys go to the page from now on (PageDown, End and the like scroll it).
  virtual void Focus() {}
  // Hands the current page's HTML to Done, later when the browser must first fetch it.
  virtual void PageSource(std::function<void(const QString&)> done) { done(QString()); }

  // What the Run page follows. Each may be empty. A navigation starts with the address it loads.
  std::function<void(const QUrl& url)> OnNavigateStart;
  std::function<void(const QUrl& url)> OnNavigateComplete;
  std::function<void(bool canGoBack, bool canGoForward)> OnHistoryChange;
  std::function<void(const QString& text)> OnStatusText;
};

// A web view laid into the page, with a private profile that keeps nothing on disk.
std::unique_ptr<TPreviewBrowser> MakeWebEnginePreview(QWidget* page);
