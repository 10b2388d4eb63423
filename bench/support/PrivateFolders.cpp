// Private settings, data and temporary folders for a benchmark.
#include "bench/support/PrivateFolders.h"

#include <QApplication>
#include <QDir>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

void UsePrivateFolders() {
  static bool done = false;
  if (done)
    return;
  done = true;
  // mkdtemp rewrites the XXXXXX in place, so root must be a writable array. It is static so the
  // capture-less atexit handler can reach it.
  static char root[] = "/tmp/azarod-bench-XXXXXX";
  if (!mkdtemp(root))
    std::abort();
  // The whole private tree is removed when the program exits.
  std::atexit([] { QDir(QString::fromLatin1(root)).removeRecursively(); });
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
    const std::string folder = std::string(root) + "/" + name;
    QDir().mkpath(QString::fromStdString(folder));
    // The third argument 1 replaces any value these variables already had.
    setenv(name, folder.c_str(), 1);
  }
}

int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& beforeQuit) {
  benchmark::Initialize(&argc, argv);
  // Unknown options end the run with 1 before any folder or application is made.
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  UsePrivateFolders();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // beforeQuit runs here, while application still exists.
  if (beforeQuit)
    beforeQuit();
  return 0;
}
