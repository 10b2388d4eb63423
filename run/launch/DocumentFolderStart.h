// A copy of a document run from another folder (the private temporary folder, when the document's own folder
// cannot be written) still works in the document's folder, so that its relative includes and file names find
// the document's neighbours. php-cgi changes to the folder of the file it runs, and as a CGI or FastCGI server
// it ignores "-C"; a small start file, run by PHP before the script, changes to the document's folder instead.
// A start file of the user's own PHP configuration is run after it.
#pragma once

#include <QString>
#include <QStringList>

// The interpreter options that make a script start in folder; empty when the start file cannot be written or
// its path cannot be handed to PHP unchanged.
QStringList DocumentFolderOptions(const QString& folder);

// Removes the start file once no interpreter can need it (the server has stopped); the next use writes it again.
void RemoveDocumentFolderStart();
