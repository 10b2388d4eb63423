// The run commands of the main window: the document is saved or copied, the built-in server started on its
// folder (or an external server named) and the preview pointed at it.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <unistd.h>

#include "editor/control/EasyEditWidget.h"
#include "editor/control/EasyEditor.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/StrUtils.h"
#include "platform/qt/FileNameBytes.h"
#include "platform/qt/Seams.h"
#include "platform/qt/ShellUtils.h"
#include "run/gateway/CgiGateway.h"
#include "run/server/HttpServer.h"
#include "run/launch/RunOptionsForm.h"
#include "run/launch/RunPlan.h"
#include "shell/documents/DocumentFiles.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/window/WindowInputWatch.h"
#include "shell/documents/PreviewBrowser.h"
#include "shell/documents/PreviewPane.h"
#include "shell/startup/ProgramStart.h"
#include "shell/window/ScreenCursor.h"
#include "shell/documents/SheetParts.h"
#include "shell/documents/SheetRules.h"

namespace {

QString RunTitle() {
  return QString::fromUtf8(AppTitle);
}

QString FolderWithSlash(const QString& folder) {
  return QString::fromStdString(IncludeTrailingDelimiter(folder.toStdString()));
}

// Lets the browser and the server settle while a run starts or ends. Keys and clicks wait until it is done: a
// command they ran in the middle (Ctrl+F9 pressed in the page, whose Ctrl ends the run) would start a run that
// the rest of the ending then takes down again.
void SettleRunEvents() {
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void TBrelixPhpEditorForm::CreateRunActions() {
  FHttpServer = new TKwPhpHttpServer(this);
  FHttpServer->DefaultDoc = QStringLiteral("index.htm");
  FCgiGateway = new TCgiGateway(*FHttpServer, this);
  FCgiGateway->OnScriptMessages = [this](const QString&, const QStringList& lines) { ShowScriptMessages(lines); };
  QWidget* runPage = FPageControlEx->widget(1);
  auto* runLayout = new QVBoxLayout(runPage);
  runLayout->setContentsMargins(0, 0, 0, 0);
  FPreviewPane = new TPreviewPane(*FCgiGateway, *FHttpServer, runPage);
  FPreviewPane->SourceColor = [this] { return GetActiveEditor()->Color(); };
  runLayout->addWidget(FPreviewPane);
  // Ctrl or Alt anywhere in the window, and a click on the menu bar (eventFilter), return to the Edit page.
  menuBar()->installEventFilter(this);
  auto* input = new TWindowInputWatch(this);
  input->OnModifierKey = [this] {
    if (FPageControlEx->currentIndex() != 1)
      return;
    ChangePagesToEdit();
    UpdateRunButtons();
  };
  input->OnCommandKey = [this] { UpdateItemsBeforeShortcuts(); };
  input->OnMousePress = [this](QWidget* widget) { EndEditorKeyStateFor(widget); };
  // The function hint is a window of its own and would stay above whatever program takes the focus.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && Hooks.HideHint)
      Hooks.HideHint();
  });
  // The user's choice of page tab; the run commands change pages with the signal blocked.
  connect(FPageControlEx, &QTabWidget::currentChanged, this, [this] {
    if (Hooks.PagesChanged)
      Hooks.PagesChanged();
  });

  // The menu bar's Run items and their keys (F9, Shift+F9, Ctrl+F9) reach these commands.
  if (!Hooks.RunClick)
    Hooks.RunClick = [this] { TBRunItemClick(); };
  if (!Hooks.RunExternalClick)
    Hooks.RunExternalClick = [this] { TBRunWindowItemClick(); };
  if (!Hooks.UpdateRunButtons)
    Hooks.UpdateRunButtons = [this] { UpdateRunButtons(); };
  if (!Hooks.PagesChanged)
    Hooks.PagesChanged = [this] { RunPagesChanged(); };
  UpdateRunButtons();
}

void TBrelixPhpEditorForm::SetPreviewBrowser(std::unique_ptr<TPreviewBrowser> browser) {
  FPreviewPane->Attach(browser.get());
  if (browser)
    browser->OnStatusText = [this](const QString& text) {
      if (FPageControlEx->currentIndex() != 1)
        return;
      FStatusBar->SetPanelText(4, text);
      if (FActiveEdit)
        UpdateStatusBar(FStatusBar, FActiveEdit->EditSource().States());
    };
  FPreview = std::move(browser);
}

// The Run button's face follows the page (stop while the Run page shows); the menu bar owns the items.
void TBrelixPhpEditorForm::UpdateRunButtons() {
  if (!Item("TBtnRun"))
    return;
  UpdateToolbarStates();
  const bool documents = SheetCount() > 0;
  if (QMenu* runMenu = findChild<QMenu*>("TBRun"))
    runMenu->menuAction()->setEnabled(documents);
  Item("TBRunOptions")->setEnabled(documents);
  FSyntaxCheckBtn->setEnabled(documents);
}

bool TBrelixPhpEditorForm::RunButtonShowsStop() const {
  return SheetCount() > 0 && FPageControlEx->currentIndex() == 1;
}

