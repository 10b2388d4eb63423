// The syntax check window and the rules behind its messages.
#include "run/console/SyntaxCheck.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cstdio>

#include "platform/core/FileUtils.h"
#include "platform/core/LangStrings.h"
#include "platform/core/StrUtils.h"
#include "run/console/ConsoleRunner.h"
#include "run/launch/RunOptionsForm.h"

namespace {

// The separator the interpreter puts between messages in HTML output; whether the output contains
// it decides which cleaning path CleanSynCheckOutput takes.
const QString HtmlBreak = QStringLiteral("<br />");

// Replaces every occurrence, ignoring case; an empty name would match between every two characters.
void ReplaceName(QString& text, const QString& name, const QString& replacement) {
  if (!name.isEmpty())
    text.replace(name, replacement, Qt::CaseInsensitive);
}

// "in FILE:LINE" ending a message, the form in which the interpreter places an uncaught exception on the
// first line of its report.
const QRegularExpression& FileColonLine() {
  // The greedy lead-in lets the last "in" that still fits win, and the greedy name runs to the
  // last colon before the digits: "Uncaught Exception: x in C:\w\a.php:12" captures "C:\w\a.php"
  // and 12.
  static const QRegularExpression pattern(QStringLiteral(R"(^.*\bin\s+(\S.*):(\d+)\s*$)"));
  return pattern;
}

QString HtmlMessages(QString text) {
  // Line ends become blanks so that a message wrapped over several lines reads as one; the result
  // of CollapseDelimiters with a blank is then cut into pieces at each HtmlBreak.
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const std::string collapsed = CollapseDelimiters(text.toStdString(), " ");
  QStringList messages;
  for (const std::string& part : SplitToStringList(collapsed, HtmlBreak.toStdString())) {
    const QString message = QString::fromStdString(part).trimmed();
    // Pieces that are empty after trimming, such as one after a trailing break, are dropped, so
    // the result holds no empty items.
    if (!message.isEmpty())
      messages << message;
  }
  return messages.join(QLatin1Char('\n'));
}

// The entities the interpreter writes into its HTML messages (htmlspecialchars), and the numeric forms.
QString DecodeHtmlEntities(const QString& text) {
  static const struct {
    const char* Entity;
    char16_t Character;
  } named[] = {{"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&apos;", u'\''}, {"&nbsp;", u' '}};
  QString result;
  result.reserve(text.size());
  // Walks the text once; only an '&' that starts a known entity up to the next ';' is replaced,
  // and any other character is copied as it is.
  for (qsizetype i = 0; i < text.size();) {
    if (text[i] != QLatin1Char('&')) {
      result += text[i++];
      continue;
    }
    const qsizetype end = text.indexOf(QLatin1Char(';'), i);
    // With no ';' after the '&' the entity stays empty, so the '&' is copied and scanning goes on
    // at the next character.
    const QString entity = end < 0 ? QString() : text.mid(i, end - i + 1);
    QChar decoded;
    if (entity == QLatin1String("&amp;"))
      decoded = QLatin1Char('&');
    for (const auto& n : named)
      if (entity == QLatin1String(n.Entity))
        decoded = QChar(n.Character);
    // For numeric forms, "&#60;" gives the digits "60" and so '<', and "&#x3C;" is read in base 16
    // to the same character; zero, unreadable numbers and values from 0x10000 up stay undecoded.
    if (decoded.isNull() && entity.startsWith(QLatin1String("&#"))) {
      bool ok = false;
      const QString digits = entity.mid(2, entity.size() - 3);
      const uint code = digits.startsWith(QLatin1Char('x'), Qt::CaseInsensitive) ? digits.mid(1).toUInt(&ok, 16)
                                                                                 : digits.toUInt(&ok, 10);
      if (ok && code > 0 && code < 0x10000)
        decoded = QChar(static_cast<char16_t>(code));
    }
    if (decoded.isNull()) {
      result += text[i++];
      continue;
    }
    result += decoded;
    // Scanning resumes just past the ';' of the decoded entity.
    i = end + 1;
  }
  return result;
}

} // namespace

QString SynCheckPhpNotFoundText() {
  return QString::fromStdString(GetLangString(
      "const_SynCheckPhpNotFound",
      "To use the Run and Syntax Check features you must download and install the PHP interpreter from "
      "https://www.php.net/downloads and set the path to the php or php-cgi file using the Run -> Options window."));
}

