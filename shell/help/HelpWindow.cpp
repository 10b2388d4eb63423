// The "PHP Documentation" dialog.
#include "shell/help/HelpWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/core/LangStrings.h"
#include "platform/qt/Seams.h"
#include "platform/qt/ShellUtils.h"
#include "shell/help/PhpHelp.h"
#include "shell/startup/ProgramStart.h"

namespace {

// Keyword look-up here works with the HTML manual, not with a CHM file, so the dialog says that.
QString FileNameLabelText() {
  // The text comes by key, with the English as a fallback. The link is appended outside it, so
  // every language gets the same URL.
  return QString::fromStdString(GetLangString(
             "HelpForm_FileNameLabel",
             "Please specify a path to the file of the PHP Documentation,<br>and then you'll be able to open it "
             "by pressing the <b>F1</b> key.<br>If you use the <u>HTML</u> manual (many HTML files) and choose "
             "its index.html then you'll be able to find help for the current keyword quickly by pressing "
             "<b>Ctrl+F1</b>.<br><br>You can download the PHP Documentation at ")) +
         QString("<a href=\"%1\">php.net</a>").arg(PhpDocumentationDownloadUrl);
}

} // namespace

// Builds the widgets and their layout, then fills the path field from the stored setting.
THelpForm::THelpForm(QWidget* parent) : QDialog(parent) {
  setObjectName("HelpForm");
  setWindowTitle(QString::fromStdString(GetLangString("HelpForm_Caption", "PHP Documentation")));
  // Drops the title bar's "?" button.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setModal(true);

  FFileNameLabel = new QLabel(FileNameLabelText(), this);
  FFileNameLabel->setObjectName("FileNameLabel");
  FFileNameLabel->setTextFormat(Qt::RichText);
  FFileNameLabel->setWordWrap(true);
  // Links go through the program's opener like every other URL.
  FFileNameLabel->setOpenExternalLinks(false);
  connect(FFileNameLabel, &QLabel::linkActivated, this, [this](const QString& link) { ShellOpenOrReport(this, link); });

  FFilenameEdit = new QLineEdit(this);
  FFilenameEdit->setObjectName("FilenameEdit");
  FFilenameBrowse = new QToolButton(this);
  FFilenameBrowse->setObjectName("FilenameBrowse");
  FFilenameBrowse->setText("...");
  connect(FFilenameBrowse, &QToolButton::clicked, this, [this] { BrowseClick(); });

  FBtnOK = new QPushButton("OK", this);
  FBtnOK->setObjectName("BtnOK");
  // OK is the default, so Enter in the path field stores the path.
  FBtnOK->setDefault(true);
  connect(FBtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  FBtnCancel = new QPushButton("Cancel", this);
  FBtnCancel->setObjectName("BtnCancel");
  // Cancel stores nothing.
  connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  FBtnHelp = new QPushButton("Editor Help...", this);
  FBtnHelp->setObjectName("BtnHelp");
  // The Help button never becomes default, even when focused, so Enter keeps pressing OK.
  FBtnHelp->setAutoDefault(false);
  connect(FBtnHelp, &QPushButton::clicked, this, [this] { BtnHelpClick(); });

  auto* fileRow = new QHBoxLayout;
  fileRow->setSpacing(2);
  fileRow->addWidget(FFilenameEdit);
  fileRow->addWidget(FFilenameBrowse);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FBtnHelp);
  buttons->addStretch();
  buttons->addWidget(FBtnOK);
  buttons->addWidget(FBtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  // Stretch 1 gives any extra height to the wrapped text.
  layout->addWidget(FFileNameLabel, 1);
  layout->addLayout(fileRow);
  layout->addLayout(buttons);
  // At least the dialog's designed size; a larger system font makes it grow rather than cut the text.
  setMinimumSize(330, 184);
  FormCreate();
}

void THelpForm::FormCreate() {
  FFilenameEdit->setText(ReadPHPHelpFile());
}

void THelpForm::BrowseClick() {
  // The file dialog starts at the current text. Cancelling it returns an empty name, which leaves
  // the field as it was.
  const QString fileName = QFileDialog::getOpenFileName(this, QString(), FFilenameEdit->text(),
                                                        "All Files (*)", nullptr, QFileDialog::ReadOnly);
  if (!fileName.isEmpty())
    FFilenameEdit->setText(fileName);
}

void THelpForm::BtnOKClick() {
  const QString helpFile = FFilenameEdit->text();
  // If WritePHPHelpFile throws, the message is shown and the dialog stays open without opening
  // anything.
  try {
    WritePHPHelpFile(helpFile);
  } catch (const std::exception& error) {
    ShowMessageBox(this, QString::fromUtf8(error.what()), QString::fromUtf8(AppTitle), MB_OK | MB_ICONERROR);
    return;
  }
  // Only a manual that InspectPhpManual finds is opened. The dialog closes either way.
  const TPhpManual manual = InspectPhpManual(helpFile);
  if (manual.Kind != TPhpManualKind::Missing)
    ShellOpenOrReport(this, manual.OpenTarget);
  accept();
}

void THelpForm::BtnHelpClick() {
  OpenEditorHelp(this);
}

void ShowHelpForm(QWidget* owner) {
  // The dialog lives on the stack; exec blocks until it closes, and it is freed on return.
  THelpForm form(owner);
  form.exec();
}
