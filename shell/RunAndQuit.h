// A check of a whole start for scripted runs of the real program: with AZAROD_RUN_AND_QUIT set to a text, the
// program runs its active document at once, prints the preview's page to standard output as soon as the page
// holds that text, and closes its window. Nothing happens without the variable.
#pragma once

class TBrelixPhpEditorForm;

inline constexpr const char* RunAndQuitVariable = "AZAROD_RUN_AND_QUIT";

// Arms the check when the variable is set; call once the window shows its documents.
void StartRunAndQuit(TBrelixPhpEditorForm& form);
