// The program's doors to the desktop and their real handlers.
#include "platform/qt/Seams.h"

#include "platform/core/DetachedProgram.h"
#include "platform/qt/FileNameBytes.h"

#include <algorithm>

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

// Builds and runs a modal QMessageBox from the request's flags, then maps the clicked Qt button
// back to an ID answer.
int RealMessageBox(const TMessageBoxRequest& request) {
  QMessageBox box(request.Parent);
  box.setWindowTitle(request.Caption);
  // Messages carry file names and server replies: never let them render as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(request.Text);
  // Bits 0xF0 choose the icon. A value of 0, or any value not listed, leaves the box without an
  // icon.
  switch (request.Flags & 0xF0) {
  case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
  case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
  case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
  case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
  default: break;
  }
  // Pairs each Qt button with the answer it returns, so the list's order gives both the button
  // order and the index that the default-button flags count in.
  struct Button { QMessageBox::StandardButton Standard; int Answer; };
  std::vector<Button> buttons;
  // An unlisted low nibble, such as 0x6, falls back to a single OK button.
  switch (request.Flags & 0xF) {
  case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
  case MB_ABORTRETRYIGNORE:
    buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    break;
  case MB_YESNOCANCEL:
    buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    break;
  case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
  case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
  case MB_YESNOCANCELALL:
    buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL},
               {QMessageBox::YesToAll, IDALL}};
    break;
  default: buttons = {{QMessageBox::Ok, IDOK}}; break;
  }
  for (const Button& button : buttons)
    box.addButton(button.Standard);
  // MB_DEFBUTTON3 is tested first, so it wins when both bits are set. The index is clamped to the
  // last button. For example, MB_YESNO | MB_DEFBUTTON3 gives index 2, clamped to 1, which makes No
  // the default.
  const size_t defaultIndex = (request.Flags & MB_DEFBUTTON3) ? 2 : (request.Flags & MB_DEFBUTTON2) ? 1 : 0;
  box.setDefaultButton(buttons[std::min(defaultIndex, buttons.size() - 1)].Standard);
  // adjustSize must run first so that frameGeometry reports the real size PlaceInside needs. The
  // screen under the point is used, then the box's own screen, and with neither the point is used
  // as given.
  if (request.Position) {
    box.adjustSize();
    QScreen* screen = QGuiApplication::screenAt(*request.Position);
    if (!screen)
      screen = box.screen();
    box.move(screen ? PlaceInside(*request.Position, box.frameGeometry().size(), screen->availableGeometry(),
                                  request.RaisedBottom)
                    : *request.Position);
  }
  // For a box holding only standard buttons, exec returns the clicked StandardButton's value,
  // which is compared below.
  const int clicked = box.exec();
  for (const Button& button : buttons)
    if (clicked == button.Standard)
      return button.Answer;
  // Closing the box with Escape or the title bar answers as its cancelling button would.
  for (int answer : {IDCANCEL, IDNO, IDOK})
    for (const Button& button : buttons)
      if (button.Answer == answer)
        return answer;
  return IDCANCEL;
}

QStringList RealFileDialog(const TFileDialogRequest& request) {
  QFileDialog dialog(request.Parent, request.Title, request.InitialDir);
  QStringList filters;
  for (const TFileDialogFilter& filter : request.Filters)
    filters << FileDialogNameFilter(filter);
  dialog.setNameFilters(filters);
  // Qt wants the suffix without a dot, as TFileDialogRequest documents.
  dialog.setDefaultSuffix(request.DefaultSuffix);
  // A save accepts any name, existing or not. An open is limited to existing files, one or several
  // as MultiSelect says.
  if (request.Kind == TFileDialogKind::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  if (!request.FileName.isEmpty())
    dialog.selectFile(request.FileName);
  // A cancelled dialog returns an empty list, which is the handler contract callers test for.
  if (dialog.exec() != QDialog::Accepted)
    return {};
  return dialog.selectedFiles();
}

// Each slot is a function-local static, created on first use. While the slot is empty, the public
// function falls back to the real implementation.
TMessageBoxHandler& MessageBoxHandler() {
  static TMessageBoxHandler handler;
  return handler;
}

TFileDialogHandler& FileDialogHandler() {
  static TFileDialogHandler handler;
  return handler;
}

TOpenUrlHandler& OpenUrlHandler() {
  static TOpenUrlHandler handler;
  return handler;
}

TMoveToTrashHandler& MoveToTrashHandler() {
  static TMoveToTrashHandler handler;
  return handler;
}

TStartProgramHandler& StartProgramHandler() {
  static TStartProgramHandler handler;
  return handler;
}

// Moves the old handler out before storing the new one and returns it, so the caller can restore
// it later.
template <typename Handler>
Handler Replace(Handler& slot, Handler handler) {
  Handler previous = std::move(slot);
  slot = std::move(handler);
  return previous;
}

} // namespace

