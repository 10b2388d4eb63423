// The Customize dialog: the template editor's options, display and syntax colours, with a live preview.
#pragma once

#include <QDialog>

#include <memory>

#include "editor/dialogs/EasyDialogForm.h"
#include "text/syntax/EasyParserStyles.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TCustomEasyEdit;
class TEasyBrushStyleBox;
class TEasyColorBox;
class TEasyHistoryEditor;
class TEasyPenStyleBox;
class TEasyEditorParser;
class TEasyEditWidget;

class TCustomizeForm : public QDialog {
  Q_OBJECT

public:
  // Reads the controls from the template editor and the parser; neither changes before ApplySettings. The
  // dialog opens where it was last closed, and its number boxes offer the numbers entered before.
  TCustomizeForm(TCustomEasyEdit& editor, TEasyEditorParser& parser, QWidget* parent = nullptr);
  ~TCustomizeForm() override;

  // The template editor and the parser from the controls.
  void ApplySettings();

private:
  void BuildEditorPage(QWidget* page);
  void BuildDisplayPage(QWidget* page);
  void BuildColorsPage(QWidget* page);
  void ReadSettings();
  void ShowStyle(int index);
  void StyleChanged();
  void SchemeChanged(int index);
  void StyleColorChanged(bool foreground);
  void ChooseColor(TEasyColorBox& box);
  void UpdateSample();
  void UpdatePreview();

  TCustomEasyEdit& FEditor;
  TEasyEditorParser& FParser;
  TEasyParserStyles FStyles;
  std::unique_ptr<TEasyEditorParser> FPreviewParser;
  bool FShowing = false;

  QCheckBox* FCheck[22] = {};
  QComboBox* cbEditorSpeedSetting = nullptr;
  TEasyHistoryEditor* cbBlockIndent = nullptr;
  TEasyHistoryEditor* cbTabStops = nullptr;
  QCheckBox* chbVisibleRightMargin = nullptr;
  QCheckBox* chbVisibleGutter = nullptr;
  TEasyHistoryEditor* cbRightMargin = nullptr;
  TEasyHistoryEditor* cbGutterWidth = nullptr;
  QComboBox* cbEditorFont = nullptr;
  QComboBox* cbSize = nullptr;
  QLabel* pnAaBbYyZz = nullptr;
  QCheckBox* cbPaintOnGutter = nullptr;
  QCheckBox* cbPaintBeyondEof = nullptr;
  QComboBox* cbColorSpeedSetting = nullptr;
  QListWidget* lsbElements = nullptr;
  // The selected element's colours: the named and system colours, or one picked with "...".
  TEasyColorBox* EasycbForegroundColor = nullptr;
  TEasyColorBox* EasycbBackgroundColor = nullptr;
  QCheckBox* chbBold = nullptr;
  QCheckBox* chbItalic = nullptr;
  QCheckBox* chbUnderline = nullptr;
  // The current line's fill and frame.
  TEasyBrushStyleBox* LineStyleBrush = nullptr;
  TEasyColorBox* LineColorBrush = nullptr;
  TEasyColorBox* LineColorPen = nullptr;
  TEasyPenStyleBox* LineStylePen = nullptr;
  TEasyEditWidget* FPreview = nullptr;
  TEasyWidgetDialogForm FPlacementForm{*this};
  std::unique_ptr<TEasyDialogSettings> FPlacement;
};

// Shows the dialog modally and applies it on OK; true when applied.
bool ShowCustomizeDialog(TCustomEasyEdit& editor, TEasyEditorParser& parser, QWidget* parent);
