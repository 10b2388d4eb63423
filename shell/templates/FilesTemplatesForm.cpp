// The "Files Templates" dialog.
#include "shell/templates/FilesTemplatesForm.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

#include "platform/core/Paths.h"
#include "platform/qt/Seams.h"
#include "shell/documents/DocumentFiles.h"
#include "shell/startup/ProgramStart.h"

namespace {

// The pages in their order on screen.
constexpr std::pair<int, const char*> PageKinds[] = {
    {ftkPhpHtml, "PHP in HTML"}, {ftkPhp, "PHP"}, {ftkHtml, "HTML"}, {ftkPlainText, "Plain Text"}, {ftkXml, "XML"},
};

} // namespace

TFilesTemplatesForm::TFilesTemplatesForm(QWidget* parent) : QDialog(parent) {
  setObjectName("FilesTemplatesForm");
  setWindowTitle("Files Templates");
  auto* layout = new QVBoxLayout(this);
  FPages = new QTabWidget(this);
  FPages->setObjectName("PageControl");
  // Tabs follow the PageKinds order, but FEdits is indexed by the kind number, so
  // TemplateEdit(kind) finds its page wherever the tab is. PHP in HTML becomes "Memo2".
  for (const auto& [kind, caption] : PageKinds) {
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(QString("Memo%1").arg(kind));
    edit->setTabChangesFocus(false);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(QFont("Courier New", 10));
    FEdits[static_cast<std::size_t>(kind)] = edit;
    FPages->addTab(edit, caption);
  }
  layout->addWidget(FPages);
  auto* note = new QLabel("<B>Note:</B> The <B>|</B> symbol determines default position of the&nbsp;cursor.");
  note->setObjectName("NoteLabel");
  note->setTextFormat(Qt::RichText);
  layout->addWidget(note);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("BtnOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("BtnCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { BtnOKClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(560, 420);
  // Runs after every edit exists, because FormCreate fills them by kind.
  FormCreate();
}

void TFilesTemplatesForm::FormCreate() {
  for (int kind = 0; kind < FileTemplateKindCount; ++kind) {
    QPlainTextEdit* edit = TemplateEdit(kind);
    const std::string fileName = GetDataFilePath(FileTemplate(kind).FileName);
    QString text;
    if (!QFileInfo(QString::fromStdString(fileName)).isFile()) {
      // What a new document of this kind starts with, so that OK keeps it.
      text = QString::fromStdU16String(BuiltInTemplateWithMark(kind));
    } else {
      try {
        text = QString::fromStdU16String(ReadTemplateText(fileName));
      } catch (const std::exception& error) {
        // The page stays empty, and the flag keeps OK from overwriting the file with that empty
        // page unless the user edits it.
        FUnreadable[static_cast<std::size_t>(kind)] = true;
        ShowMessageBox(this, OpenErrorText(QString::fromStdString(fileName), QString::fromUtf8(error.what())),
                       QString::fromUtf8(AppTitle), MB_OK | MB_ICONERROR);
      }
    }
    // The edit uses LF only, and one trailing break is dropped because WriteTemplateLines ends
    // every line with CR LF. "a\r\nb\r\n" shows as "a\nb" and is written back as "a\r\nb\r\n".
    text.replace("\r\n", "\n");
    text.replace(u'\r', u'\n');
    if (text.endsWith('\n'))
      text.chop(1);
    edit->setPlainText(text);
    // Clears the modified flag, so that only the user's changes mark a page as modified.
    edit->document()->setModified(false);
  }
}

void TFilesTemplatesForm::BtnOKClick() {
  for (int kind = 0; kind < FileTemplateKindCount; ++kind) {
    QPlainTextEdit* edit = TemplateEdit(kind);
    if (FUnreadable[static_cast<std::size_t>(kind)] && !edit->document()->isModified())
      continue;
    const QString text = edit->toPlainText();
    std::vector<WideString> lines;
    // An empty page gives no lines and an empty file; splitting "" would give one empty line and
    // write a lone CR LF.
    if (!text.isEmpty())
      for (const QString& line : text.split('\n'))
        lines.push_back(line.toStdU16String());
    const std::string fileName = GetAppDataFileName(FileTemplate(kind).FileName);
    try {
      WriteTemplateLines(fileName, lines);
    } catch (const std::exception& error) {
      // Shows the page that failed and keeps the dialog open. Kinds written before this one stay
      // written.
      FPages->setCurrentWidget(edit);
      ShowMessageBox(this, SaveErrorText(QString::fromStdString(fileName), QString::fromUtf8(error.what())),
                     QString::fromUtf8(AppTitle), MB_OK | MB_ICONERROR);
      return;
    }
  }
  accept();
}
