// Sockets of the built-in server and its interpreters in one epoll set.
#include "run/server/SocketPoller.h"

#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <sys/epoll.h>
#include <unistd.h>

namespace {

// The pollers of a thread dispatch inside one another's handlers: a connection closed while the interpreters'
// poller dispatches goes when that pass is over, as one closed by the clients' poller does.
thread_local int tDispatchDepth = 0;
thread_local std::vector<QPointer<QObject>> tToDelete;

} // namespace

std::shared_ptr<TSocketPoller> TSocketPoller::Create(QString& error) {
  const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
  if (epoll < 0) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    return nullptr;
  }
  return std::shared_ptr<TSocketPoller>(new TSocketPoller(epoll));
}

TSocketPoller::TSocketPoller(int epoll) : FEpoll(epoll) {
  FNotifier = new QSocketNotifier(FEpoll, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TSocketPoller::Dispatch);
}

TSocketPoller::~TSocketPoller() {
  FNotifier->setEnabled(false);
  ::close(FEpoll);
}

bool TSocketPoller::Control(int operation, int descriptor, bool read, bool write) {
  epoll_event event{};
  event.events = (read ? EPOLLIN | EPOLLRDHUP : 0u) | (write ? EPOLLOUT : 0u);
  event.data.fd = descriptor;
  return ::epoll_ctl(FEpoll, operation, descriptor, &event) == 0;
}

void TSocketPoller::Add(int descriptor, TPolledSocket& socket) {
  FSockets[descriptor] = {&socket, Control(EPOLL_CTL_ADD, descriptor, true, false)};
}

void TSocketPoller::SetInterest(int descriptor, bool read, bool write) {
  const auto found = FSockets.find(descriptor);
  if (found == FSockets.end())
    return;
  TEntry& entry = found->second;
  if (!read && !write) {
    if (std::exchange(entry.Registered, false))
      ::epoll_ctl(FEpoll, EPOLL_CTL_DEL, descriptor, nullptr);
    return;
  }
  entry.Registered = Control(entry.Registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, descriptor, read, write);
}

void TSocketPoller::Remove(int descriptor) {
  // Closing the descriptor takes it out of the set; a child process that shares it for a moment until it
  // starts its program may leave it there briefly, which the lookup in Dispatch tolerates.
  FSockets.erase(descriptor);
}

void TSocketPoller::DeleteAfterDispatch(QObject* object) {
  if (tDispatchDepth == 0)
    object->deleteLater();
  else
    tToDelete.push_back(object);
}

// A handler may close or add sockets, and may run a nested event loop that comes back here, so every event
// finds its socket afresh; an event for a descriptor number that was closed and handed out again only makes
// its new socket try a read or a send that finds nothing to do.
void TSocketPoller::Dispatch() {
  epoll_event events[64];
  const int count = ::epoll_wait(FEpoll, events, 64, 0);
  const QPointer<TSocketPoller> alive(this);
  ++tDispatchDepth;
  for (int i = 0; i < count && alive; ++i) {
    const int fd = events[i].data.fd;
    auto found = FSockets.find(fd);
    if (found == FSockets.end())
      continue;
    TPolledSocket* socket = found->second.Socket;
    if (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))
      socket->OnReadable();
    if (!alive)
      break;
    found = FSockets.find(fd);
    if (found == FSockets.end() || found->second.Socket != socket)
      continue;
    if (events[i].events & (EPOLLOUT | EPOLLHUP | EPOLLERR))
      socket->OnWritable();
  }
  if (--tDispatchDepth > 0)
    return;
  for (const QPointer<QObject>& object : std::exchange(tToDelete, {}))
    delete object.data();
}
