// The pool of resident interpreters and the requests waiting for them.
#include "run/gateway/PhpFastCgiPool.h"

#include "run/gateway/PhpFastCgiChild.h"

#include "platform/core/Paths.h"
#include "platform/core/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

// Run by a child in place of a request: drops the compiled copies of the files named in the body (NUL between
// them, "*" for all). The mark says that every one was dropped; without it the child is ended.
// The cache finds a file by its real path, which a removed file has no more: it says false for a removed file it
// never held (a database's journal, a lock), and some versions for every removed file. A removed file needs
// nothing when the cache holds no copy of it that it would run; one it holds goes with all the others.
constexpr char RefreshMark[] = "azarod-compiled-files-dropped";
constexpr char RefreshScriptText[] = R"(<?php
// Brelix DIR Azarod: drops the compiled copies of changed files from this interpreter's cache.
(static function () {
	$names = file_get_contents('php://input');
	$dropped = true;
	if (function_exists('opcache_invalidate') && ini_get('opcache.enable')) {
		if ($names === '*')
			$dropped = opcache_reset();
		else
			foreach (explode("\0", (string) $names) as $name)
				if ($name !== '' && !opcache_invalidate($name, true) &&
				    (file_exists($name) || opcache_get_status(false) === false ||
				     (opcache_is_script_cached($name) && !opcache_reset())))
					$dropped = false;
	}
	if ($dropped)
		echo 'azarod-compiled-files-dropped';
})();
)";

} // namespace

// ---- TPhpFastCgiPool ----

TPhpFastCgiPool::TPhpFastCgiPool(QObject* parent) : QObject(parent) {}

TPhpFastCgiPool::~TPhpFastCgiPool() {
  Stop();
}

void TPhpFastCgiPool::SetMaxChildren(int value) {
  FMaxChildren = std::max(1, value);
}

QString TPhpFastCgiPool::TakeUnavailableNote() {
  if (FNoteTaken || FUnavailableNote.isEmpty())
    return {};
  FNoteTaken = true;
  return FUnavailableNote;
}

QList<qint64> TPhpFastCgiPool::ChildProcessIds() const {
  QList<qint64> ids;
  for (const TPhpFastCgiChild* child : FChildren)
    if (child->Alive() && child->ProcessId() > 0)
      ids.append(child->ProcessId());
  return ids;
}

QList<qint64> TPhpFastCgiPool::ReadyChildProcessIds() const {
  QList<qint64> ids;
  for (const TPhpFastCgiChild* child : FChildren)
    if (child->Verified() && child->Free())
      ids.append(child->ProcessId());
  return ids;
}

int TPhpFastCgiPool::ServingChildren() const {
  return int(
      std::count_if(FChildren.begin(), FChildren.end(), [](const TPhpFastCgiChild* c) { return !c->Retiring(); }));
}

void TPhpFastCgiPool::Stop() {
  ++FGeneration;
  for (TPhpFastCgiRequest* request : std::exchange(FWaiting, {}))
    request->FState = TPhpFastCgiRequest::TState::Done;
  for (TPhpFastCgiChild* child : std::exchange(FChildren, {})) {
    child->OnIdle = nullptr;
    child->OnRetiring = nullptr;
    child->OnGone = nullptr;
    child->Kill();
    child->deleteLater();
  }
  FUnavailable.clear();
  FUnavailableNote.clear();
  FNoteTaken = false;
  // A refresh cut off with its child ends without an event.
  for (const QPointer<TPhpFastCgiRequest>& refresh : std::exchange(FRefreshes, {}))
    if (refresh)
      refresh->deleteLater();
  FWatch.Clear();
  if (!FRefreshScript.isEmpty())
    QFile::remove(std::exchange(FRefreshScript, {}));
}

bool TPhpFastCgiPool::WatchFolder(const QString& folder) {
  return FWatch.Watch(folder);
}

void TPhpFastCgiPool::FilesChanged(const QStringList& paths) {
  for (TPhpFastCgiChild* child : FChildren)
    child->AddStale(paths, false);
}