TProgramCall SynCheckCall(const QString& phpPath, const QString& checkWorkDir, const QString& checkFileName) {
  const QString workDir = checkWorkDir.trimmed();
  // The folder is trimmed first, so a name of blanks counts as none; a path that is not an
  // existing folder is passed on as empty.
  return PhpSyntaxCheckCall(phpPath, QFileInfo(workDir).isDir() ? workDir : QString(), checkFileName);
}

QString CleanSynCheckOutput(const QString& output, const QString& checkFileName, const QString& checkDocName) {
  QString text = output.trimmed();
  // Decided before the names change: a document caption may itself contain a break.
  if (text.contains(HtmlBreak)) {
    // The interpreter escapes the names it writes into HTML; the caption must not become markup either.
    ReplaceName(text, checkFileName.toHtmlEscaped(), checkDocName.toHtmlEscaped());
    // Names the interpreter wrote without escaping are replaced too; the caption is escaped on
    // both lines because the result is used as HTML.
    ReplaceName(text, checkFileName, checkDocName.toHtmlEscaped());
    return HtmlMessages(text);
  }
  // In plain output the names are swapped before escaping, so the caption is escaped along with
  // the rest of its message.
  ReplaceName(text, checkFileName, checkDocName);
  QStringList messages = text.split(QLatin1Char('\n'));
  for (QString& message : messages)
    message = message.trimmed().toHtmlEscaped();
  // Lines left blank after trimming are removed, so the items never include an empty message.
  messages.removeAll(QString());
  return messages.join(QLatin1Char('\n'));
}

QStringList SynCheckMessageItems(const QString& checkOutput) {
  // This case is checked first because splitting an empty string would yield one empty item.
  if (checkOutput.isEmpty())
    return {};
  return checkOutput.split(QLatin1Char('\n'));
}

// "on line N" as in parse errors and warnings; else "in FILE:LINE" ending the message, the form in which
// the interpreter places an uncaught exception on the first line of its report.
int MessageLineNumber(const QString& item) {
  // The "on line N" form wins; only when it gives no positive number is the plain copy text, with
  // tags and entities removed, matched against "in FILE:LINE".
  const int number = ExtractLineNumber(item.toStdString());
  if (number > 0)
    return number;
  const QRegularExpressionMatch match = FileColonLine().match(MessageCopyText(item));
  const int line = match.hasMatch() ? match.captured(2).toInt() : 0;
  // A line of 0, or digits too long for an int so that toInt gives 0, counts as no line.
  return line > 0 ? line : -1;
}

