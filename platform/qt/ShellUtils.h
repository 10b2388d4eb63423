// Opening files and URLs with the desktop, focus, and deleting to the trash.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The desktop's default action on a file or URL ("http://...", "mailto:...", a path).
bool ShellOpen(const QString& fileOrUrl);
// Tells the user, naming it, that the desktop could not open a file, folder or address: without a desktop
// opener, or one that knows the kind, nothing else would show that the command failed. A null parent stands
// for the active window.
void ReportShellOpenFailure(QWidget* parent, const QString& name);
// ShellOpen, reporting a failure as above.
bool ShellOpenOrReport(QWidget* parent, const QString& fileOrUrl);
// Gives the control the focus when it can take it; never raises.
void SafeSetFocus(QWidget* control);
// Moves the files to the trash, asking first when confirm is set; true when every file went.
bool DeleteToRecycleBin(const QStringList& fileNames, bool confirm);
// The same; an empty list does nothing and gives false.
bool DeleteFilesToRecycleBin(const QStringList& fileNames, bool confirm);
