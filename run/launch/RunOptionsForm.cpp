// The "Run Options" dialog.
#include "run/launch/RunOptionsForm.h"

#include "platform/core/LangStrings.h"
#include "platform/core/PlatformError.h"
#include "platform/qt/Seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The open dialog, when there is one. The free FindPhpInterpreter at the end asks it instead of
// the stored settings while this pointer is set.
TRunParamsForm* RunParamsForm = nullptr;

namespace {

// Colour values of the path test: green when the interpreter is there, red when not.
const QColor PathOkColor(0, 128, 0);
// Applied to the WindowText role of LabelFileInfo's palette by PHPFilePathChange.
const QColor PathErrorColor(255, 0, 0);

QString LangText(const char* identifier, const char* defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

// Lays out the edit and a new "..." button side by side without margins. The button comes back
// through the reference so the caller can connect it, and the row is returned for a form layout.
QWidget* WithBrowseButton(QLineEdit* edit, QToolButton*& button) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit);
  button = new QToolButton;
  button->setText(QStringLiteral("..."));
  layout->addWidget(button);
  return row;
}

// The chooser opens at the edit's current text. A cancelled chooser returns an empty string and
// leaves the edit as it was.
void ConnectFolderBrowse(QWidget* owner, QToolButton* button, QLineEdit* edit) {
  QObject::connect(button, &QToolButton::clicked, owner, [owner, edit] {
    const QString folder = QFileDialog::getExistingDirectory(owner, QString(), edit->text());
    if (!folder.isEmpty())
      edit->setText(folder);
  });
}

} // namespace

// The pages are built first because the connections below use the controls they create.
// searchPlaces is moved into FSearchPlaces, which FindPhpInterpreter searches when the path field
// names no file.
TRunParamsForm::TRunParamsForm(QWidget* parent, TPhpSearchPlaces searchPlaces)
    : QDialog(parent), FSearchPlaces(std::move(searchPlaces)) {
  setWindowTitle(QStringLiteral("Run Options"));
  PageControl = new QTabWidget;
  PageControl->addTab(CreateServerPage(), QStringLiteral("HTTP Server Options"));
  PageControl->addTab(CreateParametersPage(), QStringLiteral("Parameters"));

  SaveAllFilesCheckBox = new QCheckBox(QStringLiteral("Save all open files before running a script"));
  BtnRun = new QPushButton(QStringLiteral("Run"));
  // The box and the button each show on one page only; their places are kept on the other, so the dialog does
  // not change size.
  for (QWidget* pageBound : {static_cast<QWidget*>(SaveAllFilesCheckBox), static_cast<QWidget*>(BtnRun)}) {
    QSizePolicy policy = pageBound->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    pageBound->setSizePolicy(policy);
  }
  BtnOK = new QPushButton(QStringLiteral("OK"));
  // As the default button, OK answers Enter pressed in a line edit of the dialog.
  BtnOK->setDefault(true);
  BtnCancel = new QPushButton(QStringLiteral("Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SaveAllFilesCheckBox);
  buttons->addStretch();
  buttons->addWidget(BtnRun);
  buttons->addWidget(BtnOK);
  buttons->addWidget(BtnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl);
  layout->addLayout(buttons);

  connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
  connect(UseExCheckBox, &QCheckBox::toggled, this, [this] { UseExCheckBoxClick(); });
  // Only the Use button is connected. Both radio buttons sit in one group box and exclude each
  // other, so checking either one toggles this one.
  connect(UseRootDirRadioButton, &QRadioButton::toggled, this, [this] { UseRootDirRadioButtonClick(); });
  connect(PHPFilePath, &QLineEdit::textChanged, this, [this] { PHPFilePathChange(); });
  // Run and OK both save through BtnOKClick. Only the result given to done differs: mrYes for Run,
  // mrOk for OK.
  connect(BtnRun, &QPushButton::clicked, this, [this] { BtnOKClick(mrYes); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(mrOk); });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The filter lists the plain and versioned names; "All files" covers an interpreter with any
  // other name.
  connect(FPhpPathBrowse, &QToolButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), PHPFilePath->text(),
        QStringLiteral("php or php-cgi (php php[0-9]* php-cgi php-cgi[0-9]*);;All files (*)"));
    if (!file.isEmpty())
      PHPFilePath->setText(file);
  });
  ConnectFolderBrowse(this, FRootDirBrowse, HTTPRootDirEdit);
  ConnectFolderBrowse(this, FExternalRootDirBrowse, RootDirEx);

  // Order matters. The stored values are loaded first, then FindPhpInterpreter may replace the
  // path field with the interpreter it found, and only then is FConfirmed taken. A later done with
  // mrCancel therefore returns to the found path, not the stored one.
  LoadControls(ReadRunOptions());
  FindPhpInterpreter();
  FConfirmed = Options();
}

