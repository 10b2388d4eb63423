// Files the program takes from its own folder when it starts: the user's first projects file and the
// edition's update-check switch.
#pragma once

#include <string>

// Copies ProgramFolder + "Projects.ini" to DataFolder when DataFolder has none, so the first start shows the
// shipped project; a copy the user already has is never replaced. True when a copy was made.
bool CopyProjectsIniOnFirstStart(const std::string& programFolder, const std::string& dataFolder);

// [Distribution] UpdatesCheck of the edition's Distrib.ini: a number other than 0 is true; missing, or not a
// number, gives true.
bool ReadUpdatesCheckEnabled(const std::string& iniFileName);
