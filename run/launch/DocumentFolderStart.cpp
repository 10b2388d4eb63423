// The start file that takes a script back to its document's folder.
#include "run/launch/DocumentFolderStart.h"

#include "platform/core/Paths.h"
#include "platform/core/SafeFile.h"
#include "platform/qt/FileNameBytes.h"

#include <QFile>

#include <exception>

namespace {

constexpr char StartFileName[] = "run-in-document-folder.php";

// Runs in the script's global scope, so it leaves no variable there. The folder comes in hexadecimal, which
// needs no quoting on the interpreter's command line.
constexpr char StartFileText[] = R"(<?php
// Brelix DIR Azarod: a copy of a document, run from another folder, works in the document's own folder.
(static function () {
	$folder = get_cfg_var('azarod.document_folder');
	if (is_string($folder) && $folder !== '')
		@chdir(hex2bin($folder));
})();
if (is_string(get_cfg_var('azarod.user_prepend')) && get_cfg_var('azarod.user_prepend') !== '')
	require get_cfg_var('azarod.user_prepend');
)";

// php-cgi puts a value that does not start with a letter or digit in double quotes, where these would not
// stand for themselves.
bool SafeInQuotes(const QString& value) {
  for (const QChar c : value)
    if (c == u'"' || c == u'\\' || c == u'$' || c == u'\n' || c == u'\r')
      return false;
  return true;
}

std::string StartFilePath() {
  return GetTempFolder() + StartFileName;
}

// Written once it is missing or differs; the private temporary folder holds nothing of other users.
QString StartFile() {
  std::string path;
  try {
    path = StartFilePath();
    QFile file(QFile::decodeName(path.c_str()));
    const QByteArray wanted(StartFileText);
    if (!file.open(QIODevice::ReadOnly) || file.size() != wanted.size() || file.readAll() != wanted)
      WriteFileAtomically(path, StartFileText);
  } catch (const std::exception&) {
    return {};
  }
  return QFile::decodeName(path.c_str());
}

} // namespace

QStringList DocumentFolderOptions(const QString& folder) {
  const QString startFile = StartFile();
  if (startFile.isEmpty() || !SafeInQuotes(startFile))
    return {};
  // The configured start file is taken before it is replaced: an option may name a setting read before it.
  const QString hexFolder = QString::fromLatin1(EncodeFileName(folder).toHex());
  return {QStringLiteral("-d"), QStringLiteral("azarod.user_prepend=${auto_prepend_file}"),
          QStringLiteral("-d"), QStringLiteral("azarod.document_folder=") + hexFolder,
          QStringLiteral("-d"), QStringLiteral("auto_prepend_file=") + startFile};
}

void RemoveDocumentFolderStart() {
  try {
    QFile::remove(QFile::decodeName(StartFilePath().c_str()));
  } catch (const std::exception&) {
  }
}
