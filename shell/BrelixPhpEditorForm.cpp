// The main window, for now: it shows the files it was asked to open.
#include "shell/BrelixPhpEditorForm.h"

#include "platform/core/LangStrings.h"
#include "shell/ProgramStart.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QListWidget>

TBrelixPhpEditorForm::TBrelixPhpEditorForm(QWidget* parent) : QMainWindow(parent), FileList(new QListWidget(this)) {
  setObjectName("BrelixPhpEditorForm");
  setWindowTitle(QString::fromUtf8(AppTitle));
  setCentralWidget(FileList);
  resize(800, 600);
}

// Every argument that starts with a dash, a lone "-" included, is skipped as a switch; each other
// one is kept in Requested and listed, even when no file exists there.
void TBrelixPhpEditorForm::OpenFiles(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (argument.startsWith('-'))
      continue;
    Requested << argument;
    const QString missing =
        QString::fromStdString(GetLangString("const_FileNotFound", " (file not found)"));
    // A directory fails isFile too, so it gets the not-found note.
    FileList->addItem(QFileInfo(argument).isFile() ? argument : argument + missing);
  }
}

void TBrelixPhpEditorForm::closeEvent(QCloseEvent* event) {
  // Runs before the base handler, which accepts the close.
  if (OnClosing)
    OnClosing();
  QMainWindow::closeEvent(event);
}
