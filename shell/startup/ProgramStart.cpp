// The program's main routine.
#include "shell/startup/ProgramStart.h"

#include "editor/control/EasyEditSettings.h"
#include "platform/core/BrokenPipes.h"
#include "platform/core/Distribution.h"
#include "platform/core/HeapReserve.h"
#include "platform/core/Registry.h"
#include "platform/core/SettingsStore.h"
#include "platform/qt/BrowserGlContext.h"
#include "platform/qt/FileNameBytes.h"
#include "platform/qt/TerminationSignals.h"
#include "run/gateway/KeptInterpreter.h"
#include "run/server/HttpServer.h"
#include "run/launch/RunOptionsForm.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/documents/FtpTransferHook.h"
#include "shell/startup/CrashPolicy.h"
#include "shell/startup/HandOverReceiver.h"
#include "shell/startup/RunAndQuit.h"
#include "shell/startup/SingleInstance.h"
#include "text/lines/EasyWideStrings.h"
#include "text/settings/EasySettings.h"

#include <QDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <unistd.h>

bool FindCmdLineSwitch(const QStringList& arguments, std::string_view name) {
  const QString wanted = "-" + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  for (const QString& argument : arguments)
    if (argument.compare(wanted, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

void MigrateStylesKey() {
  const std::string oldKey = std::string(MainRegKey) + "\\Main Window.EasyEditorParser1_Styles";
  const std::string newKey = std::string(MainRegKey) + "\\Main Window.SyntaxHighlighting_Styles";
  TSettingsStore& store = TSettingsStore::Default();
  if (store.KeyExists(oldKey) && !store.KeyExists(newKey))
    store.MoveKey(oldKey, newKey);
}

namespace {

// Ended by a signal, the program waits this long for its interpreters' ends: within the grace that the signal's
// handling gives (the keepers end the rest once the editor is gone).
constexpr int TerminationWaitMs = 3000;

// The preview's browser engine will not start its sandbox for the root user: it ends the whole process at the
// first preview, taking unsaved work with it. For root it runs without the sandbox, which is the only way the
// preview can work there, and says so.
void AllowPreviewForRoot() {
  if (::geteuid() != 0 || std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
    return;
  ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  std::fprintf(stderr, "Running as root: the preview browser runs without its sandbox.\n");
}

// The heap the files named to open take, as the window opens them (switches start with "-").
std::size_t CommandLineLoadBytes(const QStringList& arguments) {
  std::size_t bytes = 0;
  for (const QString& argument : arguments)
    if (argument.size() > 1 && !argument.startsWith('-'))
      bytes += LoadHeapBytes(EncodeFileName(argument).toStdString());
  return bytes;
}

} // namespace

int RunProgram(int argc, char** argv) {
  IgnoreBrokenPipes();
  ExceptionSeen = false;
  InstallCrashHandlers();
  QStringList arguments;
  // A file name need not be UTF-8; its bytes are kept.
  for (int i = 1; i < argc; ++i)
    arguments << DecodeFileName(argv[i]);
  if (FindCmdLineSwitch(arguments, "sleep"))
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // Access violations are signals here and never reach this guard; any other failure only skips the move.
  try {
    MigrateStylesKey();
  } catch (const std::exception&) {
  }
  DistributionCode();
  AllowPreviewForRoot();
  // The files named to open are loaded before the window first shows; their heap room is made now and its
  // pages faulted in while the application and the window are built.
  auto commandLineRoom = std::make_unique<THeapReserve>(CommandLineLoadBytes(arguments));
  commandLineRoom->FaultInAhead();
  DeferBrowserGlContext();

  TAzarodApplication app(argc, argv);
  app.setApplicationName(QString::fromUtf8(AppTitle));

  TInstanceRequest request;
  request.WorkingDirectory = QDir::currentPath();
  request.ActivationToken = QString::fromLocal8Bit(qgetenv("XDG_ACTIVATION_TOKEN"));
  if (request.ActivationToken.isEmpty())
    request.ActivationToken = QString::fromLocal8Bit(qgetenv("DESKTOP_STARTUP_ID"));
  request.Arguments = MakeArgumentsAbsolute(arguments, request.WorkingDirectory);

  // Without a private folder for the socket the editor still starts, only without the single-instance check.
  QString socketPath;
  try {
    socketPath = TSingleInstance::DefaultSocketPath(MainFormClassName, QString::fromUtf8(AppTitle));
  } catch (const std::exception& error) {
    qWarning("%s", error.what());
  }
  TSingleInstance instance(socketPath);
  if (!socketPath.isEmpty() && !instance.BecomePrimaryOrHandOver(request))
    return 0;

  AppClosing = false;
  // The global editor settings live from before the first editor until after the last one.
  InitEasyEditSettings();
  int exitCode = 0;
  QStringList unopened;
  {
    TBrelixPhpEditorForm form;
    // The run commands, the gateway and the syntax check read the run settings from its controls.
    TRunParamsForm runParams(&form);
    RunParamsForm = &runParams;
    InstallFtpTransferHook(form);
    THandOverReceiver receiver(&form, instance);
    receiver.OnOpenFiles = [&form](const QStringList& files) {
      form.OpenHandedOverFiles(files);
      LogHandOver(form);
    };
    form.OnClosing = [&form, &instance, &receiver] {
      AppClosing = true;
      instance.Close();
      receiver.WindowClosing();
      LogClosing(form);
    };
    // Ended from outside, the program first stops the preview's server and with it every interpreter it
    // started, and what their scripts started.
    TTerminationSignals termination([&form] {
      form.HttpServer().Stop();
      WaitForKeptInterpreterEnds(TerminationWaitMs);
    });
    form.FormCreate();
    WatchExplorerBar(form);
    WatchRunOptions(runParams);
    form.show();
    form.OpenCommandLine(request.Arguments);
    LogStarted(form);
    commandLineRoom.reset();
    StartRunAndQuit(form);
    // Requests that came while the window was being built are handled once it is on screen.
    QTimer::singleShot(0, &receiver, [&receiver] { receiver.SetReady(); });
    exitCode = app.exec();
    unopened = receiver.TakeUnopened();
    RunParamsForm = nullptr;
  }
  FreeGlobalSettings();
  DoneEasyEditSettings();
  // Files handed over while the window was closing were answered for at once, so they are not dropped: a new
  // window opens them, started once this one has stored its settings.
  if (!unopened.isEmpty() && !OpenInNewWindow(unopened))
    qWarning("The files handed over could not be opened in a new window: %s", qPrintable(unopened.join(", ")));
  return exitCode;
}
