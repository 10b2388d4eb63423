// Name encoding: each name decoded on its own, listed names remembered per folder with their bytes. Blanks,
// line ends and "/" are ASCII in UTF-8, Windows-1252 and Shift-JIS alike (no Shift-JIS trail byte is below
// 0x40), so splitting the bytes there never cuts a character.
#include "ftp/control/FtpNames.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

#include "ftp/control/FtpControlTypes.h"
#include "platform/core/CodePages.h"
#include "platform/core/Distribution.h"

namespace {

// Folders are remembered for one connection; past this many the memory starts afresh.
constexpr qsizetype MaxRememberedFolders = 256;

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    char32_t code = 0, lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07, lowest = 0x10000;
    } else {
      return false;
    }
    if (bytes.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto trail = static_cast<unsigned char>(bytes[i + k]);
      if ((trail & 0xC0) != 0x80) return false;
      code = (code << 6) | (trail & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

constexpr std::string_view ListingSeparators = " \t\r\n";

bool IsSeparator(char c) { return ListingSeparators.find(c) != std::string_view::npos; }

QString Normalized(QString folder) {
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

std::string Normalized(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

QString Join(const QString& folder, const QString& name) {
  return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + '/' + name;
}

QString Parent(const QString& folder) {
  const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : folder.left(slash);
}

std::string Parent(const std::string& folder) {
  const size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : folder.substr(0, slash);
}

// Whether text, read from bytes in codePage, writes back as the same bytes: an invalid sequence reads as
// U+FFFD, which does not.
bool ReadsBackAs(const WideString& text, std::string_view bytes, int codePage) {
  try {
    return WideToCodePage(text, codePage) == bytes;
  } catch (const ECodePageError&) {
    return false;
  }
}

QString CodePageName(int codePage) {
  return codePage == CodePageShiftJis ? QStringLiteral("Shift-JIS") : QStringLiteral("Windows-1252");
}

[[noreturn]] void Refuse(const QString& text) { throw EFtpError(text.toStdString()); }

} // namespace

int FtpLegacyCodePage() { return DistributionCode() == DistributionJpn ? CodePageShiftJis : CodePageAnsi; }

FtpNameCodec::FtpNameCodec(int codePage) : FCodePage(codePage) {}

void FtpNameCodec::Reset(bool utf8) {
  FUtf8 = utf8;
  FFolders.clear();
}

// Windows-1252 gives every byte a character of its own, so a name that is neither UTF-8 nor valid in the
// edition's code page still reads apart from every other such name.
QString FtpNameCodec::DecodeName(std::string_view bytes) const {
  if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (!FUtf8 && FCodePage != CodePageAnsi) {
    const WideString text = CodePageToWide(bytes, FCodePage);
    if (ReadsBackAs(text, bytes, FCodePage)) return QString::fromStdU16String(text);
  }
  return QString::fromStdU16String(CodePageToWide(bytes, CodePageAnsi));
}

QString FtpNameCodec::DecodePath(std::string_view bytes) const { return DecodeRuns(bytes, "/ \t\r\n"); }

// Each run between separators is decoded on its own, so one name's bytes never decide another's reading.
QString FtpNameCodec::DecodeRuns(std::string_view bytes, std::string_view separators) const {
  if (IsAscii(bytes) || (FUtf8 && IsValidUtf8(bytes))) return DecodeName(bytes);
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t i = 0; i < bytes.size();) {
    size_t end = bytes.find_first_of(separators, i);
    if (end == i) {
      text += QLatin1Char(bytes[i++]);
      continue;
    }
    if (end == std::string_view::npos) end = bytes.size();
    text += DecodeName(bytes.substr(i, end - i));
    i = end;
  }
  return text;
}

IListEntries FtpNameCodec::DecodeListing(std::string_view bytes, const QString& folder) {
  IListEntries listing = IListEntries::Parse(DecodeRuns(bytes, ListingSeparators));
  // Also on a UTF8 server, whose listing may still hold names that are not UTF-8.
  Folder names;
  if (!IsAscii(bytes)) MapNames(bytes, listing, names);
  const QString key = Normalized(folder);
  if (FFolders.size() >= MaxRememberedFolders && !FFolders.contains(key)) FFolders.clear();
  FFolders.insert(key, names);
  return listing;
}

// Entries come in the order of their lines and each name ends its line (a link's before " -> "), so one
// walk over the lines finds where each name's bytes lie.
void FtpNameCodec::MapNames(std::string_view bytes, const IListEntries& listing, Folder& folder) const {
  struct Mark {
    qsizetype at; // in the decoded line
    size_t byte;  // in the line's bytes
  };
  std::vector<Mark> marks;
  int utf8Names = 0, codePageNames = 0;
  int next = 1;
  for (size_t lineStart = 0; lineStart <= bytes.size() && next <= listing.Count();) {
    size_t lineEnd = bytes.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = bytes.size();
    size_t contentEnd = lineEnd;
    while (contentEnd > lineStart && bytes[contentEnd - 1] == '\r') --contentEnd;
    const std::string_view line = bytes.substr(lineStart, contentEnd - lineStart);
    lineStart = lineEnd + 1;

    const TFtpListEntry& entry = listing.Item(next);
    QString tail = entry.Name;
    if (!entry.LinkTarget.isEmpty()) tail += QStringLiteral(" -> ") + entry.LinkTarget;
    if (IsAscii(line)) {
      if (QLatin1String(line.data(), static_cast<qsizetype>(line.size())).endsWith(tail)) ++next;
      continue;
    }
    QString text;
    marks.clear();
    for (size_t i = 0; i < line.size();) {
      marks.push_back({text.size(), i});
      size_t end = i + 1;
      if (!IsSeparator(line[i]))
        while (end < line.size() && !IsSeparator(line[end])) ++end;
      text += IsSeparator(line[i]) ? QString(QLatin1Char(line[i])) : DecodeName(line.substr(i, end - i));
      i = end;
    }
    marks.push_back({text.size(), line.size()});
    if (!text.endsWith(tail)) continue;
    ++next;
    const qsizetype begin = text.size() - tail.size();
    auto byteAt = [&](qsizetype at) -> std::optional<size_t> {
      const auto found =
          std::lower_bound(marks.begin(), marks.end(), at, [](const Mark& mark, qsizetype value) { return mark.at < value; });
      if (found == marks.end() || found->at != at) return std::nullopt;
      return found->byte;
    };
    const std::optional<size_t> first = byteAt(begin), last = byteAt(begin + entry.Name.size());
    if (!first || !last) continue;
    const std::string_view name = line.substr(*first, *last - *first);
    if (IsAscii(name)) continue;
    ++(IsValidUtf8(name) ? utf8Names : codePageNames);
    // Two names that read alike (a UTF-8 name and one in a code page) cannot be told apart by what is shown;
    // sending either one's bytes could act on the other file.
    const auto listed = folder.Names.constFind(entry.Name);
    if (listed == folder.Names.cend())
      folder.Names.insert(entry.Name, std::string(name));
    else if (*listed != name)
      folder.Ambiguous.insert(entry.Name);
  }
  folder.CodePage = codePageNames > 0 && utf8Names == 0;
}

std::string FtpNameCodec::EncodePath(const QString& path, const QString& current, const std::string& currentBytes,
                                     const LearnFolder& learn) const {
  if (IsAscii(path)) return EncodeNew(path, false);
  const QString here = Normalized(current);
  QString folder = here, rest = path;
  std::string folderBytes = Normalized(currentBytes), result;
  if (here.startsWith(QLatin1Char('/')) &&
      (path == here || path.startsWith(here == QLatin1String("/") ? here : here + QLatin1Char('/')))) {
    // The current folder's own bytes, which need no listing of the folders above it.
    result = folderBytes;
    rest = path.mid(here.size());
  } else if (path.startsWith(QLatin1Char('/'))) {
    folder = QStringLiteral("/");
    folderBytes = "/";
  }
  const QStringList parts = rest.split(QLatin1Char('/'));
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    if (i > 0) result += '/';
    if (part.isEmpty() || part == QLatin1String(".")) {
      result += part.toStdString();
    } else if (part == QLatin1String("..")) {
      result += "..";
      folder = Parent(folder);
      folderBytes = Parent(folderBytes);
    } else {
      const std::string bytes = EncodeName(part, folder, folderBytes, learn);
      result += bytes;
      folder = Join(folder, part);
      folderBytes = Join(folderBytes, bytes);
    }
  }
  return result;
}

std::string FtpNameCodec::EncodeName(const QString& name, const QString& folder, const std::string& folderBytes,
                                     const LearnFolder& learn) const {
  if (IsAscii(name)) return name.toStdString();
  const QString key = Normalized(folder);
  auto known = FFolders.constFind(key);
  // A UTF8 server's names are UTF-8 unless a listing showed otherwise; no listing is fetched to find out.
  if (known == FFolders.cend() && learn && !FUtf8) {
    learn(key, folderBytes);
    known = FFolders.constFind(key);
  }
  if (known == FFolders.cend()) return EncodeNew(name, false);
  if (known->Ambiguous.contains(name))
    Refuse(QStringLiteral("The name \"%1\" stands for more than one file in this folder, written in different "
                          "encodings; rename one of them with another program.")
               .arg(name));
  if (const auto listed = known->Names.constFind(name); listed != known->Names.cend()) return *listed;
  return EncodeNew(name, !FUtf8 && known->CodePage);
}

std::string FtpNameCodec::EncodeNew(const QString& name, bool codePage) const {
  if (!name.isValidUtf16()) Refuse(QStringLiteral("The name \"%1\" holds an incomplete character.").arg(name));
  if (!codePage) return name.toStdString();
  try {
    return WideToCodePage(name.toStdU16String(), FCodePage);
  } catch (const ECodePageError& error) {
    const auto at = static_cast<qsizetype>(error.Offset());
    const QString character = name.mid(at, name.at(at).isHighSurrogate() ? 2 : 1);
    Refuse(QStringLiteral("The name \"%1\" cannot be used on this server: its names in this folder are written "
                          "in %2, which has no \"%3\".")
               .arg(name, CodePageName(FCodePage), character));
  }
}

QString FtpNameCodec::Refusal(const QString& path, const QString& current) const {
  try {
    EncodePath(path, current, std::string(), nullptr);
  } catch (const EFtpError& error) {
    return QString::fromUtf8(error.what());
  }
  return {};
}
