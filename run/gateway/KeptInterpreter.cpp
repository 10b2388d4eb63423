// The interpreter's process as seen through QProcess: the upper keeper, running the lower keeper with the
// interpreter's command line. What ending one takes is done off the user-interface thread.
#include "run/gateway/KeptInterpreter.h"

#include "platform/core/ChildProcess.h"
#include "platform/core/ChildrenList.h"
#include "platform/core/ControlGroup.h"
#include "platform/core/KeptProgram.h"
#include "platform/core/ProcessTree.h"
#include "platform/qt/FileNameBytes.h"
#include "run/gateway/ChildExec.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QThread>
#include <QVariant>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The keeper ends its tree in one sweep, and is given the time that takes: it is waited for while the number of
// processes below it keeps falling. One that has not made it fall for this long is stuck: stopped again by what
// it keeps, or waiting for processes it cannot end (another user's).
constexpr int StallMs = 1000;
// However long it keeps making progress.
constexpr int MaxEndMs = 10000;
constexpr int PollMs = 20;
// A killed keeper is gone at once; this only bounds the wait.
constexpr int KilledWaitMs = 1000;
// The processes of a killed group are gone at once; this only bounds the wait before the group is removed.
constexpr int GroupEmptyWaitMs = 5000;
// The group an interpreter runs in, kept with its process.
constexpr char GroupProperty[] = "azarodKeptGroup";
// The editor's own group is named after its process id, so that one left by a killed editor can be told.
constexpr char TreePrefix[] = "azarod-";

bool GroupsAllowed = true;

// The editor's own group, below the one it runs in: it holds the upper keepers, and below it a group for each
// interpreter with its lower keeper and all that the interpreter starts. Empty where there is no cgroup v2
// hierarchy.
const std::string& TreeFolder() {
  static const std::string tree = [] {
    const std::string own = OwnControlGroupFolder();
    return own.empty() ? own : own + TreePrefix + std::to_string(::getpid()) + "/";
  }();
  return tree;
}

// Made when an interpreter starts, as it is removed once the editor's ends are all done.
bool MakeTree() {
  static bool unusable = false;
  static bool staleRemoved = false;
  if (!GroupsAllowed || unusable)
    return false;
  if (TreeFolder().empty() || !MakeControlGroup(TreeFolder())) {
    unusable = true;
    return false;
  }
  if (!std::exchange(staleRemoved, true))
    RemoveStaleKeptInterpreterGroups();
  return true;
}

std::string MakeInterpreterGroup() {
  static unsigned next = 0;
  if (!MakeTree())
    return {};
  const std::string group = TreeFolder() + "keeper-" + std::to_string(++next);
  return MakeControlGroup(group) ? group : std::string();
}

// Once the processes in it are gone, which a kill makes them at once.
void RemoveGroupOnceEmpty(const std::string& group) {
  if (!WaitUntilControlGroupEmpty(group, GroupEmptyWaitMs)) {
    KillControlGroup(group);
    WaitUntilControlGroupEmpty(group, GroupEmptyWaitMs);
  }
  RemoveControlGroup(group);
}

bool KeeperEnds(QProcess& process, pid_t keeper) {
  QElapsedTimer total;
  total.start();
  QElapsedTimer stall;
  stall.start();
  std::size_t fewest = SIZE_MAX;
  while (!process.waitForFinished(PollMs)) {
    if (process.state() == QProcess::NotRunning)
      return true;
    const std::size_t left = CountDescendants(keeper);
    if (left < fewest) {
      fewest = left;
      stall.restart();
    } else if (stall.hasExpired(StallMs) || total.hasExpired(MaxEndMs)) {
      return false;
    }
  }
  return true;
}

// On the ending's own thread, which now owns the process: nothing reaps the keeper here until its process is
// waited for, so its id stays its own. One that does not end has its tree ended from here, the way it ends it
// itself.
void FinishEnd(QProcess* process, pid_t keeper, const std::string& group) {
  // Its group was killed when its end began; what is in it still is killed again before the group goes.
  if (!KeeperEnds(*process, keeper)) {
    // Stopped, the keeper reaps nothing while its tree is read, so the ids read stay its tree's.
    StopProcess(keeper);
    EndDescendants(keeper);
    process->kill();
    process->waitForFinished(KilledWaitMs);
  }
  delete process;
  if (!group.empty())
    RemoveGroupOnceEmpty(group);
}

// The ends under way, each on a thread of its own, started and looked after from the user-interface thread.
class TEndings {
public:
  // Started from the event loop: the process may be inside one of its own signals now.
  void Add(QProcess* process, pid_t keeper, std::string group) {
    FPending.push_back({process, keeper, std::move(group)});
    if (FPending.size() == 1)
      QMetaObject::invokeMethod(&FContext, [this] { StartPending(); }, Qt::QueuedConnection);
  }

  void Run(std::function<void()> work, QObject* moved = nullptr) {
    QThread* thread = QThread::create(std::move(work));
    if (moved)
      moved->moveToThread(thread);
    // Queued to this thread; a thread deleted by WaitAll meanwhile takes the call with it.
    QObject::connect(thread, &QThread::finished, thread, [this, thread] {
      FRunning.removeOne(thread);
      thread->deleteLater();
    });
    FRunning.append(thread);
    thread->start();
  }