QWidget* TRunParamsForm::CreateServerPage() {
  // Editable, so any text can be typed beside the three preset ports; Options and BtnOKClick
  // normalise it.
  PortEdit = new QComboBox;
  PortEdit->setEditable(true);
  PortEdit->addItems({QStringLiteral("80"), QStringLiteral("8080"), QStringLiteral("8088")});
  PHPFilePath = new QLineEdit;
  LabelFileInfo = new QLabel;
  NoUseRootDirRadioButton = new QRadioButton(QStringLiteral("Use the script folder as Root Directory"));
  UseRootDirRadioButton = new QRadioButton(QStringLiteral("Always use the specified Root Directory"));
  HTTPRootDirEdit = new QLineEdit;
  UseExCheckBox =
      new QCheckBox(QStringLiteral("Use External HTTP server installed on this computer (Apache, IIS, etc.)"));
  HostNameEx = new QLineEdit;
  RootDirEx = new QLineEdit;

  FBuiltInGroup = new QGroupBox(QStringLiteral(" Built-in HTTP Server Options "));
  auto* builtIn = new QFormLayout(FBuiltInGroup);
  FPortLabel = new QLabel(QStringLiteral("HTTP Server Port:"));
  builtIn->addRow(FPortLabel, PortEdit);
  FPhpPathLabel = new QLabel(QStringLiteral("Path to php or php-cgi file:"));
  builtIn->addRow(FPhpPathLabel, WithBrowseButton(PHPFilePath, FPhpPathBrowse));
  builtIn->addRow(LabelFileInfo);
  builtIn->addRow(NoUseRootDirRadioButton);
  builtIn->addRow(UseRootDirRadioButton);
  FRootDirLabel = new QLabel(QStringLiteral("Root Directory:"));
  builtIn->addRow(FRootDirLabel, WithBrowseButton(HTTPRootDirEdit, FRootDirBrowse));

  FExternalGroup = new QGroupBox(QStringLiteral(" External HTTP Server Options "));
  auto* external = new QFormLayout(FExternalGroup);
  FHostNameLabel = new QLabel(QStringLiteral("Host name:"));
  external->addRow(FHostNameLabel, HostNameEx);
  FExternalRootDirLabel = new QLabel(QStringLiteral("Root Directory:"));
  external->addRow(FExternalRootDirLabel, WithBrowseButton(RootDirEx, FExternalRootDirBrowse));

  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(FBuiltInGroup);
  layout->addWidget(UseExCheckBox);
  layout->addWidget(FExternalGroup);
  layout->addStretch();
  return page;
}

QWidget* TRunParamsForm::CreateParametersPage() {
  InputParams = new QPlainTextEdit;
  GETRadioButton = new QRadioButton(QStringLiteral("GET"));
  POSTRadioButton = new QRadioButton(QStringLiteral("POST"));
  EnvironmentVars = new QPlainTextEdit;
  FEnvironmentVarsLabel = new QLabel(QStringLiteral("Additional Environment Variables:"));

  auto* method = new QHBoxLayout;
  method->addWidget(new QLabel(QStringLiteral("Request Method:")));
  method->addWidget(GETRadioButton);
  method->addWidget(POSTRadioButton);
  method->addStretch();

  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("Input Parameters List:")));
  layout->addWidget(InputParams);
  layout->addLayout(method);
  layout->addWidget(FEnvironmentVarsLabel);
  layout->addWidget(EnvironmentVars);
  return page;
}

