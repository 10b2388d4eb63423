// Termination signals through a pipe to the event loop.
#include "platform/qt/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
// How long the event loop has to end what must not be left behind; SIGALRM's own action ends the program then.
constexpr unsigned EndGraceSeconds = 5;

int SignalPipe[2] = {-1, -1};

// Only async-signal-safe calls here.
void OnTerminationSignal(int signal) {
  const int savedErrno = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  (void)!::write(SignalPipe[1], &number, 1);
  ::alarm(EndGraceSeconds);
  errno = savedErrno;
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> beforeEnd, QObject* parent)
    : QObject(parent), FBeforeEnd(std::move(beforeEnd)) {
  if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  FNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignals::Received);
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // A second signal takes the default action at once.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (const int signal : Signals)
    ::sigaction(signal, &action, nullptr);
}

TTerminationSignals::~TTerminationSignals() {
  for (const int signal : Signals)
    ::signal(signal, SIG_DFL);
}

void TTerminationSignals::Received() {
  unsigned char number = 0;
  if (::read(SignalPipe[0], &number, 1) != 1)
    return;
  FNotifier->setEnabled(false);
  if (FBeforeEnd)
    FBeforeEnd();
  const int signal = number;
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}
