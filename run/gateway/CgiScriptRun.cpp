// What every run of the interpreter shares.
#include "run/gateway/CgiScriptRun.h"

namespace {

// The cap on how many standard-error bytes one run keeps.
constexpr qsizetype MaxErrorBytes = 1024 * 1024;

} // namespace

QStringList TCgiScriptRun::ErrorLines() const {
  QStringList lines;
  // Each line loses a trailing carriage return; lines that are only whitespace are skipped.
  for (QByteArray line : FErrors.split('\n')) {
    if (line.endsWith('\r'))
      line.chop(1);
    if (!line.trimmed().isEmpty())
      lines.append(QString::fromUtf8(line));
  }
  return lines;
}

void TCgiScriptRun::AddErrors(const QByteArray& bytes) {
  // Only what still fits under MaxErrorBytes is appended, so once full, later bytes are dropped.
  FErrors += bytes.left(MaxErrorBytes - FErrors.size());
}
