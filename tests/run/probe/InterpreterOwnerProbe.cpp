// Plays the editor owning the preview's server, so that the tests can end it from outside and look for what it
// left: serves the folder given as its first argument through the php-cgi given as its second, prints
// "port <port> token <access token>", handles SIGTERM, SIGINT and SIGHUP as the editor does, and quits as the
// editor does when its standard input ends. Its scripts may run for minutes: what ends them is the editor's end,
// never the gateway's time-out, which on a busy machine would otherwise come first.
#include "platform/qt/TerminationSignals.h"
#include "run/gateway/CgiGateway.h"
#include "run/gateway/KeptInterpreter.h"
#include "run/server/HttpServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3)
    return 2;
  TKwPhpHttpServer server;
  server.DocDir = QString::fromLocal8Bit(argv[1]);
  server.SetPort(QStringLiteral("0"));
  TCgiGateway gateway(server);
  server.Start();
  gateway.SetPhpPath(QString::fromLocal8Bit(argv[2]));
  gateway.SetCgiTimeOutMs(10 * 60 * 1000);
  TTerminationSignals termination([&server] {
    server.Stop();
    WaitForKeptInterpreterEnds(3000);
  });
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char byte = 0;
    if (::read(STDIN_FILENO, &byte, 1) <= 0)
      app.quit();
  });
  std::printf("port %d token %s\n", int(server.ListeningPort()), gateway.AccessToken().constData());
  std::fflush(stdout);
  return app.exec();
}
