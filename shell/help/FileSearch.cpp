// Search > File Search.
#include "shell/help/FileSearch.h"

#include "platform/core/LangStrings.h"
#include "platform/core/Paths.h"
#include "platform/qt/Seams.h"

#include <QApplication>
#include <QFileInfo>

// No separator is added, so the path is right only when programDir already ends with one; for
// example "/opt/b/" gives "/opt/b/KwSearch".
QString FileSearchProgramPath(const std::string& programDir) {
  return QString::fromStdString(programDir) + FileSearchProgramName;
}

void TBFileSearchClick(QWidget* parent, const std::string& programDir) {
  const QString program = FileSearchProgramPath(programDir);
  QString message;
  // The missing-file check runs first, so a missing program and one that fails to start get
  // different messages.
  if (!QFileInfo(program).isFile())
    message = QString::fromStdString(
        GetLangString("const_RequiredFileMissing",
                      "The required file %s does not exist. Please reinstall Brelix DIR Azarod."));
  else if (!StartProgram(program, {}, QString::fromStdString(programDir)))
    message = QString::fromStdString(GetLangString("const_ProgramNotStarted", "The program %s could not be started."));
  if (!message.isEmpty())
    ShowMessageBox(parent, message.replace("%s", program), QApplication::applicationName(), MB_OK | MB_ICONERROR);
}

void TBFileSearchClick(QWidget* parent) {
  // Uses the directory of the running program.
  TBFileSearchClick(parent, ProgramDir());
}
