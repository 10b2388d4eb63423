// Checks of a whole start for scripted runs of the real program. Nothing happens without their variables.
// - AZAROD_RUN_AND_QUIT set to a text: the program runs its active document at once, prints the preview's page
//   to standard output as soon as the page holds that text, and closes its window.
// - AZAROD_TEST_LOG set: what a script driving the window by keyboard and mouse cannot see is printed to
//   standard output: every page the preview completes from the built-in server, the active document and the
//   number of documents after the start and after a hand-over, and the explorer bar's width and where its edge
//   can be dragged.
#pragma once

class TBrelixPhpEditorForm;
class TRunParamsForm;

inline constexpr const char* RunAndQuitVariable = "AZAROD_RUN_AND_QUIT";
inline constexpr const char* TestLogVariable = "AZAROD_TEST_LOG";

// Arms the checks whose variables are set; call once the window shows its documents.
void StartRunAndQuit(TBrelixPhpEditorForm& form);
// With AZAROD_TEST_LOG set: prints "started: <active document's name>, <count> documents" once the command
// line's files are open, and "handed over: ..." the same after a hand-over.
void LogStarted(const TBrelixPhpEditorForm& form);
void LogHandOver(const TBrelixPhpEditorForm& form);
// With AZAROD_TEST_LOG set: prints "explorer bar: <width> px wide, edge at <x>,<y>" (on the screen, the splitter
// beside it, half-way down) whenever that changes, and "closing: explorer bar <width> px wide" when the window
// closes, before it stores its state.
void WatchExplorerBar(TBrelixPhpEditorForm& form);
// With AZAROD_TEST_LOG set: prints "run options: Run button at <x>,<y>" (its middle, on the screen) whenever the
// button shows at a new place, so that a script can click it.
void WatchRunOptions(TRunParamsForm& dialog);
void LogClosing(const TBrelixPhpEditorForm& form);
