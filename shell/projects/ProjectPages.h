// The projects pane's tabs without widgets: which projects there are, in which order, and which is current.
#pragma once

#include "shell/projects/ProjectsFile.h"

#include <string>
#include <vector>

// One tab per section, in file order; exactly one project is current and carries "Active" in the file.
class TProjectPages {
public:
  explicit TProjectPages(TProjectsFile& file);

  // Builds the tabs from the file, completing missing names ("Unnamed<n>") and comments and writing a first
  // project when there is none. Only the first current project stays current.
  void LoadProjects();

  int Count() const { return static_cast<int>(Tabs.size()); }
  const TProjectTab& Tab(int index) const { return Tabs.at(static_cast<size_t>(index)); }
  const std::vector<TProjectTab>& AllTabs() const { return Tabs; }
  // The tab of the current project.
  int ActivePageIndex() const { return FActivePageIndex; }
  // The project that was current before the last switch.
  int PrevPageIndex() const { return FPrevPageIndex; }
  const TProjectTab& Current() const { return Tab(FActivePageIndex); }
  // The current project's comment, unescaped.
  std::string CurrentComments() const;

  // Makes the project at the index current and moves the "Active" mark; false when it already was.
  bool SwitchTo(int index);
  // New and cloned projects are appended and become current; the index of the new tab.
  int AddProject();
  int CloneProject();
  // Removes the current project when there is another one: the one after it becomes current, or the one before
  // when it was the last. False (and nothing changed) with a single project.
  bool DelProject();
  // Names the current project as typed; line breaks become blanks.
  void RenameCurrent(const std::string& typed);

  // Debug-only check of the invariants: a valid current tab and one tab per section.
  void Check() const;

private:
  TProjectsFile& File;
  std::vector<TProjectTab> Tabs;
  int FActivePageIndex = 0;
  int FPrevPageIndex = 0;
};

// What the file list's popup menu offers for the number of tabs and of selected files.
struct TProjectPopupStates {
  bool RemoveProject = false;
  bool RemoveFile = false;
  bool RenameFile = false;
  bool CopyFile = false;
  bool DeleteFile = false;
  bool OpenFolder = false;
  bool ChangeDescription = false;
  bool operator==(const TProjectPopupStates&) const = default;
};
TProjectPopupStates ProjectPopupMenuStates(int tabCount, int selectedFiles);

