// Scripted checks of the real program: run and quit, and the preview's pages on standard output.
#include "shell/startup/RunAndQuit.h"

#include <QDockWidget>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <functional>

#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/documents/PreviewBrowser.h"
#include "shell/documents/PreviewPane.h"

namespace {

// Asks the browser for a completed page of the built-in server and hands its text on.
void WithServedPage(const QPointer<TBrelixPhpEditorForm>& window, const QUrl& url,
                    const std::function<void(const QString& html)>& done) {
  if (!window || url.scheme() != QLatin1String("http") || !window->PreviewBrowser())
    return;
  window->PreviewBrowser()->PageSource([window, done](const QString& html) {
    if (window)
      done(html);
  });
}

QDockWidget* ExplorerBarOf(const TBrelixPhpEditorForm& form) {
  return form.findChild<QDockWidget*>("ExplorerBar");
}

// The splitter a user drags starts at the first pixel beside the bar, in the dock that holds it. The bar hears
// of no move of the dock or the window around it; it is painted after each, and the window is watched for its
// own moves.
class TExplorerBarLog : public QObject {
public:
  explicit TExplorerBarLog(QDockWidget* bar) : QObject(bar), Bar(bar) {}

private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (!Bar->isHidden() && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Paint)) {
      const QPoint edge = Bar->mapToGlobal(QPoint(Bar->width(), Bar->height() / 2));
      const QString line =
          QString("explorer bar: %1 px wide, edge at %2,%3").arg(Bar->width()).arg(edge.x()).arg(edge.y());
      if (line != Last) {
        Last = line;
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
      }
    }
    return QObject::eventFilter(watched, event);
  }

  QDockWidget* Bar;
  QString Last;
};

void PrintPreview(const QString& html) {
  std::printf("preview: %s\n", qPrintable(html.simplified()));
  std::fflush(stdout);
}

void LogDocuments(const char* when, const TBrelixPhpEditorForm& form) {
  if (!qEnvironmentVariableIsSet(TestLogVariable))
    return;
  const TTabSheet* sheet = form.GetActiveSheet();
  std::printf("%s: %s, %d documents\n", when, qPrintable(sheet ? sheet->Hint() : QString()), form.SheetCount());
  std::fflush(stdout);
}

} // namespace

void StartRunAndQuit(TBrelixPhpEditorForm& form) {
  const bool runAndQuit = qEnvironmentVariableIsSet(RunAndQuitVariable);
  if (!runAndQuit && !qEnvironmentVariableIsSet(TestLogVariable))
    return;
  const QString wanted = qEnvironmentVariable(RunAndQuitVariable);
  QPointer<TBrelixPhpEditorForm> window(&form);
  form.PreviewPane()->OnPageComplete = [window, wanted, runAndQuit](const QUrl& url) {
    WithServedPage(window, url, [window, wanted, runAndQuit](const QString& html) {
      if (!runAndQuit) {
        PrintPreview(html);
        return;
      }
      if (!html.contains(wanted))
        return;
      PrintPreview(html);
      // Closing from inside the browser's answer would free the browser under it.
      QTimer::singleShot(0, window, [window] {
        if (window)
          window->close();
      });
    });
  };
  if (!runAndQuit)
    return;
  QTimer::singleShot(0, &form, [window] {
    if (window && window->Hooks.RunClick)
      window->Hooks.RunClick();
  });
}

void LogStarted(const TBrelixPhpEditorForm& form) {
  LogDocuments("started", form);
}

void LogHandOver(const TBrelixPhpEditorForm& form) {
  LogDocuments("handed over", form);
}

void WatchExplorerBar(TBrelixPhpEditorForm& form) {
  QDockWidget* bar = ExplorerBarOf(form);
  if (!qEnvironmentVariableIsSet(TestLogVariable) || !bar)
    return;
  auto* log = new TExplorerBarLog(bar);
  bar->installEventFilter(log);
  form.installEventFilter(log);
}

void LogClosing(const TBrelixPhpEditorForm& form) {
  const QDockWidget* bar = ExplorerBarOf(form);
  if (!qEnvironmentVariableIsSet(TestLogVariable) || !bar)
    return;
  std::printf("closing: explorer bar %d px wide\n", bar->width());
  std::fflush(stdout);
}
