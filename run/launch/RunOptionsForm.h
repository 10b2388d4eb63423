// The "Run Options" dialog. Created once at start-up, its controls are the live run settings that the run
// commands, the CGI gateway and the syntax check read.
#pragma once

#include "run/launch/PhpInterpreterLookup.h"
#include "run/launch/RunOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

class TRunParamsForm : public QDialog {
public:
  // Dialog results: OK and Cancel as QDialog gives them; the Run button asks for a run of the active script.
  enum : int { mrCancel = QDialog::Rejected, mrOk = QDialog::Accepted, mrYes = 6 };

  // Reads the stored settings and looks for the interpreter, which may fill the path field.
  explicit TRunParamsForm(QWidget* parent = nullptr, TPhpSearchPlaces searchPlaces = DefaultPhpSearchPlaces());

  // The interpreter for the path field (see FindPhpInterpreterFor); an existing one that differs from the
  // field replaces it.
  QString FindPhpInterpreter();

  // The controls' current values, the port normalised.
  TRunOptions Options() const;

  QTabWidget* PageControl;
  QComboBox* PortEdit;
  QLineEdit* PHPFilePath;
  QLabel* LabelFileInfo;
  QRadioButton* NoUseRootDirRadioButton;
  QRadioButton* UseRootDirRadioButton;
  QLineEdit* HTTPRootDirEdit;
  QCheckBox* UseExCheckBox;
  QLineEdit* HostNameEx;
  QLineEdit* RootDirEx;
  QPlainTextEdit* InputParams;
  QRadioButton* GETRadioButton;
  QRadioButton* POSTRadioButton;
  QPlainTextEdit* EnvironmentVars;
  QCheckBox* SaveAllFilesCheckBox;
  QPushButton* BtnRun;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  void PageControlChange();
  void UseExCheckBoxClick();
  void UseRootDirRadioButtonClick();
  void PHPFilePathChange();
  // OK and Run: stores the settings and closes with the button's result; a failed write keeps it open.
  void BtnOKClick(int result);

protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

private:
  QWidget* CreateServerPage();
  QWidget* CreateParametersPage();
  void LoadControls(const TRunOptions& options);

  TPhpSearchPlaces FSearchPlaces;
  // The controls as last shown or confirmed; Cancel goes back to them.
  TRunOptions FConfirmed;
  QGroupBox* FBuiltInGroup;
  QGroupBox* FExternalGroup;
  QLabel* FPortLabel;
  QLabel* FPhpPathLabel;
  QToolButton* FPhpPathBrowse;
  QLabel* FRootDirLabel;
  QToolButton* FRootDirBrowse;
  QLabel* FHostNameLabel;
  QLabel* FExternalRootDirLabel;
  QToolButton* FExternalRootDirBrowse;
  QLabel* FEnvironmentVarsLabel;
};

// The dialog the program created at start-up; the run code reads its controls.
extern TRunParamsForm* RunParamsForm;

// RunParamsForm's lookup; without the dialog, the lookup for the stored path.
QString FindPhpInterpreter();
