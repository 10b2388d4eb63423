// An interpreter child's start in the bytes its names stand for. QProcess converts the program, its arguments,
// its working folder and its environment as UTF-8 text: a folder name that is not UTF-8 would then name no
// folder, and the child could not start. The child process modifier starts the program with these instead.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class TChildExec {
public:
  // Names as DecodeFileName reads them. Folder empty: the child stays in the editor's own.
  TChildExec(const QString& program, const QStringList& arguments, const QString& folder,
             const QStringList& environment);
  TChildExec(const TChildExec&) = delete;
  TChildExec& operator=(const TChildExec&) = delete;

  // Whether the folder is there to be entered, looked at before the start.
  bool FolderExists() const;
  // The last step of the child process modifier: enters the folder and replaces the child with the program.
  // The child may share the editor's memory until then, so nothing is written there; async-signal-safe.
  // Returns false when the folder cannot be entered, true when the program could not be run, which QProcess's
  // own start then finds and reports.
  bool ExecInChild() const;

private:
  static std::vector<char*> Pointers(std::vector<QByteArray>& strings);

  QByteArray FProgram;
  QByteArray FFolder;
  std::vector<QByteArray> FArguments;
  std::vector<QByteArray> FEnvironment;
  std::vector<char*> FArgv;
  std::vector<char*> FEnvp;
};