// Used at construction, and again by done to put FConfirmed back.
void TRunParamsForm::LoadControls(const TRunOptions& options) {
  PHPFilePath->setText(options.PHPPath);
  InputParams->setPlainText(options.InputParams);
  GETRadioButton->setChecked(options.QueryMethodGet);
  POSTRadioButton->setChecked(!options.QueryMethodGet);
  EnvironmentVars->setPlainText(options.EnvironmentVars);
  // The port is normalised before it is shown, so a stored "abc" appears as 8088.
  PortEdit->setCurrentText(NormalizeHttpPort(options.HTTPPort));
  UseRootDirRadioButton->setChecked(options.UseRootDir);
  NoUseRootDirRadioButton->setChecked(!options.UseRootDir);
  HTTPRootDirEdit->setText(options.HTTPRootDir);
  UseExCheckBox->setChecked(options.UseExternalHTTP);
  HostNameEx->setText(options.ExternalHostName);
  RootDirEx->setText(options.ExternalHTTPRootDir);
  SaveAllFilesCheckBox->setChecked(options.SaveAllBeforeRunning);
  // qBound keeps the stored index inside the tabs: 5 with two tabs shows tab 1, and -1 shows tab
  // 0.
  PageControl->setCurrentIndex(qBound(0, options.ActivePageIndex, PageControl->count() - 1));
  // The reactions run even when a setter changed nothing.
  PHPFilePathChange();
  UseExCheckBoxClick();
  PageControlChange();
}

// Reads the controls back into a TRunOptions. The port is normalised; the other texts are taken as
// shown, untrimmed.
TRunOptions TRunParamsForm::Options() const {
  TRunOptions options;
  options.PHPPath = PHPFilePath->text();
  options.InputParams = InputParams->toPlainText();
  options.QueryMethodGet = GETRadioButton->isChecked();
  options.EnvironmentVars = EnvironmentVars->toPlainText();
  options.HTTPPort = NormalizeHttpPort(PortEdit->currentText());
  options.UseRootDir = UseRootDirRadioButton->isChecked();
  options.HTTPRootDir = HTTPRootDirEdit->text();
  options.UseExternalHTTP = UseExCheckBox->isChecked();
  options.ExternalHostName = HostNameEx->text();
  options.ExternalHTTPRootDir = RootDirEx->text();
  options.SaveAllBeforeRunning = SaveAllFilesCheckBox->isChecked();
  options.ActivePageIndex = PageControl->currentIndex();
  return options;
}

QString TRunParamsForm::FindPhpInterpreter() {
  // The result may name no existing file, such as the fallback.
  const QString result = FindPhpInterpreterFor(PHPFilePath->text(), FSearchPlaces);
  const QFileInfo info(result);
  // The field is rewritten only when the result is an existing file that differs from it, so a
  // failed search leaves the typed text. The change of text also runs PHPFilePathChange through
  // textChanged.
  if (info.exists() && !info.isDir() && result != PHPFilePath->text())
    PHPFilePath->setText(result);
  return result;
}

// Run shows on the Parameters page, the save-all box on the other; the box keeps its value where it is hidden,
// and runs started elsewhere still read it.
void TRunParamsForm::PageControlChange() {
  // Index 1 is the Parameters page, the second tab added in the constructor.
  const bool onParameters = PageControl->currentIndex() == 1;
  BtnRun->setEnabled(onParameters);
  BtnRun->setVisible(onParameters);
  SaveAllFilesCheckBox->setEnabled(!onParameters);
  SaveAllFilesCheckBox->setVisible(!onParameters);
}

