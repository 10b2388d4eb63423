// For tests: records every call through the desktop doors.
#include "platform/qt/SeamRecorder.h"

#include <QFile>

// Installs one recording handler per seam and keeps each handler it replaced. While the recorder
// lives, every seam call is stored and then answered from the queued answers or the set results.
TSeamRecorder::TSeamRecorder() {
  OldMessageBox = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
    MessageBoxes.push_back(request);
    if (!MessageBoxAnswers.empty()) {
      const int answer = MessageBoxAnswers.front();
      MessageBoxAnswers.pop_front();
      return answer;
    }
    // The low nibble picks the button set. For example, MB_YESNO | MB_ICONQUESTION is 0x24; masked
    // it gives 4, so the answer is IDYES. Every other set gets IDOK.
    const int buttons = request.Flags & 0xF;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? int(IDYES) : int(IDOK);
  });
  OldFileDialog = SetFileDialogHandler([this](const TFileDialogRequest& request) {
    FileDialogs.push_back(request);
    if (FileDialogAnswers.empty())
      return QStringList();
    QStringList answer = FileDialogAnswers.front();
    FileDialogAnswers.pop_front();
    return answer;
  });
  OldOpenUrl = SetOpenUrlHandler([this](const QUrl& url) {
    OpenedUrls.push_back(url);
    return OpenUrlResult;
  });
  OldMoveToTrash = SetMoveToTrashHandler([this](const QString& fileName) {
    Trashed.push_back(fileName);
    // When ReallyTrash is off, nothing is touched: the call reports success only if the file
    // exists.
    if (!ReallyTrash)
      return QFile::exists(fileName);
    QString unused = fileName;
    return QFile::moveToTrash(unused);
  });
  OldStartProgram = SetStartProgramHandler([this](const TStartProgramRequest& request) {
    StartedPrograms.push_back(request);
    return StartProgramResult;
  });
}

// Puts back the handlers seen at construction. Nested recorders must end in reverse order of
// creation, as stack lifetimes do. Otherwise a handler holding a dead recorder's this is left
// installed.
TSeamRecorder::~TSeamRecorder() {
  SetMessageBoxHandler(std::move(OldMessageBox));
  SetFileDialogHandler(std::move(OldFileDialog));
  SetOpenUrlHandler(std::move(OldOpenUrl));
  SetMoveToTrashHandler(std::move(OldMoveToTrash));
  SetStartProgramHandler(std::move(OldStartProgram));
}
