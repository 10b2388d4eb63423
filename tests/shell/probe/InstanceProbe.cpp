// Plays one start of the program for the single-instance tests. Prints "primary" or "handed-over"; as the
// running copy prints "open <file>" for each existing file handed over and "activated" after raising, and
// reads "close" (stop listening) from its input. With PROBE_ASKS set it asks before opening, as the window
// does about a file already open: it prints "asking", shows a modal dialog and reads "answer" to close it.
#include "shell/startup/HandOverReceiver.h"
#include "shell/startup/SingleInstance.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

void Say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TInstanceRequest request;
  request.WorkingDirectory = QDir::currentPath();
  request.Arguments = MakeArgumentsAbsolute(app.arguments().mid(1), request.WorkingDirectory);

  TSingleInstance instance(TSingleInstance::DefaultSocketPath("TBrelixPhpEditorForm", "probe"));
  if (!instance.BecomePrimaryOrHandOver(request)) {
    Say("handed-over");
    return 0;
  }
  Say("primary");
  QWidget window;
  THandOverReceiver receiver(&window, instance);
  const bool asks = qEnvironmentVariableIsSet("PROBE_ASKS");
  receiver.OnOpenFiles = [asks, &window](const QStringList& arguments) {
    if (asks) {
      QDialog question(&window);
      Say("asking");
      question.exec();
    }
    for (const QString& argument : arguments)
      if (QFileInfo(argument).isFile())
        Say("open " + argument);
  };
  receiver.OnActivated = [](QWidget*) { Say("activated"); };
  window.show();
  receiver.SetReady();

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[64];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      app.quit();
      return;
    }
    const QByteArray command(buffer, static_cast<int>(n));
    if (command.contains("answer"))
      if (auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        question->accept();
    if (command.contains("close")) {
      instance.Close();
      Say("closed");
    }
  });
  return app.exec();
}
