// The find dialog's controls and how they load from and store into the global search settings.
#include "editor/dialogs/EasySearchDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/popups/EasyBox.h"
#include "editor/dialogs/EasyEditorDialogs.h"
#include "platform/core/Paths.h"
#include "text/search/EasySearchSettings.h"

namespace {

// Both buttons have the group as their parent, so Qt makes them exclusive with each other. Neither
// is checked here; LoadControls checks one. The created buttons are handed back through the
// reference parameters.
QGroupBox* RadioGroup(const QString& title, QRadioButton*& first, const QString& firstText, QRadioButton*& second,
                      const QString& secondText, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(group);
  first = new QRadioButton(firstText, group);
  second = new QRadioButton(secondText, group);
  layout->addWidget(first);
  layout->addWidget(second);
  return group;
}

} // namespace

// The layout's items end up in this order: label 0, text box 1, options and direction row 2, scope
// and origin row 3, button row 4. The replace dialog inserts its own controls by these indexes.
TFrmFindDlg::TFrmFindDlg(QWidget* owner) : QDialog(owner) {
  setObjectName("FrmFindDlg");
  setWindowTitle("Find Text");
  setSizeGripEnabled(false);
  auto* layout = new QVBoxLayout(this);

  lbTextToFind = new QLabel("&Text to Find", this);
  cbTextToFind = new TEasyHistoryEditor(this);
  cbTextToFind->setObjectName("cbTextToFind");
  lbTextToFind->setBuddy(cbTextToFind);
  layout->addWidget(lbTextToFind);
  layout->addWidget(cbTextToFind);

  auto* groups = new QHBoxLayout;
  gbOptions = new QGroupBox("Options:", this);
  gbOptions->setObjectName("gbOptions");
  auto* options = new QVBoxLayout(gbOptions);
  cbCaseSensitive = new QCheckBox("&Case sensitive", gbOptions);
  cbWholeWord = new QCheckBox("&Whole words only", gbOptions);
  cbRegularExpr = new QCheckBox("Regular e&xpressions", gbOptions);
  cbCaseSensitive->setObjectName("cbCaseSensitive");
  cbWholeWord->setObjectName("cbWholeWord");
  cbRegularExpr->setObjectName("cbRegularExpr");
  for (QCheckBox* box : {cbCaseSensitive, cbWholeWord, cbRegularExpr})
    options->addWidget(box);
  gbDirection = RadioGroup("Direction:", rbForward, "Forward", rbBackward, "Backward", this);
  gbDirection->setObjectName("gbDirection");
  groups->addWidget(gbOptions);
  groups->addWidget(gbDirection);
  layout->addLayout(groups);

  auto* scopes = new QHBoxLayout;
  rgScope = RadioGroup("Scope:", rbScopeGlobal, "&Global", rbScopeSelected, "&Selected text", this);
  rgScope->setObjectName("rgScope");
  rgOrigin = RadioGroup("Origin:", rbOriginCursor, "&From cursor", rbOriginEntire, "&Entire scope", this);
  rgOrigin->setObjectName("rgOrigin");
  scopes->addWidget(rgScope);
  scopes->addWidget(rgOrigin);
  layout->addLayout(scopes);

  plButtons = new QWidget(this);
  plButtons->setObjectName("plButtons");
  plButtons->setFixedHeight(41);
  auto* buttons = new QHBoxLayout(plButtons);
  buttons->addStretch();
  btOK = new QPushButton("OK", plButtons);
  btOK->setObjectName("btOK");
  btOK->setDefault(true);
  btCancel = new QPushButton("Cancel", plButtons);
  btCancel->setObjectName("btCancel");
  btHelp = new QPushButton("&Help", plButtons);
  btHelp->setObjectName("btHelp");
  // Auto-default is off on every button, so only OK, the default, answers Enter, and giving focus
  // to Cancel or Help does not make that button the default.
  for (QPushButton* button : {btOK, btCancel, btHelp}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  btOK->setDefault(true);
  layout->addWidget(plButtons);
  // OK stores the history and the settings through Confirm; Cancel rejects without storing
  // anything.
  connect(btOK, &QPushButton::clicked, this, [this] { Confirm(QDialog::Accepted); });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(373, 236);
}

TFrmFindDlg::~TFrmFindDlg() = default;

void TFrmFindDlg::FormCreate() {
  // The history is kept in the registry; the file name only names it as the dialogs always did.
  cbTextToFind->SetFileName(QString::fromStdString(GetTempFolder() + "dialogs.ini"));
  cbTextToFind->LoadHistory();
  // FormCreate runs after construction, so these virtual calls reach a derived dialog's
  // LoadControls and PositionName. The placement is read under that name only after the controls
  // are loaded.
  LoadControls();
  FPlacement = std::make_unique<TEasyDialogSettings>(FPlacementForm, PositionName());
}

void TFrmFindDlg::LoadControls() {
  // Each radio pair ends with exactly one button checked: any Direction but srBackward shows
  // Forward, any Scope but scGlobal shows Selected text, and any Origin but sgFromCursor shows
  // Entire scope.
  const TEasySearchSettings& settings = GetSearchSettings();
  cbTextToFind->setCurrentText(QString::fromStdU16String(settings.TextToFind));
  cbCaseSensitive->setChecked(settings.CaseSensitive);
  cbWholeWord->setChecked(settings.WholeWordsOnly);
  cbRegularExpr->setChecked(settings.RegularExpr);
  (settings.Direction == srBackward ? rbBackward : rbForward)->setChecked(true);
  (settings.Scope == scGlobal ? rbScopeGlobal : rbScopeSelected)->setChecked(true);
  (settings.Origin == sgFromCursor ? rbOriginCursor : rbOriginEntire)->setChecked(true);
}

void TFrmFindDlg::SaveControls() {
  TEasySearchSettings& settings = GetSearchSettings();
  settings.TextToFind = cbTextToFind->currentText().toStdU16String();
  settings.CaseSensitive = cbCaseSensitive->isChecked();
  settings.WholeWordsOnly = cbWholeWord->isChecked();
  settings.RegularExpr = cbRegularExpr->isChecked();
  // Each pair is read from its first button alone, so a pair whose first button is unchecked
  // stores the second value.
  settings.Direction = rbForward->isChecked() ? srForward : srBackward;
  settings.Scope = rbScopeGlobal->isChecked() ? scGlobal : scSelectedText;
  settings.Origin = rbOriginCursor->isChecked() ? sgFromCursor : sgEntireScope;
}

void TFrmFindDlg::Confirm(int result) {
  // The text goes into the history before the settings are stored, and done comes last, so both
  // are complete when the caller sees the result.
  cbTextToFind->AddToHistory();
  SaveControls();
  done(result);
}

QDialog* CreateFindDialog(QWidget* owner) {
  // FormCreate is called only once the object is fully constructed, which the virtual calls inside
  // it depend on.
  auto* form = new TFrmFindDlg(owner);
  form->FormCreate();
  return form;
}

TEasyDialogFactory& FindDialogClass() {
  // The factory is made once, on first call; every caller gets the same factory object by
  // reference.
  static TEasyDialogFactory factory = CreateFindDialog;
  return factory;
}
