// The "PHP Documentation" dialog, in which the user says where the PHP manual is.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class THelpForm : public QDialog {
  Q_OBJECT

public:
  explicit THelpForm(QWidget* parent = nullptr);

  // Stores the path (an empty one too), opens the manual when it is there and closes the dialog. A path
  // that cannot be stored is reported and the dialog stays.
  void BtnOKClick();
  void BtnHelpClick();

  QLabel* FileNameLabel() const { return FFileNameLabel; }
  QLineEdit* FilenameEdit() const { return FFilenameEdit; }
  QToolButton* FilenameBrowse() const { return FFilenameBrowse; }
  QPushButton* BtnOK() const { return FBtnOK; }
  QPushButton* BtnCancel() const { return FBtnCancel; }
  QPushButton* BtnHelp() const { return FBtnHelp; }

private:
  void FormCreate();
  void BrowseClick();

  QLabel* FFileNameLabel = nullptr;
  QLineEdit* FFilenameEdit = nullptr;
  QToolButton* FFilenameBrowse = nullptr;
  QPushButton* FBtnOK = nullptr;
  QPushButton* FBtnCancel = nullptr;
  QPushButton* FBtnHelp = nullptr;
};

// Help > PHP Help File Path...: the dialog, modal over Owner, freed afterwards.
void ShowHelpForm(QWidget* owner);
