// The main window's side of the FTP transfer window.
#include "shell/documents/FtpTransferHook.h"

#include <stdexcept>

#include "ftp/windows/FtpOpenSave.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/documents/DocumentFiles.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/documents/SheetParts.h"
#include "shell/documents/SheetRules.h"

namespace {

// Documents from an FTP server have no local file: Save sends them back through their name.
void NameSheet(TBrelixPhpEditorForm& form, TTabSheet& sheet, TCustomEasyEdit& editor, const QString& caption,
               const QString& documentName) {
  // The editor's file name is cleared, so the sheet is not tied to the local copy it was just
  // loaded from.
  editor.EditSource().SetFileName(std::string());
  sheet.SetCaption(caption);
  sheet.SetHint(documentName);
  form.TBMRUList().Add(documentName);
  // The form's page-change handler runs as it would on a tab switch, now that the sheet has its
  // new caption and hint.
  form.FilesPageControlChange(nullptr);
}

} // namespace

void TFtpSheetTarget::OpenDownloaded(const QString& fileName, const QString& caption, const QString& documentName) {
  TTabSheet* sheet = FForm.GetActiveSheet();
  // With no active sheet there is no editor, and a new sheet is made below.
  TCustomEasyEdit* editor = sheet ? FForm.GetSheetEditor(sheet->PageIndex()) : nullptr;
  // The active sheet is reused only when CanReuseSheetForOpen accepts its modified flag, file name
  // and hint; otherwise the download opens in a new sheet.
  if (!editor || !CanReuseSheetForOpen(1, editor->Modified(), editor->EditSource().FileName(), sheet->Hint())) {
    sheet = FForm.NewSheet();
    editor = FForm.GetSheetEditor(sheet->PageIndex());
  }
  if (!editor) throw std::runtime_error("No sheet could be made for the file.");
  editor->EditSource().LoadFromFile(LocalFileName(fileName));
  NameSheet(FForm, *sheet, *editor, caption, documentName);
  // The note goes to the status bar only when OpenedFileNote returns text for this document and
  // its lines.
  const QString note = OpenedFileNote(documentName, editor->Lines());
  if (!note.isEmpty())
    FForm.StatusBar()->showMessage(note); // until another sheet is shown
}

void TFtpSheetTarget::WriteDocument(int sheetIndex, const QString& fileName) {
  TCustomEasyEdit* editor = FForm.GetSheetEditor(sheetIndex);
  // The sheet index may no longer name an open editor by the time the upload runs, and then this
  // throws.
  if (!editor) throw std::runtime_error("The document to upload is no longer open.");
  // The line store alone: the document is saved only once the server has it.
  editor->EditSource().Lines().SaveToFile(LocalFileName(fileName));
}

void TFtpSheetTarget::MarkUploaded(int sheetIndex, const QString& caption, const QString& documentName) {
  TCustomEasyEdit* editor = FForm.GetSheetEditor(sheetIndex);
  TTabSheet* sheet = editor ? FForm.SheetOfEditor(editor) : nullptr;
  // Unlike WriteDocument, a sheet closed meanwhile is skipped without an error.
  if (!sheet) return;
  // The document is marked saved here, after the upload, and not when its lines were written out.
  editor->EditSource().MarkSaved();
  NameSheet(FForm, *sheet, *editor, caption, documentName);
}

void InstallFtpTransferHook(TBrelixPhpEditorForm& form, TFtpSecretStore* secrets) {
  // The hooks hold the form by reference and the secret store by pointer, so both must outlive
  // every call.
  form.Hooks.FtpTransfer = [&form, secrets](const QString& mode, const QString& entry, qint64 remoteSize) {
    // Each call builds a fresh target and window and runs the window modally, with the one entry
    // and the remote size it was given.
    TFtpSheetTarget target(form);
    TFTPAutoForm window(target, &form, secrets);
    window.Mode = mode;
    window.Entries << entry;
    window.RemoteSize = remoteSize;
    window.exec();
  };
  form.Hooks.OpenFromFtp = [&form, secrets](qint64& remoteSize) { return OpenFromFtp(&form, &remoteSize, secrets); };
  form.Hooks.UploadToFtp = [&form, secrets](const QString& localFile, const QString& fileName) {
    return UploadToFtp(localFile, fileName, &form, secrets);
  };
}