// The last " in " before the place, so that a message text holding " in " itself is passed over.
QString MessageFileName(const QString& item) {
  static const QRegularExpression onLine(QStringLiteral(R"(^.*\bin\s+(\S.*?)\s+on\s+line\s+\d+\s*$)"));
  const QString text = MessageCopyText(item);
  QRegularExpressionMatch match = onLine.match(text);
  if (!match.hasMatch())
    match = FileColonLine().match(text);
  return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QString MessageCopyText(const QString& item) {
  // Tags are stripped before entities are decoded, so an escaped "&lt;b&gt;" in a message survives
  // as the text "<b>" instead of being removed.
  return DecodeHtmlEntities(QString::fromStdString(StripHtmlTags(item.toStdString())));
}

QString MessagesCopyAllText(const QStringList& items) {
  QStringList lines;
  for (const QString& item : items)
    lines << MessageCopyText(item);
  return lines.join(QLatin1Char('\n'));
}

TMessagesMenuState MessagesMenuState(const QString* selectedItem) {
  TMessagesMenuState state;
  // With nothing selected, every flag stays false.
  if (!selectedItem)
    return state;
  state.CopyLineEnabled = true;
  // Go To Line and its separator appear only for a message that names a line from 1 up.
  if (MessageLineNumber(*selectedItem) > 0) {
    state.GoToLineVisible = true;
    state.GoToLineEnabled = true;
    state.SeparatorVisible = true;
  }
  return state;
}

void DeleteSynCheckFile(const QString& fileName) {
  const std::string name = fileName.toStdString();
  // Only an existing name that IsTmpFile accepts is removed, and the result of std::remove is not
  // checked.
  if (!name.empty() && IsTmpFile(name) && FileExists(name))
    std::remove(name.c_str());
}

// --- The window

TSynCheckProgressForm::TSynCheckProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      CheckingSyntaxLabel(new QLabel(QStringLiteral("Checking the PHP code for syntax errors..."), this)),
      CancelButton(new QPushButton(QStringLiteral("Cancel"), this)), SynCheckConsole(new TGUI2Console) {
  setObjectName(QStringLiteral("SynCheckProgressForm"));
  setWindowTitle(QStringLiteral("Please Wait..."));
  setModal(true);
  CheckingSyntaxLabel->setObjectName(QStringLiteral("CheckingSyntaxLabel"));
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setAutoDefault(false);
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CancelButton);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CheckingSyntaxLabel);
  layout->addLayout(buttons);
  // The window is fixed to the layout's preferred size once both widgets are in place, so it
  // cannot be resized.
  setFixedSize(sizeHint());

  // As a child of the window, the console is deleted along with it.
  SynCheckConsole->setParent(this);
  SynCheckConsole->setObjectName(QStringLiteral("SynCheckConsole"));
  // These values equal the defaults declared in TCustomGUI2Console.
  SynCheckConsole->SetAutoTerminate(false);
  SynCheckConsole->SetPipeSize(TPipeSize::ps128k);
  SynCheckConsole->SetBufferSize(TBufferSize::bs1k);
  SynCheckConsole->SetTimeOutDelay(50);
  // Each reported line is added to CheckOutput.
  SynCheckConsole->OnLine = [this](TCustomGUI2Console&, const QByteArray& line) { SynCheckConsoleLine(line); };
  // A run that cannot start says why among the messages instead of ending without a word.
  SynCheckConsole->OnError = [this](TCustomGUI2Console&, const QString& text) {
    SynCheckConsoleLine(text.toUtf8());
  };
  SynCheckConsole->OnDone = [this](TCustomGUI2Console&) { SynCheckConsoleDone(); };
}

void TSynCheckProgressForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FActivated limits the check to the first showing, so showing the window again does not start a
  // second run.
  if (!FActivated) {
    FActivated = true;
    FormActivate();
  }
}

void TSynCheckProgressForm::FormActivate() {
  // An empty CheckPhpPath means the interpreter is searched for at this point.
  const QString php = CheckPhpPath.isEmpty() ? FindPhpInterpreter() : CheckPhpPath;
  const TProgramCall call = SynCheckCall(php, CheckWorkDir, CheckFileName);
  SynCheckConsole->SetApplication(call.Program);
  SynCheckConsole->SetArguments(call.Arguments);
  SynCheckConsole->SetHomeDirectory(call.WorkingFolder);
  // Start only schedules the run, so the window is already showing when output begins to arrive.
  SynCheckConsole->Start();
}

void TSynCheckProgressForm::SynCheckConsoleLine(const QByteArray& line) {
  // Lines are joined by "\n" with none before the first, which is the form CleanSynCheckOutput
  // splits.
  if (!CheckOutput.isEmpty())
    CheckOutput += QLatin1Char('\n');
  CheckOutput += QString::fromUtf8(line);
}

void TSynCheckProgressForm::SynCheckConsoleDone() {
  // After a cancel, OnDone still arrives from the stopped run; returning here leaves CheckDone
  // false and the output uncleaned, and does not close the window a second time.
  if (FCancelled)
    return;
  CheckOutput = CleanSynCheckOutput(CheckOutput, CheckFileName, CheckDocName);
  CheckDone = true;
  DeleteSynCheckFile(CheckFileName);
  // Accepted is the value exec() returns; the caller then reads CheckDone and CheckOutput.
  done(QDialog::Accepted);
}

void TSynCheckProgressForm::CancelButtonClick() {
  // This is set before Stop, so the OnDone that follows on the event loop returns early in
  // SynCheckConsoleDone.
  FCancelled = true;
  SynCheckConsole->Stop();
  CheckDone = false;
  done(QDialog::Rejected);
}

void TSynCheckProgressForm::reject() {
  // Escape or closing the window stops the interpreter the same way as the Cancel button.
  CancelButtonClick();
}
