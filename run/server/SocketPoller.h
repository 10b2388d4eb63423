// The readiness of many sockets in one epoll set, which the event loop watches through a single notifier.
//
// A socket notifier of its own per connection changes the event loop's poll set whenever the connection comes,
// goes, pauses or resumes, and every change wakes the loop once more: on a loopback request that is most of
// the server's own work. Here a connection costs one call to add it, and none to drop it: closing its
// descriptor takes it out of the set.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <unordered_map>

class QSocketNotifier;

// What the poller tells about one descriptor. A hang-up or an error is told to both.
class TPolledSocket {
public:
  virtual void OnReadable() = 0;
  virtual void OnWritable() = 0;

protected:
  ~TPolledSocket() = default;
};

class TSocketPoller : public QObject {
public:
  // Null, with error set, when the system gives no epoll set.
  static std::shared_ptr<TSocketPoller> Create(QString& error);
  ~TSocketPoller() override;
  TSocketPoller(const TSocketPoller&) = delete;
  TSocketPoller& operator=(const TSocketPoller&) = delete;

  // Watches an open descriptor for reading.
  void Add(int descriptor, TPolledSocket& socket);
  // With neither, the descriptor leaves the set until it is wanted again: a peer's hang-up cannot be masked
  // and would wake the loop over and over.
  void SetInterest(int descriptor, bool read, bool write);
  // Before the descriptor is closed.
  void Remove(int descriptor);
  // Deletes the object once the outermost dispatch of any poller of this thread has returned, or on the
  // event loop when none is running: a closed connection then costs the loop no turn of its own.
  static void DeleteAfterDispatch(QObject* object);

private:
  explicit TSocketPoller(int epoll);
  void Dispatch();
  bool Control(int operation, int descriptor, bool read, bool write);

  struct TEntry {
    TPolledSocket* Socket = nullptr;
    bool Registered = false;
  };

  int FEpoll = -1;
  QSocketNotifier* FNotifier = nullptr;
  std::unordered_map<int, TEntry> FSockets;
};
