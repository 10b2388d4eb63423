// Content types and URL path mapping for the HTTP server and the CGI gateway.
#include "run/server/HttpFunc.h"

#include "platform/core/StrUtils.h"

#include "platform/core/Paths.h"
#include "platform/qt/FileNameBytes.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct TMimeTable {
  QString Path;
  QDateTime Modified;
  qint64 Size = -1;
  bool Exists = false;
  QHash<QString, QString> Types;
  QElapsedTimer Checked; // when the file was last looked for
  std::string Places;    // MimeConfPlaces() then
};

// Finding mime.conf and checking it for changes costs several system calls, so it is done at most every
// kMimeRecheckMs, or at once when the folders it is looked for in change; an edit of the file applies to
// requests from then on.
constexpr qint64 kMimeRecheckMs = 2000;

// What decides the folders GetDataFilePath looks in, read without a system call.
std::string MimeConfPlaces() {
  std::string places;
  for (const char* name : {"AZAROD_PROGRAM_DIR", "XDG_DATA_HOME", "HOME"}) {
    const char* value = std::getenv(name);
    places.append(value ? value : "").push_back('\0');
  }
  return places;
}

void RefreshMimeTable(TMimeTable& table, std::string places) {
  table.Checked.start();
  table.Places = std::move(places);
  const QString path = QString::fromStdString(GetDataFilePath("mime.conf"));
  const QFileInfo info(path);
  table.Exists = info.isFile();
  if (!table.Exists)
    return;
  if (table.Path == path && table.Modified == info.lastModified() && table.Size == info.size())
    return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    table.Exists = false;
    return;
  }
  table.Types.clear();
  for (const QByteArray& rawLine : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(rawLine).trimmed();
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0)
      continue;
    const QString key = line.left(equals).trimmed().toLower();
    if (!table.Types.contains(key))
      table.Types.insert(key, line.mid(equals + 1).trimmed());
  }
  table.Path = path;
  table.Modified = info.lastModified();
  table.Size = info.size();
}

bool LookUpMimeConf(const QString& extension, QString& type) {
  static QMutex mutex;
  static TMimeTable table;
  std::string places = MimeConfPlaces();
  QMutexLocker lock(&mutex);
  if (!table.Checked.isValid() || table.Checked.hasExpired(kMimeRecheckMs) || places != table.Places)
    RefreshMimeTable(table, std::move(places));
  if (!table.Exists)
    return false;
  type = table.Types.value(extension);
  return true;
}

QString BuiltInType(const QString& extension) {
  if (extension == u"htm" || extension == u"html")
    return QStringLiteral("text/html");
  if (extension == u"gif")
    return QStringLiteral("image/gif");
  if (extension == u"bmp")
    return QStringLiteral("image/bmp");
  if (extension == u"jpg" || extension == u"jpeg")
    return QStringLiteral("image/jpeg");
  if (extension == u"txt")
    return QStringLiteral("text/plain");
  return {};
}

// A byte that starts a UTF-8 sequence, with the count of continuation bytes; -1 when it cannot start one.
int Utf8Continuations(uchar c) {
  if (c < 0x80)
    return 0;
  if (c >= 0xC2 && c <= 0xDF)
    return 1;
  if (c >= 0xE0 && c <= 0xEF)
    return 2;
  if (c >= 0xF0 && c <= 0xF4)
    return 3;
  return -1;
}

// Decodes every %XX once; a malformed escape fails the whole path.
bool PercentDecodeStrict(const QByteArray& text, QByteArray& bytes) {
  bytes.clear();
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    if (i + 2 >= text.size())
      return false;
    const int high = HexDigitValue(text[i + 1]);
    const int low = HexDigitValue(text[i + 2]);
    if (high < 0 || low < 0)
      return false;
    bytes += char(high * 16 + low);
    i += 2;
  }
  return true;
}

} // namespace

QString ContentTypeFromFileName(const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
  QString type;
  if (LookUpMimeConf(extension, type))
    return type;
  return BuiltInType(extension);
}

