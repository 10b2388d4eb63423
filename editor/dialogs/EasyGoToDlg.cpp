// The go-to-line dialog and its number.
#include "editor/dialogs/EasyGoToDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/popups/EasyBox.h"
#include "editor/dialogs/EasyEditorDialogs.h"
#include "platform/core/Paths.h"
#include "platform/qt/Seams.h"
#include "text/search/EasySearchSettings.h"

// Only builds the widgets; FormCreate must run afterwards to load the history, the stored number
// and the placement, and CreateGotoDialog does both steps.
TFrmGoToDlg::TFrmGoToDlg(QWidget* owner) : QDialog(owner) {
  setObjectName("FrmGoToDlg");
  setWindowTitle("Goto Line");
  auto* layout = new QVBoxLayout(this);
  lbEnterNewLineNamber = new QLabel("&Enter new line number:", this);
  cbNewLineNumber = new TEasyHistoryEditor(this);
  cbNewLineNumber->setObjectName("cbNewLineNumber");
  lbEnterNewLineNamber->setBuddy(cbNewLineNumber);
  layout->addWidget(lbEnterNewLineNamber);
  layout->addWidget(cbNewLineNumber);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btOk = new QPushButton("OK", this);
  btOk->setObjectName("btOk");
  btCancel = new QPushButton("Cancel", this);
  btCancel->setObjectName("btCancel");
  btHelp = new QPushButton("&Help", this);
  btHelp->setObjectName("btHelp");
  // Auto-default is off on every button, so Enter triggers only OK, the one default button.
  for (QPushButton* button : {btOk, btCancel, btHelp}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  btOk->setDefault(true);
  layout->addLayout(buttons);
  // On OK, the entered text joins the history first, then the number is written to the shared
  // search settings, and then the dialog closes as accepted.
  connect(btOk, &QPushButton::clicked, this, [this] {
    cbNewLineNumber->AddToHistory();
    SaveControls();
    accept();
  });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(245, 78);
}

TFrmGoToDlg::~TFrmGoToDlg() = default;

// The history file is dialogs.ini in the temp folder. The history loads before LoadControls, so
// the field then shows the stored number. The placement settings are created last, under the name
// GotoLineDlg.
void TFrmGoToDlg::FormCreate() {
  cbNewLineNumber->SetFileName(QString::fromStdString(GetTempFolder() + "dialogs.ini"));
  cbNewLineNumber->LoadHistory();
  LoadControls();
  FPlacement = std::make_unique<TEasyDialogSettings>(FPlacementForm, "GotoLineDlg");
}

void TFrmGoToDlg::LoadControls() {
  cbNewLineNumber->setCurrentText(QString::number(GetSearchSettings().GotoLineNumber));
}

// The text is trimmed first, so " 42 " stores 42. Text that is not an integer shows an error box
// and leaves GotoLineNumber unchanged.
void TFrmGoToDlg::SaveControls() {
  const QString text = cbNewLineNumber->currentText().trimmed();
  bool ok = false;
  const int number = text.toInt(&ok);
  if (!ok) {
    ShowMessageBox(this, QStringLiteral("'%1' is not a valid integer value").arg(text), QStringLiteral("Error"),
                   MB_OK | MB_ICONERROR);
    return;
  }
  GetSearchSettings().GotoLineNumber = number;
}

// The owner may be null; FormCreate runs before the form is returned, so callers get a dialog that
// is ready to show.
QDialog* CreateGotoDialog(QWidget* owner) {
  auto* form = new TFrmGoToDlg(owner);
  form->FormCreate();
  return form;
}

// The static factory starts as CreateGotoDialog and is returned by reference, so assigning to it
// replaces the dialog that every later call makes.
TEasyDialogFactory& GotoDialogClass() {
  static TEasyDialogFactory factory = CreateGotoDialog;
  return factory;
}
