// How an editor makes and runs the dialogs of its find, replace and go-to commands: the replaceable
// factories of the three built-in dialogs, the events that may supply another form, and what a form may
// tell the editor about itself.
#pragma once

#include <functional>

#include "text/settings/EasyCommandCodes.h"

class QDialog;
class QWidget;
class TCustomEasyEdit;

// Command codes of the dialog command besides find (26), replace (27) and go to line (28): the find dialog
// alone, and the replace dialog that clears, sets and runs, or only sets Replace All.
inline constexpr TEasyCommandCode ecFindDialogOnly = 68;
inline constexpr TEasyCommandCode ecReplaceDialogOnly = 69;
inline constexpr TEasyCommandCode ecReplaceAllDialog = 70;
inline constexpr TEasyCommandCode ecReplaceAllDialogOnly = 71;

// The result a dialog closes with when its Replace All button was pressed.
inline constexpr int EasyModalResultAll = 8;

// A dialog form may implement this to run modelessly or to change the code of the command it closes.
// Forms that do not answer run modally and keep their code.
class TEasyEditorDialog {
public:
  virtual ~TEasyEditorDialog() = default;
  virtual bool RunsModeless(TCustomEasyEdit& /*editor*/, TEasyCommandCode /*code*/) { return false; }
  virtual void AdjustCode(TCustomEasyEdit& /*editor*/, TEasyCommandCode& /*code*/) {}
};

// Makes a dialog form owned by Owner (may be null).
using TEasyDialogFactory = std::function<QDialog*(QWidget* owner)>;
// The find, replace and go-to dialogs the editors make; set to the built-in dialogs at start.
TEasyDialogFactory& FindDialogClass();
TEasyDialogFactory& ReplaceDialogClass();
TEasyDialogFactory& GotoDialogClass();

using TEasyBeforeCreateDialogEvent = std::function<void(TCustomEasyEdit& sender, TEasyCommandCode code,
                                                        QDialog*& form, QWidget*& formOwner, bool& modal,
                                                        bool& handled)>;
using TEasyAfterCreateDialogEvent =
    std::function<void(TCustomEasyEdit& sender, TEasyCommandCode code, QDialog* form)>;
