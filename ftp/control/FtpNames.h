// File names between the server's bytes and the names shown. A name is read as UTF-8 when its bytes are
// valid UTF-8; otherwise, on a server without UTF8, in the edition's code page when they are valid there;
// else in Windows-1252, where every byte is a character, so distinct bytes show as distinct names. A name
// from a listing goes back as exactly the bytes it came as; a new name goes out as UTF-8 to a server that
// announces UTF8, and otherwise in the encoding its folder's listing used.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "ftp/control/FtpListing.h"

// The code page of names that are not UTF-8: Shift-JIS in the Japanese edition, else Windows-1252.
int FtpLegacyCodePage();

class FtpNameCodec {
public:
  // Lists folder (its shown path and its bytes) through DecodeListing, or leaves it unknown.
  using LearnFolder = std::function<void(const QString& folder, const std::string& folderBytes)>;

  explicit FtpNameCodec(int codePage);

  // A new connection: what the folders held is forgotten.
  void Reset(bool utf8);
  void SetUtf8(bool utf8) { FUtf8 = utf8; }
  bool Utf8() const { return FUtf8; }

  // One name, or a path decoded name by name.
  QString DecodePath(std::string_view bytes) const;
  // A listing of folder (its shown path); remembers the bytes of its names.
  IListEntries DecodeListing(std::string_view bytes, const QString& folder);

  // The bytes of path (absolute, or relative to the current folder given shown and as bytes). A name in a
  // folder that was never listed calls learn first. Raises EFtpError for a name the folder's encoding
  // cannot hold.
  std::string EncodePath(const QString& path, const QString& current, const std::string& currentBytes,
                         const LearnFolder& learn) const;
  // Why path cannot be sent, from what is known without asking the server; empty when it can.
  QString Refusal(const QString& path, const QString& current) const;

private:
  struct Folder {
    QHash<QString, std::string> Names; // non-ASCII names of the listing: shown -> bytes
    QSet<QString> Ambiguous;           // shown names that more than one name's bytes read as
    bool CodePage = false;            // new names go out in the code page
  };

  QString DecodeName(std::string_view bytes) const;
  QString DecodeRuns(std::string_view bytes, std::string_view separators) const;
  std::string EncodeName(const QString& name, const QString& folder, const std::string& folderBytes,
                         const LearnFolder& learn) const;
  std::string EncodeNew(const QString& name, bool codePage) const;
  void MapNames(std::string_view bytes, const IListEntries& listing, Folder& folder) const;

  int FCodePage;
  bool FUtf8 = false;
  QHash<QString, Folder> FFolders;
};