void TBrelixPhpEditorForm::TBRunItemClick() {
  if (FPageControlEx->currentIndex() == 1)
    ChangePagesToEdit();
  else
    RunScript(false);
  UpdateRunButtons();
}

void TBrelixPhpEditorForm::TBRunWindowItemClick() {
  if (!ReadRunOptions().UseExternalHTTP)
    return;
  if (FPageControlEx->currentIndex() == 1)
    ChangePagesToEdit();
  else
    RunScript(true);
  UpdateRunButtons();
}

// Leaving the Run page for the dialog ends the run, so no server is left serving a stale copy.
void TBrelixPhpEditorForm::TBRunParametersClick() {
  if (!::RunParamsForm)
    return;
  ChangePagesToEdit();
  QApplication::processEvents();
  if (::RunParamsForm->exec() == TRunParamsForm::mrYes)
    RunScript(false);
  UpdateRunButtons();
}

void TBrelixPhpEditorForm::RunPagesChanged() {
  if (FPageControlEx->currentIndex() == 1) {
    RunScript(false);
  } else {
    EndRun();
    // The document's name returns to the status bar and the caret to the document.
    if (TTabSheet* sheet = GetActiveSheet()) {
      FStatusBar->SetPanelText(4, sheet->Hint());
      if (FActiveEdit)
        UpdateStatusBar(FStatusBar, FActiveEdit->EditSource().States());
      SafeSetFocus(SheetEditorWidget(sheet));
    }
  }
  UpdateRunButtons();
}

void TBrelixPhpEditorForm::AbortRun() {
  {
    const QSignalBlocker quiet(FPageControlEx);
    FPageControlEx->setCurrentIndex(0);
  }
  if (Hooks.PagesChanged)
    Hooks.PagesChanged();
  SetScreenCursor(false);
}

void TBrelixPhpEditorForm::EndRun() {
  FHttpServer->Stop();
  if (FPreview) {
    FPreview->Stop();
    SettleRunEvents();
    FPreview->ShowHtml(QString());
  }
  FPreviewPane->Reset();
  const QString temp = FCgiGateway->TempRunFileName();
  if (!temp.isEmpty() && IsTmpFile(LocalFileName(temp)) && IsFileAt(temp))
    ::unlink(LocalFileName(temp).c_str());
  FCgiGateway->SetRunningFileName(QString());
  FCgiGateway->SetTempRunFileName(QString());
  FCgiGateway->SetNavigateState(0);
}

void TBrelixPhpEditorForm::RunScript(bool inNewWindow) {
  // The hourglass shows until the run has started or been refused.
  struct TBusyCursor {
    TBusyCursor() { SetScreenCursor(true); }
    ~TBusyCursor() { SetScreenCursor(false); }
  } busy;
  if (SheetCount() == 0)
    return;

  {
    const QSignalBlocker quiet(FPageControlEx);
    FPageControlEx->setCurrentIndex(1);
  }
  const TRunOptions options = ::RunParamsForm ? ::RunParamsForm->Options() : ReadRunOptions();
  const QStringList parameters = options.InputParams.trimmed().split(u'\n');
  const QString phpPath = FindPhpInterpreter();
  const QString port = NormalizeHttpPort(options.HTTPPort);

  QString root = options.UseRootDir ? FolderWithSlash(options.HTTPRootDir.trimmed()) : QString();
  const bool external = options.UseExternalHTTP;
  QString host;
  if (external) {
    root = FolderWithSlash(options.ExternalHTTPRootDir.trimmed());
    host = options.ExternalHostName.trimmed();
  }

  if (options.SaveAllBeforeRunning)
    TBSaveAllClick(nullptr);

  std::vector<bool> marks;
  for (int i = 0; i < SheetCount(); ++i)
    marks.push_back(IsStartScriptImage(FFilesPageControl->Pages(i)->ImageIndex()));
  const int sheetIndex = ChooseRunSheet(marks, FFilesPageControl->ActivePageIndex());
  FRunEdit = GetSheetEditor(sheetIndex);
  if (!FRunEdit)
    return AbortRun();
  // A run that writes nothing must not leave the last run's messages standing as its own.
  if (QListWidget* messages = MessagesListOf(FFilesPageControl->Pages(sheetIndex)))
    messages->clear();

  if (external && !SaveForExternalRun(sheetIndex))
    return AbortRun();

  const std::string fileName = FRunEdit->EditSource().FileName();
  const QString runningFileName =
      fileName.empty() ? FFilesPageControl->Pages(sheetIndex)->Caption() : FromLocalFileName(fileName);
  FCgiGateway->SetRunningFileName(runningFileName);
  FCgiGateway->SetTempRunFileName(QString());

  if (!root.isEmpty() && !IsInsideRoot(root, runningFileName)) {
    SetScreenCursor(false);
    ShowMessageBox(this, RootDirErrorText(root), RunTitle(), MB_OK | MB_ICONWARNING);
    return AbortRun();
  }

  const QFileInfo running(runningFileName);
  const bool folderExists = running.isAbsolute() && IsFolderAt(running.absolutePath());
  if (NeedsTempCopy(FRunEdit->Modified(), folderExists) && !WriteTemporaryCopy())
    return AbortRun();

  QString url;
  if (external) {
    url = ExternalRunUrl(host, root, runningFileName);
  } else {
    FCgiGateway->SetPhpPath(phpPath);
    FCgiGateway->SetExtraEnvironment(options.EnvironmentVars.trimmed());
    const QString docDir = RunDocDir(root, runningFileName, FCgiGateway->TempRunFileName());
    if (!StartHttpServer(docDir, port))
      return AbortRun();
    url = BuiltInRunUrl(port, docDir, runningFileName);
  }

  if (!FPreview)
    SetPreviewBrowser(MakeWebEnginePreview(FPreviewPane->BrowserHost()));
  if (!external)
    FPreview->SetAccessCookie(QUrl(QStringLiteral("http://127.0.0.1:") + port + u'/'),
                              TCgiGateway::AccessCookieName(), FCgiGateway->AccessToken());

  const QString query = RunQuery(parameters);
  TPreviewNavigation navigation;
  navigation.NewWindow = inNewWindow;
  FCgiGateway->SetNavigateState(0);
  if (options.QueryMethodGet) {
    if (!query.trimmed().isEmpty())
      url += u'?' + query;
  } else {
    navigation.Post = true;
    navigation.PostData = query.toUtf8();
  }
  navigation.Url = QUrl(url);
  FPreview->Stop();
  SettleRunEvents();
  FCgiGateway->SetNavigateState(options.QueryMethodGet ? 1 : 0);
  FPreview->Navigate(navigation);
  if (inNewWindow)
    FPreview->ShowHtml(NewBrowserWindowHtml());
}

