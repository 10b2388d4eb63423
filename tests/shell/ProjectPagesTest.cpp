/*
 * Tests TProjectPages, the tab list kept over a projects file. It covers loading sections into
 * tabs, keeping exactly one section marked Active=1, switching, removing, adding, cloning and
 * renaming projects, and which popup menu items are enabled. Each case builds a TLoadedPages,
 * which writes a fresh Projects.ini, loads it and calls Check; the tabs are then compared with
 * what TProjectsFile reads back from disk.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "shell/projects/ProjectPages.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A projects file and its pages, loaded.
struct TLoadedPages {
  // With create false nothing is written, so loading sees a missing file.
  explicit TLoadedPages(const std::string& content, bool create = true)
      : Path(testsupport::MakeScratchDir("pages") + "/Projects.ini"), File(Path), Pages(File) {
    if (create) {
      EXPECT_TRUE(WriteStringToFile(Path, content));
    }
    // The tests call Check after each change before reading the Active marks back from the file.
    Pages.LoadProjects();
    Pages.Check();
  }

  // The sections marked current.
  std::vector<std::string> ActiveSections() const {
    std::vector<std::string> active;
    for (const std::string& section : File.Sections())
      if (File.ReadValue(section, "Active") == "1")
        active.push_back(section);
    return active;
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const TProjectTab& tab : Pages.AllTabs())
      captions.push_back(tab.Caption);
    return captions;
  }

  std::string Path;
  TProjectsFile File;
  TProjectPages Pages;
};

const char* ThreeProjects = "[Proj1]\nProjectName=One\nProjectComments=\n"
                            "[Proj2]\nProjectName=Two\nProjectComments=c\\S2\nActive=1\n"
                            "[Proj3]\nProjectName=Three\nProjectComments=\n";

} // namespace

TEST(ProjectPages, MissingOrEmptyFileGivesProject1) {
  for (const bool create : {false, true}) {
    TLoadedPages loaded("", create);
    // Missing or empty, the file ends up with one project Proj1 named Project1, written with CR LF
    // line ends and marked current.
    EXPECT_EQ(loaded.Pages.AllTabs(), (std::vector<TProjectTab>{{"Proj1", "Project1"}}));
    EXPECT_EQ(ReadFileToString(loaded.Path), "[Proj1]\r\nProjectName=Project1\r\nProjectComments=\r\nActive=1\r\n");
  }
}

TEST(ProjectPages, LoadKeepsFileOrderAndTheFirstCurrentProject) {
  // Proj2 and Proj4 are both marked; the first in file order becomes current and Proj4 loses its
  // mark.
  TLoadedPages loaded(std::string(ThreeProjects) + "[Proj4]\nProjectName=Four\nProjectComments=\nActive=1\n");
  EXPECT_EQ(loaded.Captions(), (std::vector<std::string>{"One", "Two", "Three", "Four"}));
  EXPECT_EQ(loaded.Pages.ActivePageIndex(), 1);
  // The stored comment c\S2 is read back with \S turned into a backslash.
  EXPECT_EQ(loaded.Pages.CurrentComments(), "c\\2");
  EXPECT_EQ(loaded.ActiveSections(), (std::vector<std::string>{"Proj2"}));
}

TEST(ProjectPages, LoadCompletesNamesCommentsAndTheCurrentMark) {
  struct Case { const char* content; std::vector<std::string> captions; const char* active; };
  // An unnamed section gets the caption UnnamedN, counting up; with no Active=1 the first section
  // becomes current; a section whose name differs only in letter case from an earlier one gets no
  // tab.
  const Case cases[] = {
      {"[Proj1]\n", {"Unnamed1"}, "Proj1"},
      {"[A]\nProjectName=Named\n[B]\n[C]\nActive=0\n", {"Named", "Unnamed1", "Unnamed2"}, "A"},
      {"[Proj1]\nProjectName=x\n[proj1]\nProjectName=y\n[Proj2]\nActive=1\n", {"x", "Unnamed1"}, "Proj2"},
  };
  for (const Case& c : cases) {
    TLoadedPages loaded(c.content);
    EXPECT_EQ(loaded.Captions(), c.captions) << c.content;
    EXPECT_EQ(loaded.Pages.Current().Section, c.active) << c.content;
    EXPECT_EQ(loaded.ActiveSections(), std::vector<std::string>{c.active}) << c.content;
    for (const TProjectTab& tab : loaded.Pages.AllTabs()) {
      // Loading writes each filled-in caption and an empty ProjectComments back into its section.
      EXPECT_EQ(loaded.File.ReadValue(tab.Section, "ProjectName"), tab.Caption) << c.content;
      EXPECT_EQ(loaded.File.ReadValue(tab.Section, "ProjectComments"), "") << c.content;
    }
  }
}

TEST(ProjectPages, SwitchMovesTheCurrentMark) {
  TLoadedPages loaded(ThreeProjects);
  // SwitchTo returns false for the tab that is already current (index 1, Proj2) and true when the
  // current tab changes.
  EXPECT_FALSE(loaded.Pages.SwitchTo(1));
  EXPECT_TRUE(loaded.Pages.SwitchTo(2));
  loaded.Pages.Check();
  EXPECT_EQ(loaded.Pages.ActivePageIndex(), 2);
  EXPECT_EQ(loaded.Pages.PrevPageIndex(), 1);
  EXPECT_EQ(loaded.ActiveSections(), std::vector<std::string>{"Proj3"});
  EXPECT_EQ(loaded.Pages.CurrentComments(), "");
}

TEST(ProjectPages, RemovalMakesTheNextOrThePreviousCurrent) {
  struct Case { int removed; std::vector<std::string> captions; const char* current; };
  // Removing a tab makes the next one current, or the previous one when the last tab goes; the
  // section is also deleted from the file.
  const Case cases[] = {
      {0, {"Two", "Three"}, "Two"},
      {1, {"One", "Three"}, "Three"},
      {2, {"One", "Two"}, "Two"}, // the last tab: the one before it
  };
  for (const Case& c : cases) {
    TLoadedPages loaded(ThreeProjects);
    loaded.Pages.SwitchTo(c.removed);
    ASSERT_TRUE(loaded.Pages.DelProject());
    loaded.Pages.Check();
    EXPECT_EQ(loaded.Captions(), c.captions) << c.removed;
    EXPECT_EQ(loaded.Pages.Current().Caption, c.current) << c.removed;
    EXPECT_EQ(loaded.ActiveSections(), std::vector<std::string>{loaded.Pages.Current().Section}) << c.removed;
    EXPECT_EQ(loaded.File.Sections().size(), 2u) << c.removed;
  }
  // The only project cannot be removed: DelProject returns false and the file keeps its section.
  TLoadedPages single("[Proj1]\nProjectName=Only\nActive=1\n");
  EXPECT_FALSE(single.Pages.DelProject());
  EXPECT_EQ(single.File.Sections(), std::vector<std::string>{"Proj1"});
}

TEST(ProjectPages, AddAndCloneAppendTheNewCurrentProject) {
  // The repeated [Proj3] header adds no tab, so the new project is the fourth tab, index 3, as
  // Proj4; the tab switched away from is kept as the previous one.
  TLoadedPages loaded(std::string(ThreeProjects) + "[Proj3]\n");
  loaded.Pages.SwitchTo(0);
  EXPECT_EQ(loaded.Pages.AddProject(), 3);
  EXPECT_EQ(loaded.Pages.Current(), (TProjectTab{"Proj4", "Project4"}));
  EXPECT_EQ(loaded.Pages.PrevPageIndex(), 0);
  EXPECT_EQ(loaded.Pages.CloneProject(), 4);
  // The clone takes the next section number, gets "Copy of " before the current caption and
  // becomes current.
  EXPECT_EQ(loaded.Pages.Current(), (TProjectTab{"Proj5", "Copy of Project4"}));
  loaded.Pages.Check();
  EXPECT_EQ(loaded.ActiveSections(), std::vector<std::string>{"Proj5"});
}

TEST(ProjectPages, RenameWritesEachTypedName) {
  TLoadedPages loaded(ThreeProjects);
  // Each typed text is written at once, keeping the trailing space and the ampersand.
  for (const std::string typed : {"T", "Tw", "Two & more "}) {
    loaded.Pages.RenameCurrent(typed);
    EXPECT_EQ(loaded.Pages.Current().Caption, typed);
    EXPECT_EQ(loaded.File.ReadValue("Proj2", "ProjectName"), typed);
  }
  // A line break in the name is stored as a space.
  loaded.Pages.RenameCurrent("pasted\nname");
  EXPECT_EQ(loaded.File.ReadValue("Proj2", "ProjectName"), "pasted name");
}

TEST(ProjectPages, PopupMenuFollowsTabsAndSelection) {
  struct Case { int tabs, selected; TProjectPopupStates states; };
  // RemoveProject, RemoveFile, RenameFile, CopyFile, DeleteFile, OpenFolder, ChangeDescription
  const Case cases[] = {
      {1, 0, {false, false, false, false, false, false, true}},
      {2, 0, {true, false, false, false, false, false, true}},
      {2, 1, {true, true, true, true, true, true, true}},
      {1, 3, {false, true, false, true, true, false, false}},
  };
  // With no file selected, only RemoveProject (with two or more tabs) and ChangeDescription are
  // on; one selected file turns on every file item; three selected turn off RenameFile, OpenFolder
  // and ChangeDescription.
  for (const Case& c : cases)
    EXPECT_EQ(ProjectPopupMenuStates(c.tabs, c.selected), c.states) << c.tabs << " tabs, " << c.selected << " selected";
}