QString ContentTypeOfUnlistedFile(const QByteArray& start) {
  for (qsizetype i = 0; i < start.size(); ++i) {
    const uchar c = uchar(start[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
      return QStringLiteral("application/octet-stream");
    const int more = Utf8Continuations(c);
    if (more < 0)
      return QStringLiteral("application/octet-stream");
    // A sequence cut off at the end of the sample is no sign of binary data.
    for (int k = 1; k <= more && i + k < start.size(); ++k)
      if ((uchar(start[i + k]) & 0xC0) != 0x80)
        return QStringLiteral("application/octet-stream");
    i += more;
  }
  return QStringLiteral("text/plain");
}

TUrlPathMapping UrlPathToFileName(const QString& docDir, const QByteArray& path, const QStringList& defaultDocs) {
  const auto Refused = [](int status) {
    TUrlPathMapping refused;
    refused.Status = status;
    return refused;
  };
  QByteArray bytes;
  if (!PercentDecodeStrict(path, bytes) || bytes.contains('\0'))
    return Refused(400);
  // A name need not be UTF-8: its bytes are kept as they are, so that they name the file on disk.
  const QString decoded = DecodeFileName(bytes);

  QStringList kept;
  bool namesFolder = true;
  for (const QString& segment : decoded.split(u'/')) {
    namesFolder = segment.isEmpty() || segment == u"." || segment == u"..";
    if (segment == u"..") {
      if (kept.isEmpty())
        return Refused(403);
      kept.removeLast();
    } else if (!segment.isEmpty() && segment != u".") {
      kept.append(segment);
    }
  }
  QString root = docDir;
  while (root.size() > 1 && root.endsWith(u'/'))
    root.chop(1);
  if (!root.endsWith(u'/'))
    root += u'/';
  const QString named = root + kept.join(u'/');
  QString fileName = named;
  if (namesFolder) {
    const QString folder = kept.isEmpty() ? root : named + u'/';
    fileName = folder + defaultDocs.value(0);
    for (const QString& candidate : defaultDocs) {
      if (!candidate.isEmpty() && IsFileAt(folder + candidate)) {
        fileName = folder + candidate;
        break;
      }
    }
  }
  return {0, fileName, root, kept, namesFolder};
}

namespace {

// The common case in a few system calls: the name resolves below the folder without ever leaving it, which the
// kernel checks symlink by symlink. Anything else (a missing name, an absolute symlink, a kernel without the
// call) is judged by the full resolution below. The descriptor opened with flags, or -1.
int OpenBeneath(const QString& folder, const QString& fileName, int flags) {
#ifdef SYS_openat2
  const QByteArray root = EncodeFileName(folder);
  const QByteArray name = EncodeFileName(fileName);
  QByteArray prefix = root;
  if (!prefix.endsWith('/'))
    prefix += '/';
  if (!name.startsWith(prefix) || name.size() == prefix.size())
    return -1;
  const int dir = ::open(root.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0)
    return -1;
  open_how how{};
  how.flags = quint64(flags) | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const QByteArray relative = name.mid(prefix.size());
  const long fd = ::syscall(SYS_openat2, dir, relative.constData(), &how, sizeof how);
  ::close(dir);
  return fd < 0 ? -1 : static_cast<int>(fd);
#else
  (void)folder;
  (void)fileName;
  (void)flags;
  return -1;
#endif
}

// The name with every link and "." or ".." resolved; empty when it does not lead to anything.
QByteArray CanonicalName(const QByteArray& name) {
  char* resolved = ::realpath(name.constData(), nullptr);
  if (!resolved)
    return {};
  QByteArray canonical(resolved);
  std::free(resolved);
  return canonical;
}

bool ResolvesBeneath(const QString& folder, const QString& fileName) {
  const int fd = OpenBeneath(folder, fileName, O_PATH);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

} // namespace

TInsideFile OpenInsideFolder(const QString& folder, const QString& fileName) {
  // Non-blocking and without taking a terminal: a FIFO or a device in the folder cannot stall or seize the editor.
  const int fd = OpenBeneath(folder, fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd >= 0)
    return {true, fd};
  return {IsInsideFolder(folder, fileName), -1};
}

bool IsInsideFolder(const QString& folder, const QString& fileName) {
  if (ResolvesBeneath(folder, fileName))
    return true;
  const QByteArray root = CanonicalName(EncodeFileName(folder));
  if (root.isEmpty())
    return false;
  QByteArray existing = EncodeFileName(QFileInfo(fileName).absoluteFilePath());
  struct stat info {};
  while (::lstat(existing.constData(), &info) != 0) {
    const qsizetype slash = existing.lastIndexOf('/');
    if (slash < 0 || existing == "/")
      return false;
    existing.truncate(std::max<qsizetype>(slash, 1));
  }
  // A dangling link has no canonical path; it leads nowhere that could be served.
  const QByteArray resolved = CanonicalName(existing);
  if (resolved.isEmpty())
    return false;
  return resolved == root || resolved.startsWith(root == "/" ? root : root + '/');
}

QByteArray HtmlEscape(const QByteArray& text) {
  QByteArray escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '<': escaped += "&lt;"; break;
    case '>': escaped += "&gt;"; break;
    case '&': escaped += "&amp;"; break;
    case '"': escaped += "&quot;"; break;
    case '\'': escaped += "&#39;"; break;
    default: escaped += c;
    }
  }
  return escaped;
}
