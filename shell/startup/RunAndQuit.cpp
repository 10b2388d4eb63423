// Scripted checks of the real program: run and quit, and the preview's pages on standard output.
#include "shell/startup/RunAndQuit.h"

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

void PrintPreview(const QString& html) {
  std::printf("preview: %s\n", qPrintable(html.simplified()));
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

void LogHandOver(const TBrelixPhpEditorForm& form) {
  if (!qEnvironmentVariableIsSet(TestLogVariable))
    return;
  const TTabSheet* sheet = form.GetActiveSheet();
  std::printf("handed over: %s, %d documents\n", qPrintable(sheet ? sheet->Hint() : QString()), form.SheetCount());
  std::fflush(stdout);
}
