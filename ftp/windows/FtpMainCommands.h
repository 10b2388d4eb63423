// The FTP browser's decisions about commands: which are enabled in which state, what acting on an item
// does, and how a new folder is named.
#pragma once

#include <QString>
#include <QStringList>

struct TFtpBrowserStatus {
  bool Connected = false;       // the control's State is 2
  bool ControlBusy = false;     // an operation of the control is running
  bool ListEnabled = true;      // false while the window is busy
  bool HasConnections = false;  // the connection box has entries
};

struct TFtpBrowserCommands {
  bool Connect = false;
  bool ManageConnections = false;
  bool ConnectionBox = false;
  bool Action = false;
  bool MakeDirectory = false;
  bool Rename = false;
  bool Delete = false;
  bool Disconnect = false;
  bool Refresh = false;
  bool Up = false;
  bool BusyCursor = false;
};

// Connecting, the connections dialog and the connection box are offered only while nothing runs, so a
// second operation never starts inside a running one.
TFtpBrowserCommands FtpBrowserCommands(const TFtpBrowserStatus& status);

enum class TFtpItemTrigger { DoubleClick, ActionButton, EnterKey };

struct TFtpItemChoice {
  bool Ready = false;  // connected and the control idle
  bool HasItem = false;
  int Image = 0;
  QString Caption;
  QString Data;
  QString FileNameBox;
  TFtpItemTrigger Trigger = TFtpItemTrigger::DoubleClick;
  bool SaveMode = false;
};

enum class TFtpItemActionKind { None, ChangeDirectory, ProbeLink, GoToParent, RetrieveFile, StoreFile };

struct TFtpItemAction {
  TFtpItemActionKind Kind = TFtpItemActionKind::None;
  QString Argument; // the folder or link to go to, or the file's name
};

// Folders and links are entered, the parent row goes up. A file is opened (or, when uploading, replaced):
// the item's own name on a double click or Enter, the file-name box's text from the action button; with
// nothing selected the file-name box's text is the file.
TFtpItemAction DecideItemAction(const TFtpItemChoice& choice);

// "New folder" for the first try, then "New folder_0", "New folder_1", ...
QString NewFolderName(int attempt);
// Whether a failed make-folder should try the next name: the server said the name is taken, in one of
// the two known replies or by the name standing in the folder's listing.
bool ShouldTryNextFolderName(const QString& reply, const QString& name, const QStringList& existingNames);
// Tries before giving up, so a server that refuses every name cannot keep the window busy.
inline constexpr int MaxNewFolderAttempts = 100;
