// The main window's life: the start-up steps once it is built, the close question, what closing leaves
// clean, and the order in which its background work is stopped.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>

#include "ftp/windows/FtpOpenSave.h"
#include "platform/core/Paths.h"
#include "shell/explorers/CodeExplorer.h"
#include "shell/startup/CrashPolicy.h"
#include "shell/startup/FirstStart.h"
#include "shell/help/FunctionHelp.h"
#include "shell/documents/PreviewBrowser.h"

namespace {

constexpr const char* ClosingSuffix = " - Closing...";

// Lets queued work run for a while, as a wait that keeps the window answering.
void PumpEvents(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

} // namespace

void TBrelixPhpEditorForm::FormCreate() {
  AppClosing = false;
  // A damaged or unreadable edition file only leaves the reminder at its default.
  bool updatesCheckEnabled = true;
  try {
    updatesCheckEnabled = ReadUpdatesCheckEnabled(ProgramDir() + "Distrib.ini");
  } catch (const std::exception&) {
  }
  // Before the projects pane first reads it.
  CopyProjectsIniOnFirstStart(ProgramDir(), GetAppDataDir());
  if (updatesCheckEnabled)
    ApplyUpdateReminderAtStart(true);
  WireFunctionHelp();
  FFunctionHelp->LoadFunctionHints();

  FormStorageRestorePlacement();
  ProjectsDockablePanelVisibleChanged(!FProjectsDockablePanel->isHidden());

  // A window started from a terminal or a file manager comes up behind it on some desktops.
  QTimer::singleShot(1, this, [this] {
    if (isMinimized())
      showNormal();
    raise();
    activateWindow();
  });
}

void TBrelixPhpEditorForm::WireFunctionHelp() {
  FFunctionHelp = new TFunctionHelp(*this);
  const auto wire = [this](const char* name, auto handler) {
    QAction* item = Item(name);
    FNotAvailable.remove(item);
    item->setEnabled(true);
    item->setToolTip({});
    item->setStatusTip({});
    connect(item, &QAction::triggered, FFunctionHelp, handler);
  };
  wire("TBHelpItem", [this] { FFunctionHelp->TBEditorHelpClick(); });
  wire("TBPhpHelp", [this] { FFunctionHelp->TBPHPHelpClick(); });
  wire("TBPhpHelpKeyword", [this] { FFunctionHelp->TBKeywordHelpClick(); });
  wire("TBPhpHelpPath", [this] { FFunctionHelp->TBPHPHelpPathClick(); });
  wire("TBInsertFunction", [this] { FFunctionHelp->TBInsertFunctionClick(); });
  connect(findChild<QMenu*>("TBHelp"), &QMenu::aboutToShow, FFunctionHelp,
          [this] { FFunctionHelp->TBHelpPopup(Item("TBPhpHelpKeyword")); });
}

bool TBrelixPhpEditorForm::FormCloseQuery() {
  if (Hooks.HideHint)
    Hooks.HideHint();
  // Leaving the Run page stops the server and the page.
  ChangePagesToEdit();
  QApplication::processEvents();
  if (FPreview) {
    FPreview->Stop();
    PumpEvents(100);
  }
  return CloseAllSheets(true);
}

void TBrelixPhpEditorForm::FormClose() {
  FClosed = true;
  setWindowTitle(windowTitle() + ClosingSuffix);
  // From here a later start no longer hands its files to this window but starts on its own.
  if (OnClosing)
    OnClosing();
  AppClosing = true;
  FCodeExplorer->InspectorTimer().stop();
  // The state is taken while the window still shows it: hidden, every bar would count as hidden.
  try {
    FormStorageSavePlacement();
  } catch (const std::exception& error) {
    qWarning("The window state was not stored: %s", error.what());
  }
  hide();
  // Upload copies are kept a few days in case an upload went wrong unnoticed.
  DeleteOldFtpCopies();
  // The temporary copy of the last run.
  EndRun();
}

// The closing pass asks for every modified document; a cancelled question or a failed save keeps the
// window and its remaining documents.
void TBrelixPhpEditorForm::closeEvent(QCloseEvent* event) {
  if (FClosed) {
    QMainWindow::closeEvent(event);
    return;
  }
  // A close asked for while the question runs (a second click, the session ending) waits for its answer.
  if (FCloseQueryRunning) {
    event->ignore();
    return;
  }
  FCloseQueryRunning = true;
  const bool canClose = FormCloseQuery();
  FCloseQueryRunning = false;
  if (!canClose) {
    event->ignore();
    return;
  }
  FormClose();
  QMainWindow::closeEvent(event);
}
