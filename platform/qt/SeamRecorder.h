// For tests: records every call through the desktop doors and answers with set values, for its lifetime.
#pragma once

#include "platform/qt/Seams.h"

#include <deque>
#include <vector>

class TSeamRecorder {
public:
  TSeamRecorder();
  ~TSeamRecorder();
  TSeamRecorder(const TSeamRecorder&) = delete;
  TSeamRecorder& operator=(const TSeamRecorder&) = delete;

  std::vector<TMessageBoxRequest> MessageBoxes;
  std::vector<TFileDialogRequest> FileDialogs;
  std::vector<QUrl> OpenedUrls;
  std::vector<QString> Trashed;
  std::vector<TStartProgramRequest> StartedPrograms;

  // Answers given to the next message boxes in turn; IDOK (or IDYES for a question) when none is left.
  std::deque<int> MessageBoxAnswers;
  // The files chosen in the next file dialogs in turn; a cancelled dialog when none is left.
  std::deque<QStringList> FileDialogAnswers;
  bool OpenUrlResult = true;
  // When set, files really go to the trash (tests give the program a private XDG_DATA_HOME).
  bool ReallyTrash = false;
  bool StartProgramResult = true;

private:
  TMessageBoxHandler OldMessageBox;
  TFileDialogHandler OldFileDialog;
  TOpenUrlHandler OldOpenUrl;
  TMoveToTrashHandler OldMoveToTrash;
  TStartProgramHandler OldStartProgram;
};
