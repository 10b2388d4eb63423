// Runs the active document, waits for the preview to show the wanted text, then closes the window.
#include "shell/RunAndQuit.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cstdio>

#include "shell/BrelixPhpEditorForm.h"
#include "shell/PreviewBrowser.h"
#include "shell/PreviewPane.h"

void StartRunAndQuit(TBrelixPhpEditorForm& form) {
  if (!qEnvironmentVariableIsSet(RunAndQuitVariable))
    return;
  const QString wanted = qEnvironmentVariable(RunAndQuitVariable);
  QPointer<TBrelixPhpEditorForm> window(&form);
  form.PreviewPane()->OnPageComplete = [window, wanted](const QUrl& url) {
    if (!window || url.scheme() != QLatin1String("http") || !window->PreviewBrowser())
      return;
    window->PreviewBrowser()->PageSource([window, wanted](const QString& html) {
      if (!window || !html.contains(wanted))
        return;
      std::printf("preview: %s\n", qPrintable(html.simplified()));
      std::fflush(stdout);
      // Closing from inside the browser's answer would free the browser under it.
      QTimer::singleShot(0, window, [window] {
        if (window)
          window->close();
      });
    });
  };
  QTimer::singleShot(0, &form, [window] {
    if (window && window->Hooks.RunClick)
      window->Hooks.RunClick();
  });
}