// The run's document becomes the active sheet, so that Save and Save As act on it.
bool TBrelixPhpEditorForm::SaveForExternalRun(int sheetIndex) {
  const TCustomEasyEditSource& source = FRunEdit->EditSource();
  if (!MustSaveBeforeExternalRun(FRunEdit->Modified(), !source.FileName().empty()))
    return true;
  TTabSheet* sheet = FFilesPageControl->Pages(sheetIndex);
  const QString name = source.FileName().empty() ? sheet->Caption() : FromLocalFileName(source.FileName());
  SetScreenCursor(false);
  if (ShowMessageBox(this, SaveAtRunText(name), RunTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  if (sheetIndex != FFilesPageControl->ActivePageIndex()) {
    FFilesPageControl->SetActivePageIndex(sheetIndex);
    FilesPageControlChange(nullptr);
  }
  TBSaveClick(nullptr);
  SetScreenCursor(true);
  return !FRunEdit->Modified() && !FRunEdit->EditSource().FileName().empty();
}

// What a script wrote to standard error, PHP's own error messages among it where its settings log them
// there, is listed in the running document's Messages window as the syntax check lists its findings; the
// page alone may show no more than a server error. The temporary copy is named as the document.
void TBrelixPhpEditorForm::ShowScriptMessages(const QStringList& lines) {
  QListWidget* list = FRunEdit ? MessagesListOf(SheetOfEditor(FRunEdit)) : nullptr;
  if (!list)
    return;
  QStringList items = lines;
  const QString temp = FCgiGateway->TempRunFileName();
  if (!temp.isEmpty())
    items.replaceInStrings(temp, FCgiGateway->RunningFileName());
  list->clear();
  list->addItems(items);
  if (auto* window = qobject_cast<TMessagesToolWindow*>(list->parentWidget()))
    window->show();
}

// Beside the document when its folder takes files, so relative includes still work; else in the private
// temporary folder. The copy is written in the document's own encoding.
bool TBrelixPhpEditorForm::WriteTemporaryCopy() {
  const QFileInfo running(FCgiGateway->RunningFileName());
  QString temp;
  try {
    const std::string folder = running.isAbsolute() ? LocalFileName(running.absolutePath()) : std::string();
    if (!folder.empty() && DirectoryExists(folder) && IsFolderWritable(folder)) {
      try {
        temp = FromLocalFileName(CreateTempFileInDir(folder, "php"));
      } catch (const std::exception&) {
        temp.clear();
      }
    }
    if (temp.isEmpty())
      temp = FromLocalFileName(CreateTempFile(GetTempFolder(), "php"));
    FCgiGateway->SetTempRunFileName(temp);
    FRunEdit->Lines().SaveToFile(LocalFileName(temp));
    FCgiGateway->FileSaved(temp);
    return true;
  } catch (const std::exception& error) {
    SetScreenCursor(false);
    ShowMessageBox(this, QString::fromUtf8(error.what()), RunTitle(), MB_OK | MB_ICONERROR);
    return false;
  }
}

bool TBrelixPhpEditorForm::StartHttpServer(const QString& docDir, const QString& port) {
  try {
    FHttpServer->DocDir = docDir;
    FHttpServer->SetPort(port);
    FHttpServer->Start();
    SettleRunEvents();
    return true;
  } catch (const std::exception&) {
    SetScreenCursor(false);
    ShowMessageBox(this, CanNotStartHttpServerText(port), RunTitle(), MB_OK | MB_ICONWARNING);
    return false;
  }
}
