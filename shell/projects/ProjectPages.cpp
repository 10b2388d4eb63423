// The projects pane's tabs without widgets: which projects there are, in which order, and which is current.
#include "shell/projects/ProjectPages.h"

#include "platform/core/StrUtils.h"

#include <cassert>

namespace {

// These are the same key names ProjectsFile.cpp uses, so both files read and write the same
// entries.
const std::string ProjectNameKey = "ProjectName";
const std::string ProjectCommentsKey = "ProjectComments";
const std::string ActiveKey = "Active";

} // namespace

TProjectPages::TProjectPages(TProjectsFile& file) : File(file) {}

void TProjectPages::LoadProjects() {
  // Writes go straight through this profile object rather than TProjectsFile::WriteValue, so no
  // line-break check or quoting is applied to these values.
  TProfileFile ini = File.Open();
  const std::vector<std::string> sections = ini.ReadSections();
  Tabs.clear();
  FActivePageIndex = 0;
  FPrevPageIndex = 0;
  // An empty file gets "Proj1" as its only project, and that project is current.
  if (sections.empty()) {
    ini.WriteStrings("Proj1", {{ProjectNameKey, "Project1"}, {ProjectCommentsKey, ""}, {ActiveKey, "1"}});
    Tabs.push_back({"Proj1", "Project1"});
    return;
  }
  int unnamed = 1;
  int active = -1;
  for (const std::string& section : sections) {
    // A repeated section is never read (the first of a name counts), so it gets no tab either.
    bool repeated = false;
    for (const TProjectTab& tab : Tabs)
      repeated = repeated || SameTextAscii(tab.Section, section);
    if (repeated)
      continue;
    if (!ini.ValueExists(section, ProjectNameKey))
      ini.WriteString(section, ProjectNameKey, "Unnamed" + std::to_string(unnamed++));
    if (!ini.ValueExists(section, ProjectCommentsKey))
      ini.WriteString(section, ProjectCommentsKey, "");
    // Only the first marked section becomes current; the marks of any later sections are deleted,
    // so the file keeps a single mark.
    if (ini.ReadBool(section, ActiveKey, false)) {
      if (active < 0)
        active = static_cast<int>(Tabs.size());
      else
        ini.DeleteKey(section, ActiveKey);
    }
    // The caption is read after any "Unnamed<n>" was written, so the new name shows.
    Tabs.push_back({section, ini.ReadString(section, ProjectNameKey, "")});
  }
  // Without a mark the first project is current, so the mark never lands on a section that is not shown.
  if (active < 0) {
    active = 0;
    // The first section can never be a repeat, so it is always tab 0.
    ini.WriteString(sections.front(), ActiveKey, "1");
  }
  FActivePageIndex = active;
  FPrevPageIndex = active;
}

std::string TProjectPages::CurrentComments() const {
  // The comment is read from the file on each call, not cached.
  return CommentDeCript(File.ReadValue(Current().Section, ProjectCommentsKey).value_or(""));
}

bool TProjectPages::SwitchTo(int index) {
  if (index < 0 || index >= Count())
    return false;
  // Set first so a switch to the tab that is already current leaves the previous and current
  // indexes equal; on a real switch the previous index gets the old current one. For example, with
  // 2 current, SwitchTo(0) leaves previous 2 and current 0.
  FPrevPageIndex = index;
  if (index == FActivePageIndex)
    return false;
  // The old mark is removed before the new one is written, so at most one section carries
  // "Active".
  File.DeleteValue(Current().Section, ActiveKey);
  File.WriteValue(Tab(index).Section, ActiveKey, "1");
  FPrevPageIndex = FActivePageIndex;
  FActivePageIndex = index;
  return true;
}

int TProjectPages::AddProject() {
  // The new section already carries "Active"; SwitchTo removes the old project's mark and writes
  // the new one again.
  Tabs.push_back(File.AddProjectSection());
  SwitchTo(Count() - 1);
  return FActivePageIndex;
}

int TProjectPages::CloneProject() {
  Tabs.push_back(File.CloneProjectSection(Current()));
  SwitchTo(Count() - 1);
  return FActivePageIndex;
}

bool TProjectPages::DelProject() {
  if (Count() < 2)
    return false;
  const int removed = FActivePageIndex;
  const bool wasLast = removed == Count() - 1;
  // The mark moves off before the section is erased. With three tabs and 1 current, it switches to
  // 2, erases tab 1, and current drops to 1, the former tab 2. With 2 current, it switches to 1
  // and that index stays.
  SwitchTo(wasLast ? removed - 1 : removed + 1);
  File.EraseSection(Tab(removed).Section);
  Tabs.erase(Tabs.begin() + removed);
  if (!wasLast)
    --FActivePageIndex;
  // The old previous index may point at the removed tab or past the end.
  FPrevPageIndex = FActivePageIndex;
  return true;
}

void TProjectPages::RenameCurrent(const std::string& typed) {
  // A pasted line break would split the file's line; the name keeps a blank in its place.
  std::string caption = typed;
  for (char& c : caption)
    if (c == '\r' || c == '\n')
      c = ' ';
  File.WriteValue(Current().Section, ProjectNameKey, caption);
  Tabs[static_cast<size_t>(FActivePageIndex)].Caption = caption;
}

void TProjectPages::Check() const {
#ifndef NDEBUG
  assert(!Tabs.empty());
  assert(FActivePageIndex >= 0 && FActivePageIndex < Count());
  assert(FPrevPageIndex >= 0 && FPrevPageIndex < Count());
  for (size_t i = 0; i < Tabs.size(); ++i)
    for (size_t j = i + 1; j < Tabs.size(); ++j)
      assert(!SameTextAscii(Tabs[i].Section, Tabs[j].Section));
#endif
}

TProjectPopupStates ProjectPopupMenuStates(int tabCount, int selectedFiles) {
  TProjectPopupStates states;
  states.RemoveProject = tabCount >= 2;
  // With two files selected, remove, copy and delete are on while rename and open folder are off;
  // with none selected, only the description (the project's) can be changed.
  states.RemoveFile = states.CopyFile = states.DeleteFile = selectedFiles >= 1;
  states.RenameFile = states.OpenFolder = selectedFiles == 1;
  states.ChangeDescription = selectedFiles <= 1;
  return states;
}