  void WaitAll(int timeoutMs) {
    StartPending();
    const QDeadlineTimer deadline(timeoutMs);
    for (QThread* thread : QList<QThread*>(FRunning))
      if (thread->wait(deadline)) {
        FRunning.removeOne(thread);
        delete thread;
      }
    // Only once nothing is in it; a group of an interpreter still running keeps it.
    if (FRunning.isEmpty() && !TreeFolder().empty())
      ::rmdir(TreeFolder().c_str());
  }

private:
  struct TPending {
    QProcess* Process;
    pid_t Keeper;
    std::string Group;
  };

  void StartPending() {
    for (TPending& end : std::exchange(FPending, {}))
      Run([end] { FinishEnd(end.Process, end.Keeper, end.Group); }, end.Process);
  }

  QObject FContext;
  std::vector<TPending> FPending;
  QList<QThread*> FRunning;
};

// Never destroyed: threads still running when the program ends end with it.
TEndings& Endings() {
  static TEndings* endings = new TEndings;
  return *endings;
}

} // namespace

void SetUpKeptInterpreter(QProcess& process, const TProgramCall& call, const QStringList& environment, int from,
                          int onto) {
  const QString keeper = QFile::decodeName(ProcessKeeperPath().c_str());
  // The upper keeper's program is the lower keeper: whatever a script does to its own keeper, the one above ends
  // what that one leaves, then ends as it did.
  QStringList arguments;
  const std::string group = MakeInterpreterGroup();
  if (!group.empty())
    arguments << QStringLiteral("--group") << DecodeFileName(TreeFolder());
  arguments << keeper;
  if (!group.empty())
    arguments << QStringLiteral("--group") << DecodeFileName(group);
  arguments << call.Program << call.Arguments;
  process.setProperty(GroupProperty, QByteArray::fromStdString(group));
  process.setProgram(keeper);
  process.setArguments(arguments);
  process.setEnvironment(environment);
  // The keeper is started with the bytes of the names (a name need not be UTF-8), which it hands on unchanged;
  // a folder that is gone fails the start as QProcess reports it.
  const auto exec = std::make_shared<const TChildExec>(keeper, arguments, call.WorkingFolder, environment);
  if (!exec->FolderExists())
    process.setWorkingDirectory(call.WorkingFolder);
  const pid_t editor = ::getpid();
  process.setChildProcessModifier([from, onto, editor, exec] {
    if (from >= 0)
      ::dup2(from, onto);
    ::setsid();
    PrepareChildProcess(editor);
    if (!exec->ExecInChild())
      ::_exit(127);
  });
}

pid_t KeptInterpreterKeeper(const QProcess& process) {
  const pid_t upper = pid_t(process.processId());
  const int list = upper > 0 ? OpenChildrenList(upper) : -1;
  if (list < 0)
    return 0;
  const std::optional<std::vector<pid_t>> children = ReadChildren(list);
  ::close(list);
  return children && !children->empty() ? children->front() : 0;
}

// The keeper is told, not killed: killed, it could not end what the interpreter's scripts left in sessions of
// their own. Its group, where it has one, is killed at once, orphans included; the upper keeper, outside it,
// still ends whatever a script moved out of it.
void EndKeptInterpreter(QProcess* process) {
  if (!process)
    return;
  process->disconnect();
  process->setParent(nullptr);
  const std::string group = process->property(GroupProperty).toByteArray().toStdString();
  if (!group.empty())
    KillControlGroup(group);
  // Not reaped before the kill below, so the id stays the keeper's.
  const pid_t keeper = pid_t(process->processId());
  if (process->state() == QProcess::NotRunning || keeper <= 0) {
    process->deleteLater();
    if (!group.empty() && !RemoveControlGroup(group))
      Endings().Run([group] { RemoveGroupOnceEmpty(group); });
    return;
  }
  process->terminate();
  // A keeper stopped by what it keeps would not see the signal until it runs again.
  ::kill(keeper, SIGCONT);
  Endings().Add(process, keeper, group);
}

void WaitForKeptInterpreterEnds(int timeoutMs) {
  Endings().WaitAll(timeoutMs);
}

void SetKeptInterpreterGroupsAllowed(bool allowed) {
  GroupsAllowed = allowed;
}

bool KeptInterpreterGroupsInUse() {
  return MakeTree();
}

void RemoveStaleKeptInterpreterGroups() {
  const std::string own = OwnControlGroupFolder();
  if (own.empty())
    return;
  for (const std::string& name : ControlGroupsBelow(own)) {
    if (name.rfind(TreePrefix, 0) != 0)
      continue;
    bool isNumber = false;
    const qint64 owner = QByteArray::fromStdString(name.substr(sizeof TreePrefix - 1)).toLongLong(&isNumber);
    if (!isNumber || owner <= 0 || owner == ::getpid() || ::kill(pid_t(owner), 0) == 0 || errno != ESRCH)
      continue;
    const std::string tree = own + name;
    KillControlGroup(tree);
    Endings().Run([tree] { RemoveGroupOnceEmpty(tree); });
  }
}
