// The go-to-line dialog: the line number with its history.
#pragma once

#include <QDialog>

#include <memory>

#include "editor/dialogs/EasyDialogForm.h"

class QLabel;
class QPushButton;
class QWidget;
class TEasyHistoryEditor;

class TFrmGoToDlg : public QDialog {
public:
  explicit TFrmGoToDlg(QWidget* owner = nullptr);
  ~TFrmGoToDlg() override;

  void FormCreate();

  TEasyHistoryEditor* cbNewLineNumber = nullptr;
  QPushButton* btOk = nullptr;
  QPushButton* btCancel = nullptr;
  QPushButton* btHelp = nullptr;

protected:
  virtual void LoadControls();
  // A text that is no number is reported and leaves the stored number as it was.
  virtual void SaveControls();

private:
  QLabel* lbEnterNewLineNamber = nullptr;
  TEasyWidgetDialogForm FPlacementForm{*this};
  std::unique_ptr<TEasyDialogSettings> FPlacement;
};

// Makes the built-in go-to dialog.
QDialog* CreateGotoDialog(QWidget* owner);
