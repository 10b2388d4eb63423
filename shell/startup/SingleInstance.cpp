// One running copy per user and desktop session.
#include "shell/startup/SingleInstance.h"

#include "platform/core/Paths.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int ConnectTimeoutMs = 2000;
constexpr int LockTimeoutMs = 30000;
// A peer that connects and stays silent is dropped after this.
constexpr int RequestTimeoutMs = 10000;

// SO_PEERCRED gives the uid of the connecting process; if it cannot be read, the peer counts as
// another user.
bool PeerIsSameUser(const QLocalSocket& socket) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
    return false;
  return credentials.uid == getuid();
}

} // namespace

TSingleInstance::TSingleInstance(QString socketPath, QObject* parent) : QObject(parent), Path(std::move(socketPath)) {}

TSingleInstance::~TSingleInstance() {
  Close();
}

// The identity covers class name, title, uid and display, preferring Wayland's, so each user and
// session gets a socket of its own. The hash is cut to 16 hex characters to keep the path within
// the short limit of Unix socket paths.
QString TSingleInstance::DefaultSocketPath(const QString& className, const QString& title) {
  QByteArray session = qgetenv("WAYLAND_DISPLAY");
  if (session.isEmpty())
    session = qgetenv("DISPLAY");
  const QByteArray identity = className.toUtf8() + '\n' + title.toUtf8() + '\n' +
                              QByteArray::number(getuid()) + '\n' + session;
  const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16);
  return QString::fromStdString(GetTempFolder()) + "instance-" + QString::fromLatin1(hash) + ".sock";
}

// The lock serialises concurrent starts. The copy that becomes primary keeps it until it listens,
// and the lock's destructor releases it on return, so a start waiting on the lock then finds the
// server. False means the request was handed over. True means this copy goes on with its own
// window, even when it could not listen.
bool TSingleInstance::BecomePrimaryOrHandOver(const TInstanceRequest& request) {
  QLockFile lock(Path + ".lock");
  lock.tryLock(LockTimeoutMs);
  QLocalSocket socket;
  socket.connectToServer(Path);
  if (socket.waitForConnected(ConnectTimeoutMs)) {
    lock.unlock();
    return !HandOver(socket, request);
  }
  // Nobody answers: whatever socket file is there was left by a copy that died.
  QLocalServer::removeServer(Path);
  Server = new QLocalServer(this);
  // Only the user may open the socket; Accept() checks the peer's uid as well.
  Server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!Server->listen(Path)) {
    qWarning("Cannot listen on %s: %s", qPrintable(Path), qPrintable(Server->errorString()));
    delete Server;
    Server = nullptr;
    return true;
  }
  connect(Server, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
  return true;
}

// False only when the request could not be written in time; the caller then starts its own window.
// The reply is read with no timeout until 4 bytes have come or the peer closes, and its content is
// not looked at.
bool TSingleInstance::HandOver(QLocalSocket& socket, const TInstanceRequest& request) {
  socket.write(EncodeInstanceRequest(request));
  if (!socket.waitForBytesWritten(ConnectTimeoutMs))
    return false;
  // The running copy answers as soon as it has read the request, also while it shows a dialog.
  QByteArray reply;
  while (reply.size() < 4) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(-1))
      break;
    reply += socket.readAll();
  }
  return true;
}

// Closing more than once does nothing. Once the server is gone, later starts find no one answering
// and become primary themselves.
void TSingleInstance::Close() {
  if (!Server)
    return;
  Server->close();
  delete Server;
  Server = nullptr;
}

bool TSingleInstance::IsListening() const {
  return Server && Server->isListening();
}

// All pending connections are taken in the loop, as one newConnection signal can stand for
// several.
void TSingleInstance::Accept() {
  while (Server && Server->hasPendingConnections()) {
    QLocalSocket* socket = Server->nextPendingConnection();
    if (!PeerIsSameUser(*socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    Serve(socket);
  }
}

// The timeout and the reader share TState through a shared_ptr. QPointer guards both against the
// socket being deleted on disconnect. Once Received is set, later data is ignored and the timeout
// no longer aborts.
void TSingleInstance::Serve(QLocalSocket* socket) {
  struct TState {
    QByteArray Buffer;
    bool Received = false;
  };
  auto state = std::make_shared<TState>();
  QPointer<QLocalSocket> guarded(socket);
  // The timer is bound to the socket, so it is dropped when the socket is deleted.
  QTimer::singleShot(RequestTimeoutMs, socket, [guarded, state] {
    if (guarded && !state->Received)
      guarded->abort();
  });
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  // A frame that arrives in pieces builds up in Buffer across readyRead calls until it decodes.
  // The answer goes out before the request is handled, so the sender never waits on this window.
  auto readRequest = [this, guarded, state] {
    if (!guarded || state->Received)
      return;
    state->Buffer.append(guarded->readAll());
    bool invalid = false;
    const std::optional<TInstanceRequest> request = DecodeInstanceRequest(state->Buffer, invalid);
    if (invalid) {
      guarded->abort();
      return;
    }
    if (!request)
      return;
    state->Received = true;
    QByteArray reply;
    reply.append(reinterpret_cast<const char*>(&InstanceReplyMagic), sizeof InstanceReplyMagic);
    guarded->write(reply);
    guarded->flush();
    guarded->disconnectFromServer();
    // Handling may open dialogs, whose event loops would free this socket under its own signal.
    QTimer::singleShot(0, this, [this, request = *request] {
      if (OnRequest)
        OnRequest(request);
    });
  };
  connect(socket, &QLocalSocket::readyRead, this, readRequest);
  // What the peer sent before the connection was taken is already buffered and raises no readyRead.
  QTimer::singleShot(0, socket, readRequest);
}
