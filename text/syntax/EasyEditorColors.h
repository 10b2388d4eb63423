// The editor's colour set as the parser family sees it: the twelve colours with their defaults. The
// editor's own colour object derives from it, so its setters repaint; the parser copies the selection,
// search-match, disabled and read-only colours to and from its special styles through it.
#pragma once

#include "platform/core/GraphicsTypes.h"

class TCustomEasyEditorColors {
public:
  virtual ~TCustomEasyEditorColors() = default;

  TColor SelColor() const { return FSelColor; }
  TColor SelBackColor() const { return FSelBackColor; }
  TColor InActiveSelColor() const { return FInActiveSelColor; }
  TColor InActiveSelBackColor() const { return FInActiveSelBackColor; }
  TColor SearchMatchColor() const { return FSearchMatchColor; }
  TColor SearchMatchBackColor() const { return FSearchMatchBackColor; }
  TColor ReadOnlyColor() const { return FReadOnlyColor; }
  TColor DisabledColor() const { return FDisabledColor; }
  TColor LiveSpellColor() const { return FLiveSpellColor; }
  TColor HyperStringColor() const { return FHyperStringColor; }
  TColor FmtMarkColor() const { return FFmtMarkColor; }
  TColor CollapseLineColor() const { return FCollapseLineColor; }

  virtual void SetSelColor(TColor value) = 0;
  virtual void SetSelBackColor(TColor value) = 0;
  virtual void SetInActiveSelColor(TColor value) = 0;
  virtual void SetInActiveSelBackColor(TColor value) = 0;
  virtual void SetSearchMatchColor(TColor value) = 0;
  virtual void SetSearchMatchBackColor(TColor value) = 0;
  virtual void SetReadOnlyColor(TColor value) = 0;
  virtual void SetDisabledColor(TColor value) = 0;
  virtual void SetLiveSpellColor(TColor value) = 0;
  virtual void SetHyperStringColor(TColor value) = 0;
  virtual void SetFmtMarkColor(TColor value) = 0;
  virtual void SetCollapseLineColor(TColor value) = 0;

protected:
  TColor FSelColor = clHighlightText;
  TColor FSelBackColor = clHighlight;
  TColor FInActiveSelColor = clWindowText;
  TColor FInActiveSelBackColor = clBtnFace;
  TColor FSearchMatchColor = clLime;
  TColor FSearchMatchBackColor = clBlack;
  TColor FReadOnlyColor = clBtnFace;
  TColor FDisabledColor = clBtnFace;
  TColor FLiveSpellColor = clRed;
  TColor FHyperStringColor = clBlue;
  TColor FFmtMarkColor = clBtnShadow;
  TColor FCollapseLineColor = clBtnShadow;
};
