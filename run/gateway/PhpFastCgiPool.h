// Resident php-cgi interpreters answering script requests over FastCGI, so that a request costs no start of
// the interpreter and the opcode cache lasts from one request to the next.
//
// Each child is a php-cgi of its own under a keeper of its own, serving one request at a time, each on a
// connection of its own. A php-cgi that forks its own workers would hide which process runs which request; with
// one process per child the worker of a request that runs too long, or whose client left, or whose script left
// processes behind, ends with everything below its keeper without touching the others, and is replaced. A child
// that takes its last request before it retires is replaced at once, so that the next request finds one started.
#pragma once

#include "run/gateway/CgiScriptRun.h"
#include "run/gateway/ScriptChangeWatch.h"
#include "run/launch/PhpInterpreter.h"
#include "run/server/SocketPoller.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class TPhpFastCgiChild;
class TPhpFastCgiRequest;

// What makes children interchangeable: the same program, arguments, working folder and environment.
struct TPhpFastCgiSetup {
  TProgramCall Call;
  QStringList Environment;
  // Its children keep compiled files without looking at them, as the watch of the folders says what changed.
  bool ChangesWatched = false;

  bool operator==(const TPhpFastCgiSetup& other) const {
    return Call.Program == other.Call.Program && Call.Arguments == other.Call.Arguments &&
           Call.WorkingFolder == other.Call.WorkingFolder && Environment == other.Environment &&
           ChangesWatched == other.ChangesWatched;
  }
};

class TPhpFastCgiPool : public QObject {
public:
  explicit TPhpFastCgiPool(QObject* parent = nullptr);
  // Every child is killed and reaped.
  ~TPhpFastCgiPool() override;

  // The most children running at once; requests beyond them wait for one to be free.
  int MaxChildren() const { return FMaxChildren; }
  void SetMaxChildren(int value);

  // False once the program has failed to serve FastCGI since the last Stop.
  bool Serves(const QString& program) const { return !FUnavailable.contains(program); }
  // Why FastCGI could not be used, once: empty when it could, or when it has been said already.
  QString TakeUnavailableNote();

  // Kills every child and stops watching folders; waiting requests are dropped without events (their owners end
  // them).
  void Stop();

  // Children keep compiled files and look at their times only now and then. A file changed in a watched folder
  // tree, or named here, is compiled afresh at the next request all the same. WatchFolder is false when the
  // folder's tree cannot be watched whole: its scripts need children that look at every file each time.
  bool WatchFolder(const QString& folder);
  void FilesChanged(const QStringList& paths);

  int ChildCount() const { return int(FChildren.size()); }
  // The interpreters' ids, each once it has answered as a FastCGI server.
  QList<qint64> ChildProcessIds() const;
  // Children that have answered as FastCGI servers and wait for a request.
  QList<qint64> ReadyChildProcessIds() const;

private:
  friend class TPhpFastCgiRequest;
  void Submit(TPhpFastCgiRequest& request);
  bool ServeAtOnce(TPhpFastCgiRequest& request);
  bool ServeOn(TPhpFastCgiChild& child, TPhpFastCgiRequest& request);
  TPhpFastCgiChild* FreeChild(const TPhpFastCgiSetup& setup, bool stale) const;
  void Cancel(TPhpFastCgiRequest& request);
  void ScheduleDispatch();
  void Dispatch();
  TPhpFastCgiChild* StartChild(const TPhpFastCgiSetup& setup);
  void Replace(const TPhpFastCgiSetup& setup);
  void ChildIdle(TPhpFastCgiChild& child);
  // Kills a child that is not to be replaced.
  void End(TPhpFastCgiChild& child);
  void ChildRetiring(TPhpFastCgiChild& child);
  // Children that count against the limit: a retiring one is on its way out.
  int ServingChildren() const;
  void ChildGone(TPhpFastCgiChild& child, bool servesFastCgi, const QString& reason);
  void TakeWatchedChanges();
  // Once a tree is watched whole no more, its scripts go to children that look at every file: those that kept
  // its files on the strength of the watch end, each as soon as it is free.
  bool ReliesOnALostWatch(const TPhpFastCgiChild& child) const;
  // Has the child drop the compiled copies of its stale files; a child that cannot is ended, and the request
  // waiting for it starts another.
  void Refresh(TPhpFastCgiChild& child);
  void MarkUnavailable(const QString& program, const QString& reason);
  void Remove(TPhpFastCgiChild& child);

  int FMaxChildren = 4;
  // Watches the children's request connections.
  std::shared_ptr<TSocketPoller> FPoller;
  QList<TPhpFastCgiChild*> FChildren;
  QList<TPhpFastCgiRequest*> FWaiting;
  QSet<QString> FUnavailable;
  QString FUnavailableNote;
  bool FNoteTaken = false;
  bool FDispatchPending = false;
  int FGeneration = 0;
  TScriptChangeWatch FWatch;
  int FTreesGivenUp = 0;
  QString FRefreshScript;
  QList<QPointer<TPhpFastCgiRequest>> FRefreshes;
};

// One script request for the pool: sent to a free child, its answer handed on as it comes.
class TPhpFastCgiRequest : public TCgiScriptRun {
public:
  TPhpFastCgiRequest(TPhpFastCgiPool& pool, const TPhpFastCgiSetup& setup, const QStringList& params,
                     const QByteArray& body, QObject* parent = nullptr);
  // A request still waiting or running is cancelled; its child is killed.
  ~TPhpFastCgiRequest() override;

  void Start() override;
  void SetPaused(bool paused) override;
  void Kill() override;
  // Still waiting for a free child.
  bool Waiting() const { return FState == TState::Waiting; }

  const TPhpFastCgiSetup& Setup() const { return FSetup; }
  const QStringList& Params() const { return FParams; }
  const QByteArray& Body() const { return FBody; }
  bool Paused() const { return FPaused; }

private:
  friend class TPhpFastCgiChild;
  friend class TPhpFastCgiPool;
  enum class TState { Idle, Waiting, Running, Done };
  void Deliver(const QByteArray& chunk);
  void DeliverErrors(const QByteArray& bytes) { AddErrors(bytes); }
  void Began(TPhpFastCgiChild& child);
  void Ended(TEnd end);

  QPointer<TPhpFastCgiPool> FPool;
  TPhpFastCgiSetup FSetup;
  QStringList FParams;
  QByteArray FBody;
  TPhpFastCgiChild* FChild = nullptr;
  TState FState = TState::Idle;
  bool FPaused = false;
};
