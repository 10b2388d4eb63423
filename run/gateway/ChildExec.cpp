// An interpreter child started with the bytes of its names.
#include "run/gateway/ChildExec.h"

#include "platform/qt/FileNameBytes.h"

#include <sys/stat.h>
#include <unistd.h>

TChildExec::TChildExec(const QString& program, const QStringList& arguments, const QString& folder,
                       const QStringList& environment)
    : FProgram(EncodeFileName(program)), FFolder(EncodeFileName(folder)) {
  FArguments.push_back(FProgram);
  for (const QString& argument : arguments)
    FArguments.push_back(EncodeFileName(argument));
  for (const QString& entry : environment)
    FEnvironment.push_back(EncodeFileName(entry));
  FArgv = Pointers(FArguments);
  FEnvp = Pointers(FEnvironment);
}

// Made once every string is in place, so that none of them moves afterwards.
std::vector<char*> TChildExec::Pointers(std::vector<QByteArray>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (QByteArray& text : strings)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

bool TChildExec::FolderExists() const {
  struct stat info {};
  return FFolder.isEmpty() || (::stat(FFolder.constData(), &info) == 0 && S_ISDIR(info.st_mode));
}

bool TChildExec::ExecInChild() const {
  if (!FFolder.isEmpty() && ::chdir(FFolder.constData()) != 0)
    return false;
  // A program without a folder is one QProcess looks up in PATH; it starts that one itself.
  if (FProgram.startsWith('/'))
    ::execve(FProgram.constData(), FArgv.data(), FEnvp.data());
  return true;
}
