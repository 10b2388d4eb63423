// The replace dialog's extra controls and their settings.
#include "editor/dialogs/EasyReplDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/popups/EasyBox.h"
#include "editor/dialogs/EasyEditorDialogs.h"
#include "text/search/EasySearchSettings.h"

// The base constructor has put the find label and box at layout indexes 0 and 1, so inserting at 2
// and 3 places the replacement label and box after them and before the option groups.
TFrmReplDlg::TFrmReplDlg(QWidget* owner) : TFrmFindDlg(owner) {
  setObjectName("FrmReplDlg");
  setWindowTitle("Replace With");
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  lbReplaceWith = new QLabel("&Replace with:", this);
  cbReplaceWith = new TEasyHistoryEditor(this);
  cbReplaceWith->setObjectName("cbReplaceWith");
  lbReplaceWith->setBuddy(cbReplaceWith);
  layout->insertWidget(2, lbReplaceWith);
  layout->insertWidget(3, cbReplaceWith);
  chbPromptOnReplace = new QCheckBox("&Prompt on replace", gbOptions);
  chbPromptOnReplace->setObjectName("chbPromptOnReplace");
  gbOptions->layout()->addWidget(chbPromptOnReplace);

  btReplaceAll = new QPushButton("Replace &All", plButtons);
  btReplaceAll->setObjectName("btReplaceAll");
  btReplaceAll->setAutoDefault(false);
  // Index 2 of the button row comes after the stretch and OK, so Replace All sits between OK and
  // Cancel.
  static_cast<QBoxLayout*>(plButtons->layout())->insertWidget(2, btReplaceAll);
  // The flag is set before Confirm, whose SaveControls call stores it as ReplaceAll; closing
  // through OK leaves it false.
  connect(btReplaceAll, &QPushButton::clicked, this, [this] {
    FReplaceAllPressed = true;
    Confirm(EasyModalResultAll);
  });
  setTabOrder(cbTextToFind, cbReplaceWith);
  setTabOrder(btOK, btReplaceAll);
  setTabOrder(btReplaceAll, btCancel);
  setTabOrder(btCancel, btHelp);
  resize(374, 268);
}

void TFrmReplDlg::FormCreate() {
  TFrmFindDlg::FormCreate();
  // This runs after the base FormCreate, which has already given the find box its file name; the
  // replacement box reuses that name.
  cbReplaceWith->SetFileName(cbTextToFind->FileName());
  cbReplaceWith->LoadHistory();
}

void TFrmReplDlg::LoadControls() {
  TFrmFindDlg::LoadControls();
  const TEasySearchSettings& settings = GetSearchSettings();
  cbReplaceWith->setCurrentText(QString::fromStdU16String(settings.ReplaceWith));
  chbPromptOnReplace->setChecked(settings.PromptOnReplace);
}

void TFrmReplDlg::SaveControls() {
  TFrmFindDlg::SaveControls();
  TEasySearchSettings& settings = GetSearchSettings();
  cbReplaceWith->AddToHistory();
  settings.ReplaceWith = cbReplaceWith->currentText().toStdU16String();
  settings.PromptOnReplace = chbPromptOnReplace->isChecked();
  settings.ReplaceAll = FReplaceAllPressed;
}

QDialog* CreateReplaceDialog(QWidget* owner) {
  auto* form = new TFrmReplDlg(owner);
  form->FormCreate();
  return form;
}

TEasyDialogFactory& ReplaceDialogClass() {
  // The factory is made once, on first call, and returned by reference, so every caller shares the
  // same factory object.
  static TEasyDialogFactory factory = CreateReplaceDialog;
  return factory;
}
