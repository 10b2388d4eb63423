/*
 * Checks the folder change notifier, and the live updating of a TShellTree built on it, against
 * scratch folders on disk. The notifier tests watch folders, change them and spin the event loop
 * with WaitFor until the expected report arrives. Pause only spaces writes apart. The tree tests
 * expand nodes, change files under them and wait for captions, expand buttons and lookups to catch
 * up, checking that selection and expansion survive a relisting. Watches follow expansion:
 * collapsing ends the watches below a node, and SetUpdAutoThread(false) ends them all.
 */
#include <gtest/gtest.h>

#include "shell/explorers/ShellTree.h"
#include "shell/explorers/ShellTreeMonitor.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <memory>

namespace {

// Waits for Condition on the event loop; the bound only ends a test that has already failed.
template <typename Condition> bool WaitFor(Condition condition, int boundMs = 10000) {
  QDeadlineTimer deadline(boundMs);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The condition is tested once more after the loop, so one that came true as the deadline passed
  // still counts.
  return condition();
}

// Lets the event loop run for a while between two changes on disk; never used for a verdict.
void Pause(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void WriteFile(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write("x");
}

QString Scratch(const char* label) {
  return QString::fromStdString(testsupport::MakeScratchDir(label));
}

// Child captions in the order the tree shows them.
QStringList Captions(const QTreeWidgetItem* node) {
  QStringList captions;
  for (int i = 0; i < node->childCount(); ++i)
    captions << node->child(i)->text(0);
  return captions;
}

} // namespace

// Lists print as text in failure messages.
static void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '{' << list.join(", ").toStdString() << '}';
}

namespace {

} // namespace

TEST(FolderChangeNotifier, ReportsABurstOnceItHasQuietened) {
  const QString folder = Scratch("burst");
  // The 1000 here is far longer than the 30 ms gaps between writes, the quiet time the busy-folder
  // test describes.
  TFolderChangeNotifier notifier(1000, 20000);
  std::vector<int> seen; // the files present at each report
  // The handler records how many files exist when it runs, so an early report would see fewer than
  // five.
  const auto watch = notifier.Watch(folder, [&] { seen.push_back(QDir(folder).entryList(QDir::Files).size()); });
  ASSERT_FALSE(watch->Failed());
  for (int i = 0; i < 5; ++i) {
    WriteFile(folder + QString("/f%1.php").arg(i));
    Pause(30);
  }
  ASSERT_TRUE(WaitFor([&] { return !seen.empty(); }));
  // Five writes 30 ms apart never leave 1000 ms of quiet, so the first report must see all five
  // files.
  EXPECT_EQ(seen.front(), 5) << "one report, after the last change";
}

TEST(FolderChangeNotifier, AFolderThatNeverQuietensIsStillReported) {
  const QString folder = Scratch("busy");
  // The quiet time is 300 ms, yet the writes never pause that long. The test still expects a
  // report, which only the second argument, 600, can bring about.
  TFolderChangeNotifier notifier(300, 600);
  int reports = 0;
  const auto watch = notifier.Watch(folder, [&] { ++reports; });
  QDeadlineTimer bound(10000);
  // Writes go on every 30 ms until the first report arrives or the 10 s bound runs out.
  for (int i = 0; reports == 0 && !bound.hasExpired(); ++i) {
    WriteFile(folder + QString("/f%1.php").arg(i));
    Pause(30);
  }
  EXPECT_GT(reports, 0) << "changes every 30 ms never leave 300 ms of quiet";
}

// Changes arrive in order and are reported together, so the folder whose change counts shows by the time
// another folder's change is reported whether the first one counted.
TEST(FolderChangeNotifier, TheFilterDecidesWhichChangesCount) {
  const QString a = Scratch("filterA"), b = Scratch("filterB");
  // b holds a file from the start so its attributes can change later.
  WriteFile(b + "/existing.txt");
  TFolderChangeNotifier notifier;
  int reportsA = 0, reportsB = 0;
  const auto watchA = notifier.Watch(a, [&] { ++reportsA; });
  const auto watchB = notifier.Watch(b, [&] { ++reportsB; });

  // With directory names and attributes counting, a new file in a does not report, while a new
  // folder in b does. Waiting on b's report settles a's count.
  notifier.SetFilter(FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES);
  WriteFile(a + "/file.txt");
  ASSERT_TRUE(QDir().mkdir(b + "/folder"));
  ASSERT_TRUE(WaitFor([&] { return reportsB == 1; }));
  EXPECT_EQ(reportsA, 0) << "a new file does not count for folders only";

  // Now only attributes count: a new folder in a is ignored, and b's permission change reports.
  notifier.SetFilter(FILE_NOTIFY_CHANGE_ATTRIBUTES);
  ASSERT_TRUE(QDir().mkdir(a + "/folder"));
  ASSERT_TRUE(QFile::setPermissions(b + "/existing.txt", QFile::ReadOwner));
  ASSERT_TRUE(WaitFor([&] { return reportsB == 2; }));
  EXPECT_EQ(reportsA, 0) << "attributes only";

  notifier.SetFilter(FILE_NOTIFY_CHANGE_FILE_NAME);
  // A rename counts under the file-name filter, so a reports at last.
  ASSERT_TRUE(QFile::rename(a + "/file.txt", a + "/renamed.txt"));
  ASSERT_TRUE(WaitFor([&] { return reportsA == 1; }));
}