// The slot is checked on every call, so a handler set or cleared at any time takes effect for the
// next box.
int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, int flags) {
  const TMessageBoxRequest request{parent, text, caption, flags, std::nullopt, std::nullopt};
  return MessageBoxHandler() ? MessageBoxHandler()(request) : RealMessageBox(request);
}

int ShowMessageBoxAt(QWidget* parent, const QString& text, const QString& caption, int flags, QPoint position,
                     std::optional<int> raisedBottom) {
  const TMessageBoxRequest request{parent, text, caption, flags, position, raisedBottom};
  return MessageBoxHandler() ? MessageBoxHandler()(request) : RealMessageBox(request);
}

QStringList ExecuteFileDialog(const TFileDialogRequest& request) {
  return FileDialogHandler() ? FileDialogHandler()(request) : RealFileDialog(request);
}

// QRect's right() and bottom() are inclusive, hence the +1. For example, with area 1920x1080 at
// (0,0), size 300x200, wanted (1800,1000) and raisedBottom 990: 1000+200 exceeds 1080, so y
// becomes 790; x becomes min(1800, 1620), which is 1620. When the box is larger than the area, max
// puts it at the area's left or top edge.
QPoint PlaceInside(QPoint wanted, QSize size, const QRect& area, std::optional<int> raisedBottom) {
  int y = wanted.y();
  if (raisedBottom && y + size.height() > area.bottom() + 1)
    y = *raisedBottom - size.height();
  const int x = std::max(area.left(), std::min(wanted.x(), area.right() + 1 - size.width()));
  y = std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()));
  return {x, y};
}

// For example, Text "PHP files (*.php)" with Masks "*.php; *.inc" gives "PHP files (*.php *.inc)".
// The text's own bracket is stripped only when it is not at position 0 and the text ends with ")".
QString FileDialogNameFilter(const TFileDialogFilter& filter) {
  QString text = filter.Text;
  const qsizetype open = text.lastIndexOf('(');
  if (open > 0 && text.endsWith(')'))
    text = text.left(open).trimmed();
  QStringList masks;
  for (const QString& mask : filter.Masks.split(';', Qt::SkipEmptyParts)) {
    const QString trimmed = mask.trimmed();
    masks << (trimmed == "*.*" ? QStringLiteral("*") : trimmed);
  }
  return text + " (" + masks.join(' ') + ")";
}

bool OpenUrl(const QUrl& url) {
  return OpenUrlHandler() ? OpenUrlHandler()(url) : QDesktopServices::openUrl(url);
}

bool MoveToTrash(const QString& fileName) {
  if (MoveToTrashHandler())
    return MoveToTrashHandler()(fileName);
  QString unused = fileName;
  return QFile::moveToTrash(unused);
}

// The handler receives the QStrings as passed. Only the real path converts the program, the
// arguments and the directory through EncodeFileName before starting the program.
bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory) {
  const TStartProgramRequest request{program, arguments, workingDirectory};
  if (StartProgramHandler())
    return StartProgramHandler()(request);
  std::vector<std::string> argumentBytes;
  for (const QString& argument : arguments)
    argumentBytes.push_back(EncodeFileName(argument).toStdString());
  return StartDetachedProgram(EncodeFileName(program).toStdString(), argumentBytes,
                              EncodeFileName(workingDirectory).toStdString());
}

// Each setter returns the replaced handler, which is what SeamRecorder keeps and restores.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler) {
  return Replace(MessageBoxHandler(), std::move(handler));
}

TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler) {
  return Replace(FileDialogHandler(), std::move(handler));
}

TOpenUrlHandler SetOpenUrlHandler(TOpenUrlHandler handler) {
  return Replace(OpenUrlHandler(), std::move(handler));
}

TMoveToTrashHandler SetMoveToTrashHandler(TMoveToTrashHandler handler) {
  return Replace(MoveToTrashHandler(), std::move(handler));
}

TStartProgramHandler SetStartProgramHandler(TStartProgramHandler handler) {
  return Replace(StartProgramHandler(), std::move(handler));
}
