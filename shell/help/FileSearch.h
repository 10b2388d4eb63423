// Tools > File Search: starts the separate file-search program that may be installed beside this one.
#pragma once

#include <QString>

#include <string>

class QWidget;

// Programs on this system carry no ".exe"; the name is otherwise the one the installer puts there.
inline constexpr const char* FileSearchProgramName = "KwSearch";

QString FileSearchProgramPath(const std::string& programDir);

// Starts the program (no arguments, in the program's folder), or says that it is missing or would not start.
void TBFileSearchClick(QWidget* parent, const std::string& programDir);
void TBFileSearchClick(QWidget* parent);
