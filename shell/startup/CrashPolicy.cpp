// What happens to an error nobody caught.
#include "shell/startup/CrashPolicy.h"

#include "platform/core/LangStrings.h"
#include "platform/qt/Seams.h"
#include "shell/startup/ProgramStart.h"

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

// Shared by the signal handler and the exception path; being atomic lets the handler read and set
// them.
std::atomic<bool> ExceptionSeen{false};
std::atomic<bool> AppClosing{false};

void CrashExceptionNotify(bool exceptionSeen, bool appClosing, bool& handled) {
  // An error is left to ordinary handling only when one was seen before and the application is not
  // closing.
  if (exceptionSeen && !appClosing)
    handled = false;
}

void CrashExceptionActionNotify(bool accessViolation, bool appClosing, bool& execute) {
  // A report is dropped only for an access violation while the application is closing.
  if (accessViolation && appClosing)
    execute = false;
}

// first error, open application: Report; a later error, open application: OrdinaryHandling; access
// violation while closing: Quiet; any other error while closing: Report.
TCrashAction CrashPolicy(bool exceptionSeen, bool appClosing, bool accessViolation) {
  bool handled = true;
  bool execute = true;
  CrashExceptionNotify(exceptionSeen, appClosing, handled);
  if (!handled)
    return TCrashAction::OrdinaryHandling;
  CrashExceptionActionNotify(accessViolation, appClosing, execute);
  return execute ? TCrashAction::Report : TCrashAction::Quiet;
}

namespace {

void WriteText(const char* text) {
  (void)!write(STDERR_FILENO, text, std::strlen(text));
}

// Only async-signal-safe calls here: write, backtrace_symbols_fd (its buffer is primed at install), raise.
void OnFatalSignal(int signal) {
  // exchange marks an error as seen and returns the earlier state, so only the first fatal signal
  // in an open application prints the backtrace.
  const bool seen = ExceptionSeen.exchange(true);
  if (CrashPolicy(seen, AppClosing.load(), true) != TCrashAction::Quiet) {
    WriteText("Brelix DIR Azarod: fatal error: ");
    WriteText(strsignal(signal));
    WriteText("\n");
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

} // namespace

void InstallCrashHandlers() {
  // backtrace() loads libgcc on first use, which must not happen inside a signal handler.
  void* frame[1];
  // One throwaway call here does the loading at install time, before any handler runs.
  backtrace(frame, 1);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND puts the default action back on entry, so a second fault inside the handler ends
  // the process.
  action.sa_flags = SA_RESETHAND;
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
    sigaction(signal, &action, nullptr);
}

TAzarodApplication::TAzarodApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TAzarodApplication::notify(QObject* receiver, QEvent* event) {
  try {
    // Exceptions thrown from event handling are caught here instead of leaving the event loop; the
    // event then counts as not handled.
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    HandleEscapedException(error.what());
  } catch (...) {
    HandleEscapedException("Unknown error");
  }
  return false;
}

void TAzarodApplication::HandleEscapedException(const char* message) {
  const bool seen = ExceptionSeen.exchange(true);
  switch (CrashPolicy(seen, AppClosing.load(), false)) {
  case TCrashAction::Report: {
    QString details = QString::fromStdString(
        GetLangString("const_UnexpectedError", "An unexpected error occurred:")) + "\n" + message + "\n\n";
    void* frames[32];
    const int count = backtrace(frames, 32);
    // backtrace_symbols allocates one block for the strings, freed once they are copied; a null
    // result leaves only the message.
    if (char** symbols = backtrace_symbols(frames, count)) {
      for (int i = 0; i < count; ++i)
        details += QString::fromLocal8Bit(symbols[i]) + "\n";
      free(symbols);
    }
    ShowMessageBox(nullptr, details, QString::fromUtf8(AppTitle), MB_OK | MB_ICONERROR);
    break;
  }
  case TCrashAction::OrdinaryHandling:
    // A later error in an open application shows just its message, without the backtrace.
    ShowMessageBox(nullptr, QString::fromUtf8(message), QString::fromUtf8(AppTitle), MB_OK | MB_ICONERROR);
    break;
  case TCrashAction::Quiet:
    break;
  }
}
