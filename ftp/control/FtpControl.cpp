// Facade over the FTP engine: one worker thread per call, events handed to this object's thread.
#include "ftp/control/FtpControl.h"

#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <exception>
#include <future>
#include <thread>

#include "ftp/control/FtpControlSession.h"

// Each event below is called on the engine's worker thread, so this constructor wraps every one to
// reach this object's thread through queued calls. The reply is turned into a QString before
// queuing so that the queued call carries its own copy.
TFtp::TFtp(QObject* parent, int nameCodePage) : QObject(parent), FNames(nameCodePage) {
  FtpSessionEvents events;
  events.Progress = [this](int command, int status, const std::string& reply, int64_t count, int64_t size) {
    const QString text = QString::fromUtf8(reply.data(), static_cast<qsizetype>(reply.size()));
    QMetaObject::invokeMethod(
        this, [this, command, status, text, count, size] {
          if (OnProgress) OnProgress(command, status, text, count, size);
        },
        Qt::QueuedConnection);
  };
  // Close calls the engine on this thread while idle, so a state change can arrive here directly
  // and is applied at once; from the worker it is queued instead.
  events.StateChanged = [this](int state) {
    if (QThread::currentThread() == thread())
      ApplyState(state);
    else
      QMetaObject::invokeMethod(this, [this, state] { ApplyState(state); }, Qt::QueuedConnection);
  };
  // The two questions block the engine until this thread has answered.
  events.Authenticate = [this](const TFtpRemoteCertificate& certificate, const FtpCertificateFindings& findings,
                               bool valid) {
    // The worker blocks in get() until the queued call on this thread sets the value, which is why
    // the promise and arguments can be captured by reference.
    std::promise<bool> answer;
    QMetaObject::invokeMethod(
        this, [&] {
          bool accepted = valid;
          // A throwing handler counts as a refusal, so set_value is always reached and the waiting
          // engine thread is always released.
          try {
            if (OnAuthenticate)
              OnAuthenticate(certificate, findings.TrustedRoot, findings.ValidDate, findings.ValidSignature, accepted);
          } catch (...) {
            accepted = false;
          }
          answer.set_value(accepted);
        },
        Qt::QueuedConnection);
    return answer.get_future().get();
  };
  events.ClientCertificate = [this]() {
    std::promise<TFtpClientCertificate> answer;
    QMetaObject::invokeMethod(
        this, [&] {
          try {
            if (OnCertificate) OnCertificate();
          } catch (...) {
          }
          // The answer is FCertificate as it stands after the handler, so a handler that calls
          // SetCertificate supplies the certificate, and one that does nothing resends the current
          // one.
          answer.set_value(FCertificate);
        },
        Qt::QueuedConnection);
    return answer.get_future().get();
  };
  // The session is made only after every event is filled in, because the events are moved into it.
  FSession = std::make_unique<FtpSession>(std::move(events));
}

TFtp::~TFtp() {
  // Interrupting first ends any blocked engine call before the session is destroyed.
  FSession->Interrupt(ftpInterruptClose);
  FSession.reset();
}

void TFtp::ApplyState(int state) {
  // Duplicate states are dropped, so OnState fires only on a real change even when the queued and
  // the final ApplyState both report the same state.
  if (FState == state) return;
  FState = state;
  if (OnState) OnState();
}

std::string TFtp::Encode(FtpSession& session, const QString& path) {
  // EncodePath calls this callback for a folder whose name encoding it has not yet learned; the
  // listing is decoded only to teach FNames how names there are written.
  return FNames.EncodePath(path, Directory(), session.Directory(), [&](const QString& folder, const std::string& bytes) {
    std::string listing;
    try {
      listing = session.List(bytes);
    } catch (const EFtpError& error) {
      // A folder the server will not list stays empty, so new names in it go out as UTF-8.
      if (error.ReplyCode() == 0) throw;
    }
    FNames.DecodeListing(listing, folder);
  });
}