// Read before each hand-out: a file written before a request was sent counts for that request.
void TPhpFastCgiPool::TakeWatchedChanges() {
  bool lost = false;
  const QStringList paths = FWatch.TakeChanges(lost);
  if (FWatch.TreesGivenUp() != FTreesGivenUp) {
    FTreesGivenUp = FWatch.TreesGivenUp();
    for (TPhpFastCgiChild* child : QList<TPhpFastCgiChild*>(FChildren))
      if (child->Free() && ReliesOnALostWatch(*child))
        End(*child);
  }
  if (!lost && paths.isEmpty())
    return;
  for (TPhpFastCgiChild* child : FChildren)
    child->AddStale(paths, lost);
}

// The gateway watches a setup's working folder among the others: one no longer watched says the watch was lost.
bool TPhpFastCgiPool::ReliesOnALostWatch(const TPhpFastCgiChild& child) const {
  return FTreesGivenUp > 0 && child.Setup().ChangesWatched && !FWatch.Watches(child.Setup().Call.WorkingFolder);
}

void TPhpFastCgiPool::End(TPhpFastCgiChild& child) {
  child.Kill();
  Remove(child);
}

void TPhpFastCgiPool::Refresh(TPhpFastCgiChild& child) {
  if (FRefreshScript.isEmpty()) {
    try {
      const std::string path = GetTempFolder() + "fcgi-" + std::to_string(::getpid()) + "-refresh.php";
      WriteFileAtomically(path, RefreshScriptText);
      FRefreshScript = QFile::decodeName(path.c_str());
    } catch (const std::exception&) {
    }
  }
  const QByteArray names = child.TakeStale();
  if (FRefreshScript.isEmpty()) {
    child.Kill();
    return;
  }
  const QStringList params = {QStringLiteral("GATEWAY_INTERFACE=CGI/1.1"),
                              QStringLiteral("SERVER_PROTOCOL=HTTP/1.0"),
                              QStringLiteral("REQUEST_METHOD=POST"),
                              QStringLiteral("CONTENT_TYPE=application/octet-stream"),
                              QStringLiteral("CONTENT_LENGTH=") + QString::number(names.size()),
                              QStringLiteral("SCRIPT_FILENAME=") + FRefreshScript,
                              QStringLiteral("SCRIPT_NAME=/refresh.php"),
                              QStringLiteral("REQUEST_URI=/refresh.php"),
                              QStringLiteral("REDIRECT_STATUS=200"),
                              QStringLiteral("PATH=/usr/local/bin:/usr/bin:/bin")};
  auto* refresh = new TPhpFastCgiRequest(*this, child.Setup(), params, names, this);
  auto output = std::make_shared<QByteArray>();
  refresh->OnOutput = [output](const QByteArray& chunk) {
    if (output->size() < 4096)
      *output += chunk;
  };
  const QPointer<TPhpFastCgiChild> served(&child);
  // The request waiting for it starts another child if it must.
  refresh->OnEnd = [this, refresh, output, served](TCgiScriptRun::TEnd end) {
    if (served && FChildren.contains(served.data()) &&
        (end != TCgiScriptRun::TEnd::Finished || !output->contains(RefreshMark)))
      End(*served);
    FRefreshes.removeAll(refresh);
    refresh->deleteLater();
    ScheduleDispatch();
  };
  FRefreshes.append(refresh);
  if (!child.Serve(*refresh)) {
    Remove(child);
    refresh->OnEnd = nullptr;
    FRefreshes.removeAll(refresh);
    refresh->deleteLater();
    ScheduleDispatch();
  }
}

void TPhpFastCgiPool::Submit(TPhpFastCgiRequest& request) {
  if (FWaiting.isEmpty() && ServeAtOnce(request))
    return;
  FWaiting.append(&request);
  ScheduleDispatch();
}

// With nobody ahead of it, a request that finds a child ready goes to it at once: a turn of the event loop
// would cost more than the rest of handing it out. Whatever needs more (a refresh, a new child, an end) waits
// for the event loop.
bool TPhpFastCgiPool::ServeAtOnce(TPhpFastCgiRequest& request) {
  const TPhpFastCgiSetup& setup = request.Setup();
  if (!Serves(setup.Call.Program))
    return false;
  TakeWatchedChanges();
  TPhpFastCgiChild* child = FreeChild(setup, false);
  return child && ServeOn(*child, request);
}

// A child gone before it took any of the request is dropped, and the request waits again.
bool TPhpFastCgiPool::ServeOn(TPhpFastCgiChild& child, TPhpFastCgiRequest& request) {
  if (child.Serve(request))
    return true;
  Remove(child);
  request.FChild = nullptr;
  request.FState = TPhpFastCgiRequest::TState::Waiting;
  return false;
}

