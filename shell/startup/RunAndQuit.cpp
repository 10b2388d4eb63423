// Scripted checks of the real program: run and quit, and the preview's pages on standard output.
#include "shell/startup/RunAndQuit.h"

#include <QDockWidget>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <functional>

#include "run/launch/RunOptionsForm.h"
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

// Prints the line that says where a widget is whenever it changes. The widget hears of no move of the windows
// around it; it is painted after each, and the window is watched for its own moves.
class TPlaceLog : public QObject {
public:
  TPlaceLog(QWidget* widget, QWidget* window, std::function<QString()> describe)
      : QObject(widget), Widget(widget), Describe(std::move(describe)) {
    widget->installEventFilter(this);
    window->installEventFilter(this);
  }

private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (!Widget->isHidden() && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Paint)) {
      const QString line = Describe();
      if (line != Last) {
        Last = line;
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
      }
    }
    return QObject::eventFilter(watched, event);
  }

  QWidget* Widget;
  std::function<QString()> Describe;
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

// The splitter a user drags starts at the first pixel beside the bar, in the dock that holds it.
void WatchExplorerBar(TBrelixPhpEditorForm& form) {
  QDockWidget* bar = ExplorerBarOf(form);
  if (!qEnvironmentVariableIsSet(TestLogVariable) || !bar)
    return;
  new TPlaceLog(bar, &form, [bar] {
    const QPoint edge = bar->mapToGlobal(QPoint(bar->width(), bar->height() / 2));
    return QString("explorer bar: %1 px wide, edge at %2,%3").arg(bar->width()).arg(edge.x()).arg(edge.y());
  });
}

void WatchRunOptions(TRunParamsForm& dialog) {
  if (!qEnvironmentVariableIsSet(TestLogVariable))
    return;
  QPushButton* run = dialog.BtnRun;
  new TPlaceLog(run, &dialog, [run] {
    const QPoint middle = run->mapToGlobal(run->rect().center());
    return QString("run options: Run button at %1,%2").arg(middle.x()).arg(middle.y());
  });
}

void LogClosing(const TBrelixPhpEditorForm& form) {
  const QDockWidget* bar = ExplorerBarOf(form);
  if (!qEnvironmentVariableIsSet(TestLogVariable) || !bar)
    return;
  std::printf("closing: explorer bar %d px wide\n", bar->width());
  std::fflush(stdout);
}
