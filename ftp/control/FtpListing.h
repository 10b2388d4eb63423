// The parsed folder listing: UNIX "ls -l" and DOS/IIS lines to entries; anything else stays raw text.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct TFtpListEntry {
  QString Name;
  QString EntryType;   // "D" folder, "L" link, "F" file, "B"/"C" devices, "P" pipe, "S" socket
  qint64 Size = 0;
  QString Date;        // as the server wrote it
  int Permissions = 0; // numeric mode, rwxr-xr-x = 493; 0 for DOS listings
  QString LinkTarget;
};

enum TFtpListFormat { ftpListUnix = 0, ftpListDos = 1, ftpListUnknown = 2 };

class IListEntries {
public:
  int Format() const { return FFormat; }
  const QString& Text() const { return FText; }
  int Count() const { return static_cast<int>(FEntries.size()); }
  // Entries count from 1.
  const TFtpListEntry& Item(int index) const { return FEntries.at(index - 1); }

  // Lines that are neither entries nor "total N" are skipped; when no line is an entry but the text
  // holds something, Format is ftpListUnknown and only Text is kept.
  static IListEntries Parse(const QString& text);

private:
  int FFormat = ftpListUnix;
  QString FText;
  std::vector<TFtpListEntry> FEntries;
};

// One line; false when it is no entry of either form.
bool ParseUnixListLine(const QString& line, TFtpListEntry& entry);
bool ParseDosListLine(const QString& line, TFtpListEntry& entry);
