// The FTP browser's command decisions.
#include "ftp/windows/FtpMainCommands.h"

#include "ftp/windows/FtpMainListing.h"

// Before connecting, the connect command and the connection box also need stored connections, and
// all three need the window idle and the control not busy. Once connected, the list commands and
// the action button follow ListEnabled alone. A busy window shows the busy cursor and always
// disables the action button, whatever the connection state.
TFtpBrowserCommands FtpBrowserCommands(const TFtpBrowserStatus& status) {
  TFtpBrowserCommands commands;
  const bool idle = status.ListEnabled && !status.ControlBusy;
  if (!status.Connected) {
    commands.Connect = status.HasConnections && idle;
    commands.ManageConnections = idle;
    commands.ConnectionBox = status.HasConnections && idle;
  } else {
    commands.Action = status.ListEnabled;
    const bool listCommands = status.ListEnabled;
    commands.MakeDirectory = commands.Rename = commands.Delete = listCommands;
    commands.Disconnect = commands.Refresh = commands.Up = listCommands;
  }
  commands.BusyCursor = !status.ListEnabled;
  if (commands.BusyCursor) commands.Action = false;
  return commands;
}

TFtpItemAction DecideItemAction(const TFtpItemChoice& choice) {
  if (!choice.Ready) return {};
  const TFtpItemActionKind fileAction =
      choice.SaveMode ? TFtpItemActionKind::StoreFile : TFtpItemActionKind::RetrieveFile;
  // With no row selected, the trimmed text of the file-name box is the file, and blank text does
  // nothing.
  if (!choice.HasItem) {
    if (choice.FileNameBox.trimmed().isEmpty()) return {};
    return {fileAction, choice.FileNameBox.trimmed()};
  }
  switch (choice.Image) {
  case fiiFolder: return {TFtpItemActionKind::ChangeDirectory, choice.Caption};
  // A folder link is entered through its stored target, not through its caption.
  case fiiFolderLink: return {TFtpItemActionKind::ChangeDirectory, choice.Data};
  case fiiLink: return {TFtpItemActionKind::ProbeLink, choice.Caption};
  case fiiParent: return {TFtpItemActionKind::GoToParent, {}};
  default: break;
  }
  const QString name =
      choice.Trigger == TFtpItemTrigger::ActionButton ? choice.FileNameBox.trimmed() : choice.Caption;
  if (name.isEmpty()) return {};
  return {fileAction, name};
}

// The suffix counts from zero one try late: attempt 2 gives "New folder_1".
QString NewFolderName(int attempt) {
  const QString base = QStringLiteral("New folder");
  return attempt == 0 ? base : base + QLatin1Char('_') + QString::number(attempt - 1);
}

bool ShouldTryNextFolderName(const QString& reply, const QString& name, const QStringList& existingNames) {
  return reply == QLatin1String("521 Access denied") || reply == QLatin1String("550 New: File exists") ||
         existingNames.contains(name, Qt::CaseSensitive);
}
