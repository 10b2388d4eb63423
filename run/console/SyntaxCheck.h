// The syntax check: the interpreter's lint run on a temporary copy of a document behind a small modal
// "Please Wait..." window, and the rules for the messages it leaves in a sheet's Messages list.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "run/launch/PhpInterpreter.h"

class QByteArray;
class QLabel;
class QPushButton;
class TGUI2Console;

// The warning shown when no interpreter is found.
QString SynCheckPhpNotFoundText();

// The lint run of checkFileName: "[-C] -l -f file" in the document's folder. A work folder that is not an
// existing folder counts as none: the check runs in the editor's own working folder without "-C".
TProgramCall SynCheckCall(const QString& phpPath, const QString& checkWorkDir, const QString& checkFileName);

// The collected output (lines joined by "\n") made into messages, one per line, each an HTML item of the
// Messages list. The copy's name becomes the document's name. Output that uses HTML line breaks is split
// at them, with line ends inside a message turned into single blanks; plain output is escaped line by line.
QString CleanSynCheckOutput(const QString& output, const QString& checkFileName, const QString& checkDocName);
// The items of cleaned output; none for empty output.
QStringList SynCheckMessageItems(const QString& checkOutput);

// The line a message names (from 1), by "line N" or by "in FILE:N" at its end; -1 when it names none.
int MessageLineNumber(const QString& item);
// The file a message places itself in, by "in FILE on line N" or "in FILE:N" at its end; empty when it names
// none. The syntax check names its document by the sheet's caption, a run by the document's full name.
QString MessageFileName(const QString& item);
// The message as plain text, for the clipboard.
QString MessageCopyText(const QString& item);
QString MessagesCopyAllText(const QStringList& items);

// What the Messages list's popup menu offers for the selected item (null: none selected).
struct TMessagesMenuState {
  bool GoToLineVisible = false;
  bool GoToLineEnabled = false;
  bool SeparatorVisible = false;
  bool CopyLineEnabled = false;
};
TMessagesMenuState MessagesMenuState(const QString* selectedItem);

// Deletes the temporary copy when it exists and ends in ".tmp"; errors are ignored (the copy is private).
void DeleteSynCheckFile(const QString& fileName);

// The modal window that runs the check. The caller sets the Check fields, shows it with exec() and reads
// CheckDone and CheckOutput afterwards. The event loop keeps running while the interpreter works.
class TSynCheckProgressForm : public QDialog {
public:
  explicit TSynCheckProgressForm(QWidget* parent = nullptr);

  QString CheckPhpPath;   // the interpreter; empty: looked up when the check starts
  QString CheckFileName;  // the temporary copy
  QString CheckWorkDir;   // the document's folder, empty for an untitled document
  QString CheckDocName;   // replaces the copy's name in the messages
  QString CheckOutput;    // collected, then cleaned
  bool CheckDone = false; // the interpreter finished and the check was not cancelled

  QLabel* CheckingSyntaxLabel;
  QPushButton* CancelButton;
  TGUI2Console* SynCheckConsole;

  void FormActivate();
  void SynCheckConsoleLine(const QByteArray& line);
  void SynCheckConsoleDone();
  void CancelButtonClick();

protected:
  void showEvent(QShowEvent* event) override;
  // Escape and the window's close cancel the check.
  void reject() override;

private:
  bool FActivated = false;
  bool FCancelled = false;
};
