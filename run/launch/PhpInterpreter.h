// How the user's PHP interpreter is started: a CGI run of one request and a syntax check of one file.
#pragma once

#include <QString>
#include <QStringList>

// A program with its argument list and working folder (empty: the caller's own).
struct TProgramCall {
  QString Program;
  QStringList Arguments;
  QString WorkingFolder;
};

// True for the file name of a CGI interpreter: "php-cgi" with an optional version ("php-cgi8.2").
bool IsPhpCgiFileName(const QString& path);

// True for an interpreter that can check syntax: a CGI one, or "php" with an optional version ("php8.2").
bool IsPhpFileName(const QString& path);

// The CGI run of fileToRun in workDir: "[-C] -e -d opcache.enable=0", no script argument. The script is named by the CGI
// environment (SCRIPT_FILENAME, with REDIRECT_STATUS=200), which the caller supplies in full. php-cgi works in the
// folder of the file it runs; a fileToRun outside workDir (a copy of the document) is taken back to workDir by
// the options of DocumentFolderOptions.
TProgramCall PhpCgiCall(const QString& phpPath, const QString& workDir, const QString& fileToRun);

// A resident FastCGI interpreter for scripts like fileToRun in workDir: "-C -e" with the opcode cache on. When
// changesWatched (the caller has every changed file compiled anew), a file's time stamp is looked at every two
// seconds at most, as `php -S` does; else at each request, so that a file saved since is compiled anew. The
// cache does not take a file younger than two seconds, whose time stamp a save within the same second would
// leave unchanged. A fileToRun outside workDir is taken back to workDir as for PhpCgiCall.
TProgramCall PhpFastCgiCall(const QString& phpPath, const QString& workDir, const QString& fileToRun,
                            bool changesWatched);

// The syntax check of file: "[-C] -l -f file", in workDir (empty for an untitled document).
TProgramCall PhpSyntaxCheckCall(const QString& phpPath, const QString& workDir, const QString& file);