// With an external server, its host and folder controls come on and every built-in server control
// goes off. The environment variables on the Parameters page go off with them.
void TRunParamsForm::UseExCheckBoxClick() {
  const bool external = UseExCheckBox->isChecked();
  for (QWidget* control : {static_cast<QWidget*>(HostNameEx), static_cast<QWidget*>(RootDirEx),
                           static_cast<QWidget*>(FExternalRootDirBrowse), static_cast<QWidget*>(FHostNameLabel),
                           static_cast<QWidget*>(FExternalRootDirLabel), static_cast<QWidget*>(FExternalGroup)})
    control->setEnabled(external);
  for (QWidget* control :
       {static_cast<QWidget*>(PortEdit), static_cast<QWidget*>(PHPFilePath), static_cast<QWidget*>(FPhpPathBrowse),
        static_cast<QWidget*>(LabelFileInfo), static_cast<QWidget*>(UseRootDirRadioButton),
        static_cast<QWidget*>(NoUseRootDirRadioButton), static_cast<QWidget*>(HTTPRootDirEdit),
        static_cast<QWidget*>(FRootDirBrowse), static_cast<QWidget*>(FPortLabel), static_cast<QWidget*>(FPhpPathLabel),
        static_cast<QWidget*>(FRootDirLabel), static_cast<QWidget*>(FBuiltInGroup),
        static_cast<QWidget*>(EnvironmentVars), static_cast<QWidget*>(FEnvironmentVarsLabel)})
    control->setEnabled(!external);
  // The loop above enabled the root folder edit whatever the radio buttons say, so their state is
  // applied again once the built-in server is back.
  if (!external)
    UseRootDirRadioButtonClick();
}

void TRunParamsForm::UseRootDirRadioButtonClick() {
  // A checked button still gives false under an external server, so the folder edit stays off
  // while the built-in group is disabled.
  const bool useRootDir = UseRootDirRadioButton->isChecked() && !UseExCheckBox->isChecked();
  HTTPRootDirEdit->setEnabled(useRootDir);
  FRootDirBrowse->setEnabled(useRootDir);
  FRootDirLabel->setEnabled(useRootDir);
}

void TRunParamsForm::PHPFilePathChange() {
  // Only existence and not being a folder are tested; neither the file's name nor whether it runs
  // is checked.
  const QFileInfo info(PHPFilePath->text());
  const bool found = info.exists() && !info.isDir();
  LabelFileInfo->setText(found ? LangText("const_PathOk", "The path to php or php-cgi is OK. You can now run your "
                                                          "scripts.")
                               : LangText("const_PathError", "Please specify the path to php or php-cgi"));
  QPalette palette = LabelFileInfo->palette();
  palette.setColor(QPalette::WindowText, found ? PathOkColor : PathErrorColor);
  LabelFileInfo->setPalette(palette);
}

// The shown port is replaced by its normalised form first, so the field matches what is saved. A
// failed write shows the error and returns without done, which leaves the dialog open with its
// values.
void TRunParamsForm::BtnOKClick(int result) {
  PortEdit->setCurrentText(NormalizeHttpPort(PortEdit->currentText()));
  try {
    WriteRunOptions(Options());
  } catch (const EPlatformError& error) {
    ShowMessageBox(this, QString::fromStdString(error.what()), windowTitle(), MB_OK | MB_ICONERROR);
    return;
  }
  done(result);
}

// Each time the dialog shows, the handlers run again and FConfirmed is taken anew. A later done
// with mrCancel then returns to the values the dialog was shown with.
void TRunParamsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  PHPFilePathChange();
  UseExCheckBoxClick();
  PageControlChange();
  FConfirmed = Options();
}

// A result equal to mrCancel puts the controls back to FConfirmed for the next showing; any other
// result makes the current values the confirmed ones.
void TRunParamsForm::done(int result) {
  if (result == mrCancel)
    LoadControls(FConfirmed);
  else
    FConfirmed = Options();
  QDialog::done(result);
}

// While the form exists, its search is used, and that search may rewrite the form's path field.
// Without the form, the stored path is searched in the default places and nothing is changed.
QString FindPhpInterpreter() {
  if (RunParamsForm)
    return RunParamsForm->FindPhpInterpreter();
  return FindPhpInterpreterFor(ReadRunOptions().PHPPath, DefaultPhpSearchPlaces());
}
