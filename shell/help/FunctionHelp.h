// The main window's function hints, its Insert Function list and its Help commands. Attached to the window,
// it fills the window's function-hint hooks and follows the focus of the sheets' editors.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QListWidget>

#include <functional>
#include <optional>

#include "platform/core/WideString.h"
#include "shell/help/HintWindow.h"
#include "shell/help/FunctionHints.h"

class QAction;
class QWidget;
class TBrelixPhpEditorForm;
class TCustomEasyEdit;

// The caret's top-left in the editor's client pixels.
QPoint CaretClientPoint(TCustomEasyEdit& editor);

class TFunctionHelp : public QObject {
  Q_OBJECT

public:
  explicit TFunctionHelp(TBrelixPhpEditorForm& form);
  ~TFunctionHelp() override;

  // Reads "phphints.dat" (the user's copy first) into the hints and the function list; when it is missing,
  // asks whether to fetch the program again and goes on without hints.
  void LoadFunctionHints();
  // The hints; none while the file is missing.
  const std::optional<TFunctionHints>& FunctionHints() const { return FFunctionHints; }
  QListWidget* FunctionsListBox() const { return FFunctionsListBox; }
  TDCHint& FHint() const { return *FHintComponent; }

  // Shows the hint of the function left of the "(" just before the active editor's caret.
  void ShowFunctionHint();
  void HideHint();
  // A character typed in a sheet's editor: ")" closes the hint.
  void HiddenEasyEditKeyPress(char16_t key);
  // A sheet's editor lost the focus.
  void HiddenEasyEditExit();

  // Edit > Insert Function: the function list below the caret, focused.
  void TBInsertFunctionClick();
  // Inserts the selected function and "(" at the caret and shows its hint; nothing without a selection.
  void FunctionsListBoxDblClick();
  // Enter (13) inserts, Escape (27) leaves the list.
  void FunctionsListBoxKeyDown(int key);
  // Hides the list and gives the focus back to the active editor.
  void FunctionsListBoxExit();
  void FunctionsListBoxClick();

  // Help > Brelix DIR Azarod Help.
  void TBEditorHelpClick();
  // Help > PHP Documentation: the manual, or the dialog that asks for it.
  void TBPHPHelpClick();
  // Help > PHP Documentation on the Current Keyword: the manual's page for the word at the caret.
  void TBKeywordHelpClick();
  // Help > PHP Help File Path...
  void TBPHPHelpPathClick();
  // Before the Help menu opens: the keyword item shows only when the manual can look words up.
  void TBHelpPopup(QAction* keywordHelp);

  // Inserts text at the caret over the selection; a replacement for the one the window's editing commands
  // offer.
  std::function<void(TCustomEasyEdit& editor, const WideString& text)> InsertText;
  // Shows the help-path dialog; tests replace it to skip the modal loop.
  std::function<void()> ShowHelpPathDialog;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void EditorFocusChanged(QWidget* old, QWidget* now);
  QWidget* ActiveEditorWidget() const;

  // The function name typed before the caret when the list opened, in display columns.
  struct TTypedName {
    int Line;
    int StartColumn;
    int EndColumn;
  };

  TBrelixPhpEditorForm& FForm;
  std::optional<TTypedName> FTypedName;
  std::optional<TFunctionHints> FFunctionHints;
  QPointer<QListWidget> FFunctionsListBox;
  QPointer<TDCHint> FHintComponent;
};
