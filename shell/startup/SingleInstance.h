// One running copy per user and desktop session: a later start hands its arguments to the running one and
// ends as soon as they were received.
#pragma once

#include "shell/startup/InstanceProtocol.h"

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// The running copy listens on a local socket in the private temporary folder (mode 0700). Only peers of the
// same user that send a well-formed request are heard. A lock file around "connect or listen" makes exactly
// one of many simultaneous starts the running copy; a socket left by a killed copy is replaced.
class TSingleInstance : public QObject {
  Q_OBJECT

public:
  explicit TSingleInstance(QString socketPath, QObject* parent = nullptr);
  ~TSingleInstance() override;

  // The socket for this program, user and desktop session.
  static QString DefaultSocketPath(const QString& className, const QString& title);

  // True when this process became the running copy (and listens). False when a running copy took the
  // request and answered that it has it.
  bool BecomePrimaryOrHandOver(const TInstanceRequest& request);
  // Stops listening, so that a later start becomes a new running copy.
  void Close();
  bool IsListening() const;
  const QString& SocketPath() const { return Path; }

  // Called for each request once its sender was answered, from the event loop: what it does (questions
  // included) never runs inside the connection's handling, and the sender may be gone by then.
  std::function<void(const TInstanceRequest& request)> OnRequest;

private:
  bool HandOver(QLocalSocket& socket, const TInstanceRequest& request);
  void Accept();
  void Serve(QLocalSocket* socket);

  QString Path;
  QLocalServer* Server = nullptr;
};