void TFtp::Run(const std::function<void(FtpSession&)>& job) {
  // Refuses re-entry, for example from an event handler that runs inside the event loop of an
  // operation already in progress.
  if (FBusy) throw EFtpError("Another FTP operation is still running");
  // Settings are copied into the session on every call, so a change takes effect at the next
  // operation. Any FType other than 0 is sent as 1.
  FtpSessionSettings& settings = FSession->Settings;
  settings.TimeOutMs = FTimeOut;
  settings.Passive = FPassive;
  settings.ProxyType = FProxyType;
  settings.ProxyHost = FProxyHost.trimmed().toStdString();
  settings.ProxyPort = FProxyPort;
  settings.ProxyUsername = FProxyUsername.toStdString();
  settings.ProxyPassword = FProxyPassword.toStdString();
  settings.Authentication = FAuthentication;
  settings.TransferType = FType == 0 ? 0 : 1;
  FSession->Certificate = FCertificate;

  FBusy = true;
  std::exception_ptr failure;
  // While the worker runs, this loop handles the queued progress, state and certificate calls.
  QEventLoop loop;
  std::thread worker([&] {
    try {
      job(*FSession);
    } catch (const EFtpError&) {
      failure = std::current_exception();
    } catch (...) {
      // The windows handle the engine's own error only.
      failure = std::make_exception_ptr(ForeignFtpFailure());
    }
    // The quit is queued, so if the worker ends before exec starts, the request waits in the queue
    // and still ends the loop.
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  // Joined before anything reads the session, so the worker has fully finished with it.
  worker.join();
  FBusy = false;
  // These values are refreshed after failures too, so Directory, ServerAddress and State show what
  // the session really has.
  FNames.SetUtf8(FSession->Utf8());
  FDirectory = FSession->Directory();
  FServerAddress = QString::fromStdString(FSession->ServerAddress());
  ApplyState(FSession->State());
  // Rethrown only after the state update, so handlers already see the final state.
  if (failure) std::rethrow_exception(failure);
}

QString TFtp::Directory() const { return FNames.DecodePath(FDirectory); }

void TFtp::SetDirectory(const QString& path) {
  Run([&](FtpSession& session) { session.ChangeDirectory(Encode(session, path)); });
}

void TFtp::Login(const QString& host, const QString& user, const QString& password, const QString& account,
                 int port) {
  // Before login the server's name encoding is unknown; UTF-8 keeps every character.
  const std::string h = host.trimmed().toStdString(), u = user.toStdString(), p = password.toStdString(),
                    a = account.toStdString();
  // Login starts from a fresh codec set to non-UTF-8. The UTF-8 flag learned from the server is
  // applied at the end of Run.
  FNames.Reset(false);
  Run([&](FtpSession& session) { session.Login(h, u, p, a, port); });
}

void TFtp::Logout() {
  Run([](FtpSession& session) { session.Logout(); });
}

void TFtp::Abort() {
  // Only meaningful while Run is waiting, which means it is called from an event handler during an
  // operation.
  if (FBusy) FSession->Interrupt(ftpInterruptAbort);
}

void TFtp::Close() {
  if (FBusy) {
    // The running job sees the interrupt, disconnects itself and raises its error through Run.
    FSession->Interrupt(ftpInterruptClose);
    return;
  }
  FSession->Disconnect();
  ApplyState(ftpStateClosed);
}

void TFtp::List(const QString& path) {
  // Cleared first, so a failed listing leaves Listing empty instead of stale.
  FListing = IListEntries();
  std::string raw;
  Run([&](FtpSession& session) { raw = session.List(Encode(session, path)); });
  const QString here = Directory();
  // Example: with here "/pub", "docs" gives "/pub/docs"; with here "/", "docs" gives "/docs"; an
  // empty path gives "/pub"; "/x" stays "/x".
  const QString folder = path.isEmpty() || path.startsWith(QLatin1Char('/')) ? (path.isEmpty() ? here : path)
                         : here.endsWith(QLatin1Char('/'))                  ? here + path
                                                                            : here + QLatin1Char('/') + path;
  FListing = FNames.DecodeListing(raw, folder);
}

void TFtp::ChangeToParent() {
  Run([](FtpSession& session) { session.ChangeToParent(); });
}

void TFtp::DeleteFile(const QString& name) {
  Run([&](FtpSession& session) { session.DeleteFile(Encode(session, name)); });
}

void TFtp::MakeDirectory(const QString& name) {
  Run([&](FtpSession& session) { session.MakeDirectory(Encode(session, name)); });
}

void TFtp::RemoveDirectory(const QString& name) {
  Run([&](FtpSession& session) { session.RemoveDirectory(Encode(session, name)); });
}

void TFtp::Rename(const QString& oldName, const QString& newName) {
  Run([&](FtpSession& session) {
    // Both names are encoded before RNFR is sent, so any LIST that Encode needs cannot fall
    // between RNFR and RNTO.
    const std::string from = Encode(session, oldName), to = Encode(session, newName);
    session.Rename(from, to);
  });
}

void TFtp::GetFile(const QString& remotePath, const QString& localFile, qint64 offset, qint64 length) {
  // Refused before any network work, and without changing Busy or State.
  if (offset != 0 || length != 0) throw EFtpError("Partial transfers are not supported");
  // encodeName yields the local file system's byte form of the path for the engine.
  const std::string local = QFile::encodeName(localFile).toStdString();
  Run([&](FtpSession& session) { session.Retrieve(Encode(session, remotePath), local); });
}

void TFtp::PutFile(const QString& remotePath, const QString& localFile, qint64 offset, qint64 length) {
  if (offset != 0 || length != 0) throw EFtpError("Partial transfers are not supported");
  const std::string local = QFile::encodeName(localFile).toStdString();
  Run([&](FtpSession& session) { session.Store(Encode(session, remotePath), local); });
}
