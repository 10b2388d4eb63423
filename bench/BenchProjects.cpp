// A large project in the projects pane: its projects file read and written, its list shown, and a drop of as
// many files again added. 4,000 and 16,000 files; each should cost about four times as much as a quarter of it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/PrivateFolders.h"
#include "platform/core/FileUtils.h"
#include "shell/projects/ProjectsFile.h"
#include "shell/projects/ProjectsFrame.h"

namespace {

// A folder of files f0.php ... and a projects file listing the first half of them.
struct TProjectFolder {
  explicit TProjectFolder(int files) {
    Dir = std::string(getenv("XDG_RUNTIME_DIR")) + "/project" + std::to_string(files);
    QDir().mkpath(QString::fromStdString(Dir));
    std::string ini = "[Proj1]\nProjectName=P\nActive=1\n";
    for (int i = 0; i < files; ++i) {
      const std::string name = Dir + "/f" + std::to_string(i) + ".php";
      std::ofstream(name) << "<?php\n\techo " << i << ";\n";
      Names.push_back(name);
      if (i < files / 2)
        ini += "File" + std::to_string(i + 1) + "Name=" + name + "\nFile" + std::to_string(i + 1) + "Comments=\n";
    }
    Listing = ini;
  }
  // A fresh projects file holding the listing, as each pass starts from it.
  std::string Fresh() const {
    const std::string path = Dir + "/Projects.ini";
    WriteStringToFile(path, Listing);
    return path;
  }
  std::string Dir;
  std::string Listing;
  std::vector<std::string> Names;
};

const TProjectFolder& Folder(int files) {
  static std::map<int, std::unique_ptr<TProjectFolder>> folders;
  auto& folder = folders[files];
  if (!folder)
    folder = std::make_unique<TProjectFolder>(files);
  return *folder;
}

void Settle(const TProjectsFrameForm& form) {
  while (form.ListPassPending())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BM_ProjectsFileReadList(benchmark::State& state) {
  const TProjectFolder& folder = Folder(static_cast<int>(state.range(0)));
  TProjectsFile file(folder.Fresh());
  for (auto _ : state)
    benchmark::DoNotOptimize(file.ReadFileEntries("Proj1"));
  state.SetItemsProcessed(state.iterations() * (state.range(0) / 2));
}
BENCHMARK(BM_ProjectsFileReadList)->ArgName("files")->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The pane made and its list shown, the files looked up on disk.
void BM_ProjectsPaneList(benchmark::State& state) {
  const TProjectFolder& folder = Folder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TProjectsFrameForm form(nullptr, folder.Fresh());
    form.DoCreate();
    Settle(form);
    benchmark::DoNotOptimize(form.ProjectView->topLevelItemCount());
  }
  state.SetItemsProcessed(state.iterations() * (state.range(0) / 2));
}
BENCHMARK(BM_ProjectsPaneList)
    ->ArgName("files")
    ->Arg(4000)
    ->Arg(16000)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The second half of the files dropped on the pane, written to the projects file and listed.
void BM_ProjectsPaneDrop(benchmark::State& state) {
  const TProjectFolder& folder = Folder(static_cast<int>(state.range(0)));
  QList<QUrl> dropped;
  for (std::size_t i = folder.Names.size() / 2; i < folder.Names.size(); ++i)
    dropped << QUrl::fromLocalFile(QString::fromStdString(folder.Names[i]));
  QMimeData data;
  data.setUrls(dropped);
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<TProjectsFrameForm>(nullptr, folder.Fresh());
    form->DoCreate();
    Settle(*form);
    form->show();
    state.ResumeTiming();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    Settle(*form);
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * dropped.size());
}
BENCHMARK(BM_ProjectsPaneDrop)
    ->ArgName("files")
    ->Arg(4000)
    ->Arg(16000)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv);
}
