// The program's main routine and the steps it takes before the main window exists.
#pragma once

#include <QStringList>

#include <string_view>

inline constexpr const char* AppTitle = "Brelix DIR Azarod 4.2.5";
inline constexpr const char* MainFormClassName = "TBrelixPhpEditorForm";

// True when an argument is "-" + name in any case (only "-" introduces a switch here).
bool FindCmdLineSwitch(const QStringList& arguments, std::string_view name);

// Moves the parser styles saved under their old key name to the new one, once.
void MigrateStylesKey();

// From the crash handlers to the event loop; returns the exit code.
int RunProgram(int argc, char** argv);