TPhpFastCgiChild* TPhpFastCgiPool::FreeChild(const TPhpFastCgiSetup& setup, bool stale) const {
  const auto found = std::find_if(FChildren.begin(), FChildren.end(), [&](const TPhpFastCgiChild* c) {
    return c->Free() && c->HasStale() == stale && c->Setup() == setup;
  });
  return found == FChildren.end() ? nullptr : *found;
}

// A request that goes away takes its child with it: the script may still be running.
void TPhpFastCgiPool::Cancel(TPhpFastCgiRequest& request) {
  FWaiting.removeOne(&request);
  TPhpFastCgiChild* child = std::exchange(request.FChild, nullptr);
  if (!child || !FChildren.contains(child))
    return;
  const bool replace = child->Verified() && !child->Retiring();
  const TPhpFastCgiSetup setup = child->Setup();
  child->Kill();
  Remove(*child);
  if (replace)
    Replace(setup);
  ScheduleDispatch();
}

// On the event loop, and not when the pool has been stopped meanwhile: a request cancelled because the server
// stops must not start a child that is killed at once.
void TPhpFastCgiPool::Replace(const TPhpFastCgiSetup& setup) {
  const int generation = FGeneration;
  QMetaObject::invokeMethod(this, [this, setup, generation] {
    if (generation == FGeneration)
      StartChild(setup);
  }, Qt::QueuedConnection);
}

// Handing out children waits for the event loop, so that no child or request is inside its own call.
void TPhpFastCgiPool::ScheduleDispatch() {
  if (FDispatchPending || FWaiting.isEmpty())
    return;
  FDispatchPending = true;
  QMetaObject::invokeMethod(this, [this] { Dispatch(); }, Qt::QueuedConnection);
}

void TPhpFastCgiPool::Dispatch() {
  FDispatchPending = false;
  TakeWatchedChanges();
  for (qsizetype i = 0; i < FWaiting.size();) {
    TPhpFastCgiRequest* request = FWaiting[i];
    const TPhpFastCgiSetup& setup = request->Setup();
    if (!Serves(setup.Call.Program)) {
      FWaiting.removeAt(i);
      request->Ended(TCgiScriptRun::TEnd::Unavailable);
      // The handler may have changed the list.
      i = 0;
      continue;
    }
    TPhpFastCgiChild* child = FreeChild(setup, false);
    if (!child) {
      // A free child whose files changed is refreshed first; the request waits for it, or for any other that
      // is free sooner.
      if (TPhpFastCgiChild* stale = FreeChild(setup, true)) {
        Refresh(*stale);
        ++i;
        continue;
      }
    }
    if (!child) {
      // A free child of another setup makes room; without one the request waits.
      auto spare = FChildren.end();
      if (ServingChildren() >= FMaxChildren) {
        spare = std::find_if(FChildren.begin(), FChildren.end(), [](TPhpFastCgiChild* c) { return c->Free(); });
        if (spare == FChildren.end()) {
          ++i;
          continue;
        }
      }
      // Only a child to be started needs the program; one running serves on without it.
      const QFileInfo program(setup.Call.Program);
      if (!program.isFile() || !program.isExecutable()) {
        FWaiting.removeAt(i);
        request->Ended(TCgiScriptRun::TEnd::FailedToStart);
        i = 0;
        continue;
      }
      if (spare != FChildren.end()) {
        TPhpFastCgiChild* other = *spare;
        other->Kill();
        Remove(*other);
      }
      child = StartChild(setup);
      if (!child)
        continue; // marked unavailable: the request is ended on the next pass
    }
    FWaiting.removeAt(i);
    if (!ServeOn(*child, *request)) {
      FWaiting.insert(i, request);
      continue;
    }
    i = 0;
  }
}