TEST(FolderChangeNotifier, WatchesEndOneByOneAndFailWithoutHarm) {
  const QString folder = Scratch("shared");
  // The link lets the same folder be watched under two paths.
  ASSERT_TRUE(QFile::link(folder, folder + "-link"));
  WriteFile(folder + "/plain.txt");
  auto notifier = std::make_unique<TFolderChangeNotifier>();
  int direct = 0, viaLink = 0;
  auto watch = notifier->Watch(folder, [&] { ++direct; });
  auto linked = notifier->Watch(folder + "-link", [&] { ++viaLink; });
  // Ending the linked watch must not end the direct one on the same folder.
  linked.reset();
  WriteFile(folder + "/new.txt");
  ASSERT_TRUE(WaitFor([&] { return direct == 1; })) << "the other watch of the same folder lives on";
  EXPECT_EQ(viaLink, 0);

  // A missing path or a plain file still returns a watch object, marked Failed.
  EXPECT_TRUE(notifier->Watch(folder + "/missing", [] {})->Failed());
  EXPECT_TRUE(notifier->Watch(folder + "/plain.txt", [] {})->Failed()) << "only folders are watched";

  // A handler may end its own watch, and a folder deleted while watched ends its watch quietly.
  const QString doomed = folder + "/doomed";
  ASSERT_TRUE(QDir().mkdir(doomed));
  std::unique_ptr<TFolderWatch> doomedWatch;
  int doomedReports = 0;
  // The handler resets the very unique_ptr whose watch called it, so a watch must be able to end
  // inside its own callback.
  doomedWatch = notifier->Watch(doomed, [&] {
    ++doomedReports;
    doomedWatch.reset();
  });
  WriteFile(doomed + "/inside.txt");
  ASSERT_TRUE(WaitFor([&] { return doomedReports == 1; }));
  EXPECT_EQ(doomedWatch, nullptr);
  // The fresh watch on doomed ends when the folder is deleted. The deletion also changes folder,
  // so direct reaching 2 shows it has been handled.
  doomedWatch = notifier->Watch(doomed, [&] { ++doomedReports; });
  ASSERT_TRUE(QDir(doomed).removeRecursively());
  ASSERT_TRUE(WaitFor([&] { return direct == 2; }));
  doomedWatch.reset();

  // The notifier is destroyed first, so the watch is destroyed after it.
  notifier.reset();
  watch.reset(); // outliving its notifier is harmless
}

namespace {

// proj/ with src/ (a.php b.php lib/deep.php), docs/ (readme.txt) and empty/, shown with folders and files.
class ShellTreeMonitor : public testing::Test {
protected:
  void SetUp() override {
    Proj = Scratch("watch") + "/proj";
    QDir().mkpath(Proj + "/src/lib");
    QDir().mkpath(Proj + "/docs");
    QDir().mkpath(Proj + "/empty");
    WriteFile(Proj + "/src/a.php");
    WriteFile(Proj + "/src/b.php");
    WriteFile(Proj + "/src/lib/deep.php");
    WriteFile(Proj + "/docs/readme.txt");
    Tree = std::make_unique<TShellTree>();
    Tree->SetRootUsePIDL(false);
    Tree->SetRootDir(Proj);
    Tree->SetOptions(TF_FOLDERS | TF_NONFOLDERS);
    Tree->SetFileSortOrder(so_Descending); // files by name, A to Z
    Tree->show();
  }

  TShellNode* Node(const QString& relative) {
    return Tree->FindNodeByPath(Proj + relative, false, true, true);
  }

  QString Proj;
  std::unique_ptr<TShellTree> Tree;
};

} // namespace

TEST_F(ShellTreeMonitor, ListsAWatchedFolderAgainKeepingExpansionAndSelection) {
  // A true first argument reaches src/lib even though src is not listed yet; Node passes false.
  Tree->FindNodeByPath(Proj + "/src/lib", true, true, true)->setExpanded(true);
  TShellNode* a = Node("/src/a.php");
  Tree->setCurrentItem(a);

  WriteFile(Proj + "/src/new.php");
  QFile::remove(Proj + "/src/b.php");
  // Folders come first and files go A to Z, so the wait ends only once b.php is gone and new.php
  // is in.
  ASSERT_TRUE(WaitFor([&] { return Captions(Node("/src")) == QStringList({"lib", "a.php", "new.php"}); }))
      << Captions(Node("/src")).join(' ').toStdString();
  // The same node object stays selected, so src was relisted in place.
  EXPECT_EQ(Tree->Selected(), a);
  EXPECT_TRUE(Node("/src/lib")->isExpanded());

  WriteFile(Proj + "/empty/first.php");
  // empty has no children, yet its watch must notice the first file and give it an expand button.
  ASSERT_TRUE(WaitFor([&] { return Node("/empty")->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator; }))
      << "an empty folder is watched for its first item";

  ASSERT_TRUE(QDir(Proj + "/src/lib").removeRecursively());
  // The deleted folder's node vanishes, and the selection elsewhere is untouched.
  ASSERT_TRUE(WaitFor([&] { return Node("/src/lib") == nullptr; })) << "a watched folder deleted goes away";
  EXPECT_EQ(Tree->Selected(), a);
}

