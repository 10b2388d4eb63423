// The replace dialog: the find dialog with the replacement text, the prompt option and Replace All.
#pragma once

#include "editor/dialogs/EasySearchDlg.h"

class TFrmReplDlg : public TFrmFindDlg {
public:
  explicit TFrmReplDlg(QWidget* owner = nullptr);

  void FormCreate() override;

  TEasyHistoryEditor* cbReplaceWith = nullptr;
  QCheckBox* chbPromptOnReplace = nullptr;
  QPushButton* btReplaceAll = nullptr;

protected:
  std::string PositionName() const override { return "ReplaceDlg"; }
  void LoadControls() override;
  void SaveControls() override;

private:
  QLabel* lbReplaceWith = nullptr;
  bool FReplaceAllPressed = false;
};

// Makes the built-in replace dialog.
QDialog* CreateReplaceDialog(QWidget* owner);
