// The Customize dialog: the template editor's options, display and syntax colours, with a live preview.
#pragma once

#include <QDialog>

#include <memory>

#include "text/EasyParserStyles.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TCustomEasyEdit;
class TEasyEditorParser;
class TEasyEditWidget;

class TCustomizeForm : public QDialog {
  Q_OBJECT

public:
  // Reads the controls from the template editor and the parser; neither changes before ApplySettings.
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
  void ChooseColor(bool foreground);
  void UpdateSample();
  void UpdatePreview();

  TCustomEasyEdit& FEditor;
  TEasyEditorParser& FParser;
  TEasyParserStyles FStyles;
  std::unique_ptr<TEasyEditorParser> FPreviewParser;
  bool FShowing = false;

  QCheckBox* FCheck[22] = {};
  QComboBox* cbEditorSpeedSetting = nullptr;
  QComboBox* cbBlockIndent = nullptr;
  QComboBox* cbTabStops = nullptr;
  QCheckBox* chbVisibleRightMargin = nullptr;
  QCheckBox* chbVisibleGutter = nullptr;
  QComboBox* cbRightMargin = nullptr;
  QComboBox* cbGutterWidth = nullptr;
  QComboBox* cbEditorFont = nullptr;
  QComboBox* cbSize = nullptr;
  QLabel* pnAaBbYyZz = nullptr;
  QCheckBox* cbPaintOnGutter = nullptr;
  QCheckBox* cbPaintBeyondEof = nullptr;
  QComboBox* cbColorSpeedSetting = nullptr;
  QListWidget* lsbElements = nullptr;
  QPushButton* ForeColorBtn = nullptr;
  QPushButton* BackColorBtn = nullptr;
  QCheckBox* chbBold = nullptr;
  QCheckBox* chbItalic = nullptr;
  QCheckBox* chbUnderline = nullptr;
  TEasyEditWidget* FPreview = nullptr;
};

// Shows the dialog modally and applies it on OK; true when applied.
bool ShowCustomizeDialog(TCustomEasyEdit& editor, TEasyEditorParser& parser, QWidget* parent);
