#pragma once

// A local TCP port that nothing listens on right now, for tests that start a server: the default ports may be
// held by another test running at the same time.
#include <QHostAddress>
#include <QString>
#include <QTcpServer>

namespace testsupport {

inline QString FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return QString::number(probe.serverPort());
}

} // namespace testsupport
