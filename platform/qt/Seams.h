// The program's few doors to the desktop: message boxes, file dialogs, opening URLs, the trash and starting
// programs.
// Each goes through a replaceable handler so tests can record the calls instead of blocking or launching.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// Buttons, icons and answers of a message box, with the values the windows' code uses.
enum : int {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5, MB_YESNOCANCELALL = 0x7, // the last: Yes, No, Cancel and All
  MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7,
  IDALL = 8, // yes for this case and every one still to come
};

struct TMessageBoxRequest {
  QWidget* Parent = nullptr;
  QString Text;
  QString Caption;
  int Flags = MB_OK;
  // The box's top-left corner on the screen; unset centres it on its parent.
  std::optional<QPoint> Position;
  // Where the box ends when it does not fit on the screen below Position: the top of what it must not hide.
  std::optional<int> RaisedBottom;
};

struct TStartProgramRequest {
  QString Program;
  QStringList Arguments;
  QString WorkingDirectory;
};

// One entry of a file dialog's filter: the text shown and its masks, separated by ";" ("*.php;*.inc").
struct TFileDialogFilter {
  QString Text;
  QString Masks;
};

enum class TFileDialogKind { Open, Save };

struct TFileDialogRequest {
  QWidget* Parent = nullptr;
  TFileDialogKind Kind = TFileDialogKind::Open;
  QString Title;
  std::vector<TFileDialogFilter> Filters;
  QString InitialDir;
  QString FileName;
  // Added to a chosen name without an extension; no dot ("php").
  QString DefaultSuffix;
  // Open: several files may be chosen. Every file opened must exist; a save asks before overwriting.
  bool MultiSelect = false;
};

using TMessageBoxHandler = std::function<int(const TMessageBoxRequest&)>;
// The chosen files in the dialog's order; empty when the user cancelled.
using TFileDialogHandler = std::function<QStringList(const TFileDialogRequest&)>;
using TOpenUrlHandler = std::function<bool(const QUrl&)>;
using TMoveToTrashHandler = std::function<bool(const QString&)>;
using TStartProgramHandler = std::function<bool(const TStartProgramRequest&)>;

// Shows a modal message box and returns the answer (IDOK, IDYES, ...).
int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, int flags);
// The same, with the box's top-left corner at a screen point, or ending at raisedBottom when it would not fit
// on the screen there.
int ShowMessageBoxAt(QWidget* parent, const QString& text, const QString& caption, int flags, QPoint position,
                     std::optional<int> raisedBottom = std::nullopt);
// Shows a modal open or save dialog.
QStringList ExecuteFileDialog(const TFileDialogRequest& request);
// The filter in Qt's form: the text without its own mask list, then the masks between brackets and
// separated by blanks; "*.*" becomes "*", so that files without an extension show.
QString FileDialogNameFilter(const TFileDialogFilter& filter);
// Where a box of this size asked to start at wanted goes: raised to end at raisedBottom when it does not fit
// below, then moved just enough to lie whole inside area (the screen's free part), so its buttons can be
// reached; the top-left edges win when it is the larger.
QPoint PlaceInside(QPoint wanted, QSize size, const QRect& area, std::optional<int> raisedBottom = std::nullopt);
// Hands the URL to the desktop's opener.
bool OpenUrl(const QUrl& url);
// Moves one file or folder to the desktop's trash.
bool MoveToTrash(const QString& fileName);
// Starts a program detached, with an argument list (never a shell command line).
bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory = {});

// Replace a handler; an empty function restores the real one. Each returns the previous handler.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler);
TOpenUrlHandler SetOpenUrlHandler(TOpenUrlHandler handler);
TMoveToTrashHandler SetMoveToTrashHandler(TMoveToTrashHandler handler);
TStartProgramHandler SetStartProgramHandler(TStartProgramHandler handler);
