// What the run tests share: the files they write and read back, and the processes they watch end.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <vector>

namespace runtest {

// Makes the folders on the way.
inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// Empty when the file cannot be read.
inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The process ids a file holds, one a line.
inline std::vector<qint64> IdsIn(const QString& path) {
  std::vector<qint64> ids;
  for (const QByteArray& line : ReadFile(path).split('\n'))
    if (line.toLongLong() > 0)
      ids.push_back(line.toLongLong());
  return ids;
}

// Zombies count as ended: nobody may reap an orphan here, but it runs no more.
inline bool ProcessEnded(qint64 pid) {
  if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
    return true;
  const QByteArray stat = ReadFile(QString("/proc/%1/stat").arg(pid));
  const qsizetype afterName = stat.lastIndexOf(')');
  return afterName > 0 && stat.mid(afterName + 2, 1) == "Z";
}

} // namespace runtest
