// The find dialog: the search text with its history and the options of the global search settings.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "editor/dialogs/EasyDialogForm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class TEasyHistoryEditor;

class TFrmFindDlg : public QDialog {
public:
  explicit TFrmFindDlg(QWidget* owner = nullptr);
  ~TFrmFindDlg() override;

  // Loads the controls, restores the position; the factory calls it once the whole form is built.
  virtual void FormCreate();

  TEasyHistoryEditor* cbTextToFind = nullptr;
  QCheckBox* cbCaseSensitive = nullptr;
  QCheckBox* cbWholeWord = nullptr;
  QCheckBox* cbRegularExpr = nullptr;
  QRadioButton* rbForward = nullptr;
  QRadioButton* rbBackward = nullptr;
  QRadioButton* rbScopeGlobal = nullptr;
  QRadioButton* rbScopeSelected = nullptr;
  QRadioButton* rbOriginCursor = nullptr;
  QRadioButton* rbOriginEntire = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btCancel = nullptr;
  QPushButton* btHelp = nullptr;

protected:
  virtual std::string PositionName() const { return "SearchDlg"; }
  virtual void LoadControls();
  virtual void SaveControls();
  // Stores the controls and closes with Result.
  void Confirm(int result);

  QLabel* lbTextToFind = nullptr;
  QGroupBox* gbOptions = nullptr;
  QGroupBox* gbDirection = nullptr;
  QGroupBox* rgScope = nullptr;
  QGroupBox* rgOrigin = nullptr;
  QWidget* plButtons = nullptr;

private:
  TEasyWidgetDialogForm FPlacementForm{*this};
  std::unique_ptr<TEasyDialogSettings> FPlacement;
};

// Makes the built-in find dialog.
QDialog* CreateFindDialog(QWidget* owner);
