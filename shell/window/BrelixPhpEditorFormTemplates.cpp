// The main window's new-file templates and the two template dialogs.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

#include "editor/control/EasyEditWidget.h"
#include "platform/core/Paths.h"
#include "platform/qt/Seams.h"
#include "shell/templates/CodeTemplateForm.h"
#include "shell/documents/DocumentFiles.h"
#include "shell/templates/FileTemplates.h"
#include "shell/templates/FilesTemplatesForm.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/startup/ProgramStart.h"
#include "text/lines/EasyStrings.h"

namespace {

constexpr const char* CodeTemplatesFile = "code2.dat";

} // namespace

void TBrelixPhpEditorForm::AddNewFileItems(QMenu* fileMenu) {
  auto* newFiles = fileMenu->addMenu("New");
  newFiles->setObjectName("TBNewFiles");
  const auto add = [&](const char* name, const char* caption, void (TBrelixPhpEditorForm::*handler)()) {
    QAction* item = NewItem(name, caption);
    newFiles->addAction(item);
    connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  add("TBPHPHTML", "PHP in HTML", &TBrelixPhpEditorForm::TBPHPHTMLClick);
  add("TBNewPHP", "PHP", &TBrelixPhpEditorForm::TBNewPHPClick);
  add("TBNewHTML", "HTML", &TBrelixPhpEditorForm::TBNewHTMLClick);
  add("TBNewPlainText", "Plain Text", &TBrelixPhpEditorForm::TBPlainTextClick);
  add("TBXML", "XML", &TBrelixPhpEditorForm::TBXMLClick);
  newFiles->addSeparator();
  add("TBEditFileTemplates", "Edit File Templates...", &TBrelixPhpEditorForm::TBEditFileTemClick);
  // The New button's menu brings the Edit page forward as it opens.
  connect(newFiles, &QMenu::aboutToShow, this, [this] { ChangePagesToEdit(); });
  QAction* newPage = NewItem("TBNewPHPm", "New \"PHP in HTML\" Page", QKeySequence(Qt::CTRL | Qt::Key_N));
  fileMenu->addAction(newPage);
  connect(newPage, &QAction::triggered, this, [this] { TBPHPHTMLClick(); });
}

TTabSheet* TBrelixPhpEditorForm::NewFromTemplate(const WideString& builtIn, int line, int kind, int column) {
  TTemplateText text{builtIn, {column, line}};
  const std::string fileName = GetDataFilePath(FileTemplate(kind).FileName);
  if (QFileInfo(QString::fromStdString(fileName)).isFile()) {
    try {
      text = ReadFileTemplate(fileName);
    } catch (const std::exception& error) {
      // The document starts from the built-in text instead.
      ShowMessageBox(this, OpenErrorText(QString::fromStdString(fileName), QString::fromUtf8(error.what())),
                     QString::fromUtf8(AppTitle), MB_OK | MB_ICONERROR);
    }
  }
  TTabSheet* sheet = NewSheet();
  TCustomEasyEdit* editor = GetSheetEditor(sheet->PageIndex());
  if (!editor)
    return sheet;
  // Straight into the document's lines: a copy on the way would cost a line store more.
  editor->Lines().SetTextStr(text.Text);
  text.Text = WideString();
  TCustomEasyEditSource& source = editor->EditSource();
  TPoint caret = text.Caret;
  // The mark counts characters; with tabs kept in the text the caret needs their columns.
  if (source.KeepsTabs() && caret.Y < source.Lines().GetCount())
    caret.X = source.TabStops().CharPosToColumn(source.Lines().GetRaw(caret.Y), caret.X);
  FocusSheetEditor(sheet);
  editor->SetCaretPos(caret);
  source.ClearUndo();
  source.ClearRedo();
  source.SetModified(false);
  // Until the new sheet has its size any caret below the first line looks out of view and scrolls the text;
  // once it has, the text starts at the top unless the caret lies further down.
  if (TEasyEditWidget* widget = SheetEditorWidget(sheet))
    QTimer::singleShot(0, widget, [widget] {
      widget->Editor().SetTopLine(0);
      widget->Editor().SetLeftCol(0);
      widget->Editor().MakeCaretVisible();
    });
  return sheet;
}

TTabSheet* TBrelixPhpEditorForm::NewFromFileTemplate(int kind) {
  const TFileTemplate& file = FileTemplate(kind);
  return NewFromTemplate(file.BuiltInText, file.BuiltInCaret.Y, kind, file.BuiltInCaret.X);
}

void TBrelixPhpEditorForm::TBNewPHPClick() {
  NewFromFileTemplate(ftkPhp);
}

void TBrelixPhpEditorForm::TBNewHTMLClick() {
  NewFromFileTemplate(ftkHtml);
}

void TBrelixPhpEditorForm::TBPHPHTMLClick() {
  ChangePagesToEdit();
  NewFromFileTemplate(ftkPhpHtml);
}

void TBrelixPhpEditorForm::TBPlainTextClick() {
  NewFromFileTemplate(ftkPlainText);
}

void TBrelixPhpEditorForm::TBXMLClick() {
  NewFromFileTemplate(ftkXml);
}

void TBrelixPhpEditorForm::TBEditFileTemClick() {
  TFilesTemplatesForm dialog(this);
  dialog.exec();
}

void TBrelixPhpEditorForm::TBCodeTemplatesClick() {
  TCustomEasyEdit* editor = GetActiveEditor();
  if (SheetCount() == 0 || !editor)
    return;
  // The file may have changed since the editor read it; a file that cannot be read keeps what it has.
  LoadCodeTemplates(*editor);
  TCodeTemplateForm dialog(editor->CodeTemplates(), this);
  dialog.OnAccept = [this, editor](const TEasyCodeTemplates& templates) {
    const std::string fileName = GetAppDataFileName(CodeTemplatesFile);
    try {
      templates.SaveToFile(fileName);
    } catch (const std::exception& error) {
      ShowMessageBox(this, SaveErrorText(QString::fromStdString(fileName), QString::fromUtf8(error.what())),
                     QString::fromUtf8(AppTitle), MB_OK | MB_ICONERROR);
      return false;
    }
    editor->SetCodeTemplates(templates);
    for (int i = 0; i < SheetCount(); ++i) {
      if (TCustomEasyEdit* sheetEditor = GetSheetEditor(i)) {
        sheetEditor->CodeTemplates().Clear();
        LoadCodeTemplates(*sheetEditor);
      }
    }
    return true;
  };
  dialog.exec();
}

void TBrelixPhpEditorForm::TBInsertCodeTemplateClick() {
  TCustomEasyEdit* editor = EditableActiveEditor();
  if (!editor)
    return;
  ChangePagesToEdit();
  editor->ExecuteCommand(TEasyKeyHandler::ShowCodeTemplates, 0);
}
