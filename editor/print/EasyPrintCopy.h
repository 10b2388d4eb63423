// The private copy of an editor that printing and the print preview draw: the text (or only the selection)
// with the print options, laid out in pages exactly as the editor lays out its own, and each page drawn
// by the editor's own paint onto any painter (printer page, preview, image).
#pragma once

#include <QSize>

#include <memory>

#include "editor/control/EasyEditor.h"
#include "editor/print/EasyPrintSettings.h"

class QPainter;

class TEasyPrintCopy {
public:
  // Loads the copy from Editor with the settings; every page is laid out.
  TEasyPrintCopy(TCustomEasyEdit& editor, const TEasyPrintSettings& settings);
  TEasyPrintCopy(const TEasyPrintCopy&) = delete;
  TEasyPrintCopy& operator=(const TEasyPrintCopy&) = delete;
  ~TEasyPrintCopy();

  TCustomEasyEdit& Copy() { return *FCopy; }
  int PageCount() { return FCopy->Pages().Count(); }
  // The paper of a page in screen pixels.
  QSize PageSize(int index);
  // Paints page Index with its top-left at the painter's origin, one screen pixel per painter unit.
  void RenderPage(QPainter& painter, int index);

private:
  void Load(TCustomEasyEdit& editor);
  void CopyPages(TCustomEasyEdit& editor, bool selectionOnly);
  void PreparePages();
  void LayOutAllPages();

  const TEasyPrintSettings& FSettings;
  std::unique_ptr<TCustomEasyEdit> FCopy;
};
