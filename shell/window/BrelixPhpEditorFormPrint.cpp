// File > Print and File > Export Source Code to HTML for the active document.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QFileInfo>

#include <stdexcept>

#include "editor/control/EasyEditor.h"
#include "editor/print/EasyPrint.h"
#include "platform/core/FileUtils.h"
#include "platform/qt/Seams.h"
#include "shell/documents/DocumentFiles.h"
#include "shell/startup/ProgramStart.h"
#include "shell/window/ScreenCursor.h"

// Print does nothing when no sheet is open or the active sheet has no editor; a std::runtime_error
// from the print dialog is shown in an error box instead of leaving the handler.
void TBrelixPhpEditorForm::TBPrintClick() {
  TCustomEasyEdit* editor = GetActiveEditor();
  if (!GetActiveSheet() || !editor)
    return;
  try {
    ExecutePrintDialog(*editor, this);
  } catch (const std::runtime_error& error) {
    ShowMessageBox(this, QString::fromUtf8(error.what()), QString::fromUtf8(AppTitle), MB_OK | MB_ICONERROR);
  }
}

// Asks for an HTML file name, remembers its folder, and writes the active editor's text through
// the HTML exporter; any refusal or failure ends in a single save-error box.
void TBrelixPhpEditorForm::TBExportClick() {
  TCustomEasyEdit* editor = GetActiveEditor();
  if (!GetActiveSheet() || !editor)
    return;
  TFileDialogRequest request;
  request.Parent = this;
  request.Kind = TFileDialogKind::Save;
  request.Title = "Export To HTML";
  request.Filters = {{"HTML files (*.html; *.htm)", "*.html;*.htm"}, {"All files (*.*)", "*.*"}};
  request.DefaultSuffix = "html";
  request.InitialDir = FExportDialogInitialDir;
  // An hourglass left busy would stay over the dialog, so it is turned off while the dialog is up
  // and then restored as it was.
  const bool busy = ScreenCursorBusy();
  SetScreenCursor(false);
  const QStringList chosen = ExecuteFileDialog(request);
  SetScreenCursor(busy);
  // An empty list means the dialog was cancelled.
  if (chosen.isEmpty())
    return;
  const QFileInfo file(chosen.first());
  // The next export dialog opens here even if this export then fails.
  FExportDialogInitialDir = file.absolutePath();
  const std::string target = LocalFileName(file.absoluteFilePath());
  QString reason;
  // Replacing the file by a new one would get round its missing write permission.
  if (IsReadOnlyFile(target)) {
    reason = "The file is read-only.";
  } else {
    try {
      editor->ExportToFile(target, TEasyHtmlExporter::Create);
      // Success returns before the error box below.
      return;
    } catch (const std::runtime_error& error) {
      reason = QString::fromUtf8(error.what());
    }
  }
  ShowMessageBox(this, SaveErrorText(file.absoluteFilePath(), reason), QString::fromUtf8(AppTitle),
                 MB_OK | MB_ICONERROR);
}