TEST_F(ShellTreeMonitor, CollapsingStopsTheWatchesBelowAndExpandingCatchesUp) {
  TShellNode* src = Node("/src");
  src->setExpanded(true);
  TShellNode* lib = Node("/src/lib");
  lib->setExpanded(true);
  ASSERT_TRUE(lib->MonitorStarted());

  // Collapsing src ends the watches of folders below it but keeps its own.
  src->setExpanded(false);
  EXPECT_TRUE(src->MonitorStarted()) << "its own watch runs on";
  EXPECT_FALSE(lib->MonitorStarted());

  // This change falls while lib is unwatched. Expanding src again must restart lib's watch and
  // list it anew.
  WriteFile(Proj + "/src/lib/while-collapsed.php");
  src->setExpanded(true);
  EXPECT_TRUE(lib->MonitorStarted()) << "a folder shown expanded again is watched again";
  EXPECT_EQ(Captions(lib), QStringList({"deep.php", "while-collapsed.php"})) << "and shows what it missed";

  // Turning the update thread off stops every watch.
  Tree->SetUpdAutoThread(false);
  EXPECT_FALSE(src->MonitorStarted());
  EXPECT_FALSE(lib->MonitorStarted());
}

TEST_F(ShellTreeMonitor, OptionsDecideWhichChangesListAFolderAgain) {
  Tree->SetOptions(TF_FOLDERS);
  Node("/src")->setExpanded(true);
  Node("/docs")->setExpanded(true);
  int srcListings = 0;
  // With folders only shown, each listing of src offers src/lib to OnDirAdd, so srcListings counts
  // how often src is listed.
  Tree->OnDirAdd = [&](const QString& name, uint32_t, bool&) { srcListings += name == Proj + "/src/lib"; };

  WriteFile(Proj + "/src/file.php");
  ASSERT_TRUE(QDir().mkdir(Proj + "/docs/folder"));
  // The docs change comes after the file written to src, so by the time docs is listed again, a
  // listing of src would already have happened.
  ASSERT_TRUE(WaitFor([&] { return Captions(Node("/docs")) == QStringList({"folder"}); }));
  EXPECT_EQ(srcListings, 0) << "a file does not count when only folders are shown";

  // With files shown again, a new file in src counts and appears.
  Tree->SetOptions(TF_FOLDERS | TF_NONFOLDERS);
  WriteFile(Proj + "/src/second.php");
  ASSERT_TRUE(WaitFor([&] { return Captions(Node("/src")).contains("second.php"); }));
}

TEST_F(ShellTreeMonitor, DeviceChangesListTheComputerOrAVolumeRootAgain) {
  // With the thread off, only HandleDeviceChange can bring in arrived.php.
  Tree->SetUpdAutoThread(false);
  WriteFile(Proj + "/arrived.php");
  // Neither path is the root's own folder, so the root is not listed again.
  Tree->HandleDeviceChange({Proj + "/src", "/media/stick"});
  EXPECT_FALSE(Captions(Tree->RootNode()).contains("arrived.php")) << "not the root's volume";
  Tree->HandleDeviceChange({Proj});
  EXPECT_TRUE(Captions(Tree->RootNode()).contains("arrived.php"));

  // The Computer's places are read again; a new home folder shows that they were.
  const QByteArray home = qgetenv("HOME");
  const QString otherHome = Scratch("home");
  Tree->SetRootUsePIDL(true);
  Tree->SetRootPIDL(PIDL_DRIVES);
  ASSERT_GT(Tree->RootNode()->childCount(), 0);
  // HOME points at the scratch folder only while the change is handled, and it is restored before
  // any check, so a failure cannot leave it changed.
  qputenv("HOME", QFile::encodeName(otherHome));
  Tree->HandleDeviceChange({"/media/stick"});
  qputenv("HOME", home);
  QStringList places;
  for (int i = 0; i < Tree->RootNode()->childCount(); ++i)
    places << static_cast<TShellNode*>(Tree->RootNode()->child(i))->Path();
  // The new home among the places proves they were read again.
  EXPECT_TRUE(places.contains(otherHome)) << places.join(' ').toStdString();
}
