// What happens to an error nobody caught: reported once in detail, then shown plainly, and kept quiet while
// the program is closing.
#pragma once

#include <QApplication>

#include <atomic>

// Set at the first escaped error of this run.
extern std::atomic<bool> ExceptionSeen;
// True from the moment the main window starts closing.
extern std::atomic<bool> AppClosing;

enum class TCrashAction {
  Report,           // the detailed report (message and call stack)
  OrdinaryHandling, // the plain error box of the event loop
  Quiet,            // nothing shown
};

// The crash reporter's hooks: Handled is cleared for every error after the first while not closing;
// an access violation while closing clears Execute.
void CrashExceptionNotify(bool exceptionSeen, bool appClosing, bool& handled);
void CrashExceptionActionNotify(bool accessViolation, bool appClosing, bool& execute);

TCrashAction CrashPolicy(bool exceptionSeen, bool appClosing, bool accessViolation);

// Fatal signals (access violations and the like) write a short report to stderr, unless closing, then end
// the process with the signal.
void InstallCrashHandlers();

// The application object: errors escaping an event handler reach the crash policy instead of ending the run.
class TAzarodApplication : public QApplication {
public:
  TAzarodApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Shows an escaped error as the policy says; public for the event loop and for tests.
  static void HandleEscapedException(const char* message);
};
