// Finding the user's PHP interpreter, and the file extensions that are run through it.
#pragma once

#include <QString>
#include <QStringList>

// Where the interpreter is looked for when the configured path names no file.
struct TPhpSearchPlaces {
  QStringList PathFolders;   // searched for "php-cgi" first, then for "php"
  QStringList FixedFolders;  // each searched for "php-cgi", then "php"
  QString Fallback;          // returned when nothing is found
};

// The PATH of this process, then /usr/bin and /usr/local/bin; /usr/bin/php-cgi when nothing is there.
TPhpSearchPlaces DefaultPhpSearchPlaces();

// The interpreter for a configured path: the path without blanks and one pair of quotes; when that names
// no file, the first interpreter of the search places. A "php" or "phpX.Y" found either way
// gives way to the "php-cgi" or "php-cgiX.Y" beside it. The result need not exist; callers test it.
QString FindPhpInterpreterFor(const QString& configuredPath, const TPhpSearchPlaces& places);

// The extensions (with their dot) whose files are run through the interpreter: the lines of the data file
// "phpscrpt.ext", trimmed, blank lines left out, ".php" always included; without the file the built-in list.
// Compare extensions against it without regard to case.
QStringList LoadPhpScriptExtensions();
QStringList LoadPhpScriptExtensionsFrom(const QString& fileName);