TPhpFastCgiChild* TPhpFastCgiPool::StartChild(const TPhpFastCgiSetup& setup) {
  if (!Serves(setup.Call.Program) || ServingChildren() >= FMaxChildren)
    return nullptr;
  static bool staleSocketsRemoved = false;
  if (!std::exchange(staleSocketsRemoved, true))
    TPhpFastCgiChild::RemoveStaleSockets();
  if (!FPoller) {
    QString error;
    FPoller = TSocketPoller::Create(error);
    if (!FPoller) {
      MarkUnavailable(setup.Call.Program, error);
      return nullptr;
    }
  }
  auto* child = new TPhpFastCgiChild(setup, FPoller, this);
  child->OnIdle = [this](TPhpFastCgiChild& idle) { ChildIdle(idle); };
  child->OnRetiring = [this](TPhpFastCgiChild& retiring) { ChildRetiring(retiring); };
  child->OnGone = [this](TPhpFastCgiChild& gone, bool servesFastCgi, const QString& reason) {
    ChildGone(gone, servesFastCgi, reason);
  };
  QString error;
  if (!child->Start(error)) {
    child->OnGone = nullptr;
    child->deleteLater();
    MarkUnavailable(setup.Call.Program, error);
    return nullptr;
  }
  FChildren.append(child);
  return child;
}

void TPhpFastCgiPool::ChildIdle(TPhpFastCgiChild& child) {
  if (ReliesOnALostWatch(child))
    End(child);
  ScheduleDispatch();
}

void TPhpFastCgiPool::ChildRetiring(TPhpFastCgiChild& child) {
  Replace(child.Setup());
}

// A child that served requests is replaced at once, so that the next request finds one started; a retiring
// one was replaced when it took its last request. Only a child that never answered as a FastCGI server
// turns the program's requests to processes of their own.
void TPhpFastCgiPool::ChildGone(TPhpFastCgiChild& child, bool servesFastCgi, const QString& reason) {
  if (!FChildren.contains(&child))
    return;
  const bool replace = child.Verified() && !child.Retiring();
  const TPhpFastCgiSetup setup = child.Setup();
  Remove(child);
  if (!servesFastCgi)
    MarkUnavailable(setup.Call.Program, reason);
  else if (replace)
    Replace(setup);
  ScheduleDispatch();
}

void TPhpFastCgiPool::MarkUnavailable(const QString& program, const QString& reason) {
  FUnavailable.insert(program);
  if (FUnavailableNote.isEmpty())
    FUnavailableNote = QStringLiteral("The PHP interpreter %1 could not be kept running as a FastCGI server (%2); "
                                      "each script request now starts an interpreter of its own.")
                           .arg(program, reason);
  ScheduleDispatch();
}

void TPhpFastCgiPool::Remove(TPhpFastCgiChild& child) {
  FChildren.removeOne(&child);
  child.OnIdle = nullptr;
  child.OnRetiring = nullptr;
  child.OnGone = nullptr;
  child.deleteLater();
}

// ---- TPhpFastCgiRequest ----

TPhpFastCgiRequest::TPhpFastCgiRequest(TPhpFastCgiPool& pool, const TPhpFastCgiSetup& setup,
                                       const QStringList& params, const QByteArray& body, QObject* parent)
    : TCgiScriptRun(parent), FPool(&pool), FSetup(setup), FParams(params), FBody(body) {}

TPhpFastCgiRequest::~TPhpFastCgiRequest() {
  if ((FState == TState::Waiting || FState == TState::Running) && FPool)
    FPool->Cancel(*this);
}

void TPhpFastCgiRequest::Start() {
  if (!FPool) {
    FState = TState::Done;
    QMetaObject::invokeMethod(this, [this] {
      if (auto handler = OnEnd)
        handler(TEnd::Unavailable);
    }, Qt::QueuedConnection);
    return;
  }
  FState = TState::Waiting;
  FPool->Submit(*this);
}

void TPhpFastCgiRequest::SetPaused(bool paused) {
  FPaused = paused;
  if (FChild)
    FChild->SetPaused(paused);
}

void TPhpFastCgiRequest::Kill() {
  OnOutput = nullptr;
  OnStarted = nullptr;
  OnEnd = nullptr;
  if ((FState == TState::Waiting || FState == TState::Running) && FPool)
    FPool->Cancel(*this);
  FState = TState::Done;
}

void TPhpFastCgiRequest::Deliver(const QByteArray& chunk) {
  if (OnOutput)
    OnOutput(chunk);
}

void TPhpFastCgiRequest::Began(TPhpFastCgiChild& child) {
  FChild = &child;
  FState = TState::Running;
  if (OnStarted)
    OnStarted();
}

void TPhpFastCgiRequest::Ended(TEnd end) {
  FChild = nullptr;
  FState = TState::Done;
  if (auto handler = OnEnd)
    handler(end);
}
