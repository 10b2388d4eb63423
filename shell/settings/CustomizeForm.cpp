// The Customize dialog: the template editor's options, display and syntax colours, with a live preview.
#include "shell/settings/CustomizeForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/popups/EasyBox.h"
#include "editor/control/EasyEditWidget.h"
#include "editor/control/EasyEditor.h"
#include "platform/core/Paths.h"
#include "platform/qt/SystemColors.h"
#include "shell/settings/EditorSettingsStore.h"
#include "text/syntax/EasyEditorParser.h"
#include "text/lines/EasyTabStops.h"

namespace {

// Says which value a box reads and writes: Source bits live in the editor's SourceOptions, Editor
// bits in its Options, and Insert in the overwrite flag that TCustomEasyEdit stores for all
// editors, shown inverted.
enum class TFlagKind { Source, Editor, Insert };

// One Editor-page box: the object name, the caption with its & mnemonic, which option word it
// belongs to, and the bit in that word. Insert rows carry 0 because their bit is never read.
struct TFlagBox {
  const char* Name;
  const char* Caption;
  TFlagKind Kind;
  std::uint32_t Bit;
};

// The Editor page's boxes, in the order they show.
const TFlagBox FlagBoxes[] = {
    {"cbAutoIndentMode", "&Auto indent mode", TFlagKind::Source, srAutoIndent},
    {"cbInsertMode", "&Insert mode", TFlagKind::Insert, 0},
    {"cbUseTabCharacter", "Use tab cha&racter", TFlagKind::Source, srUseTab},
    {"cbSmartTab", "S&mart tab", TFlagKind::Source, srSmartTab},
    {"cbOptimalFill", "&Optimal fill", TFlagKind::Source, srOptimalFill},
    {"cbBackspaceUnindents", "Backspace &unindents", TFlagKind::Source, srBackUnindents},
    {"cbCursorThroughTabs", "&Cursor through tabs", TFlagKind::Source, srCursorThroughTabs},
    {"cbGroupUndo", "&Group undo", TFlagKind::Source, srGroupUndo},
    {"cbCursorBeyondEOF", "Cursor beyond &EOF", TFlagKind::Source, srBeyondEof},
    {"cbKeepTrailingBlanks", "&Keep trailing blanks", TFlagKind::Source, srLeaveTrailSpaces},
    {"cbPersistentBlocks", "&Persistent blocks", TFlagKind::Editor, eoPersistentBlocks},
    {"cbOverwriteBlocks", "Over&write blocks", TFlagKind::Editor, eoOverwriteBlocks},
    {"cbDoubleClickLine", "&Double click line", TFlagKind::Editor, eoDblClickLine},
    {"cbFindTextAtCursor", "Find te&xt at cursor", TFlagKind::Editor, eoFindTextAtCursor},
    {"cbForceCutAndCopyEnabled", "&Force cut and copy enabled", TFlagKind::Editor, eoForceCutCopy},
    {"cbEnableSelection", "Enable Selection", TFlagKind::Editor, eoEnableSelection},
    {"cbEnableDragging", "Enable Dragging", TFlagKind::Editor, eoEnableDragging},
    {"cbEnableSearchHighlight", "Enable Search Highlight", TFlagKind::Editor, eoEnableSearchHighlight},
    {"cbCursorBeyondEol", "Cursor beyond EOL", TFlagKind::Source, srBeyondEol},
    {"cbTripleClickLine", "Triple click line", TFlagKind::Editor, eoTripleClickLine},
    {"cbUndoAfterSave", "Undo after save", TFlagKind::Source, srUndoAfterSave},
};
// FCheck is indexed the same way as FlagBoxes. BuildEditorPage lays the boxes out 11 to a column,
// so entry 13 goes to row 13 % 11 = 2 in column 13 / 11 = 1.
constexpr int FlagBoxCount = static_cast<int>(std::size(FlagBoxes));

// A short document with each kind of token, so that every scheme shows its colours.
constexpr const char16_t* PreviewSample = u"<html>\n"
                                          u"<body>\n"
                                          u"<?php\n"
                                          u"// Greets the visitor\n"
                                          u"function greet($name, $times = 3) {\n"
                                          u"  for ($i = 0; $i < $times; $i++)\n"
                                          u"    echo \"Hello, $name\\n\";\n"
                                          u"  return 'done';\n"
                                          u"}\n"
                                          u"?>\n"
                                          u"</body>\n"
                                          u"</html>\n";

QComboBox* NewCombo(QWidget* parent, const char* name, const QStringList& items, bool editable) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(editable);
  combo->addItems(items);
  return combo;
}

// Editable so that any number can be typed. The history file and its loading are set up later, in
// the constructor.
TEasyHistoryEditor* NewHistoryCombo(QWidget* parent, const char* name) {
  auto* combo = new TEasyHistoryEditor(parent);
  combo->setObjectName(name);
  combo->setEditable(true);
  return combo;
}

// The canvas draws a line solid, dotted or not at all; the dashed kinds are drawn dotted.
TPenStyle CanvasPenStyle(TEasyPenStyle style) {
  // Maps the box's style to the one the canvas draws. Only solid and inside-frame stay solid;
  // clear stays clear.
  switch (style) {
  case TEasyPenStyle::psSolid:
  case TEasyPenStyle::psInsideFrame: return TPenStyle::psSolid;
  case TEasyPenStyle::psClear: return TPenStyle::psClear;
  default: return TPenStyle::psDot;
  }
}

// Maps the canvas style back to the box. Dot and clear keep their kind and everything else shows
// as solid, so a dashed choice comes back as dotted the next time the dialog opens.
TEasyPenStyle BoxPenStyle(TPenStyle style) {
  switch (style) {
  case TPenStyle::psDot: return TEasyPenStyle::psDot;
  case TPenStyle::psClear: return TEasyPenStyle::psClear;
  default: return TEasyPenStyle::psSolid;
  }
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(name);
  return box;
}

// The "..." button beside a colour box, which opens the colour dialog.
QPushButton* NewColorButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(QStringLiteral("..."), parent);
  button->setObjectName(name);
  // The width is the advance of four dots plus a fixed 12-pixel margin, which keeps the button
  // narrow beside its colour box.
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
  return button;
}

} // namespace

// FPreviewParser is made in the initializer list because BuildColorsPage hands it to the preview.
// The pages must be built before ReadSettings, ShowStyle and the list filling below, which all use
// their widgets.
TCustomizeForm::TCustomizeForm(TCustomEasyEdit& editor, TEasyEditorParser& parser, QWidget* parent)
    : QDialog(parent), FEditor(editor), FParser(parser), FPreviewParser(std::make_unique<TEasyEditorParser>()) {
  setObjectName("CustomizeForm");
  setWindowTitle(tr("Customize"));
  auto* pages = new QTabWidget(this);
  pages->setObjectName("PageControl1");
  auto* editorPage = new QWidget(pages);
  auto* displayPage = new QWidget(pages);
  auto* colorsPage = new QWidget(pages);
  pages->addTab(editorPage, tr("Editor"));
  pages->addTab(displayPage, tr("Display"));
  pages->addTab(colorsPage, tr("Colors"));
  BuildEditorPage(editorPage);
  BuildDisplayPage(displayPage);
  BuildColorsPage(colorsPage);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("Buttons");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);

  // The four number boxes share one history file. It is loaded before ReadSettings puts the
  // editor's current values in as their text.
  const QString historyFile = QString::fromStdString(GetTempFolder() + "dialogs.ini");
  for (TEasyHistoryEditor* numbers : {cbBlockIndent, cbTabStops, cbRightMargin, cbGutterWidth}) {
    numbers->SetFileName(historyFile);
    numbers->LoadHistory();
  }
  // ReadSettings fills FStyles. The element list below is built from it, and row i stands for
  // FStyles item i, which ShowStyle, StyleChanged and StyleColorChanged rely on.
  ReadSettings();
  // Each row shows the style's description, or its name when the description is empty.
  for (int i = 0; i < FStyles.Count(); ++i)
    lsbElements->addItem(QString::fromStdU16String(FStyles.Items(i).Description().empty()
                                                       ? FStyles.Items(i).Name()
                                                       : FStyles.Items(i).Description()));
  if (FStyles.Count() > 0)
    lsbElements->setCurrentRow(0);
  // With an empty list the current row is -1 and ShowStyle returns at once, so the colour boxes
  // keep their defaults.
  ShowStyle(lsbElements->currentRow());
  // The sample follows the font boxes that ReadSettings just filled. The preview takes the scheme
  // index and FStyles.
  UpdateSample();
  UpdatePreview();
  // A first opening centres the dialog at its laid-out size.
  adjustSize();
  FPlacement = std::make_unique<TEasyDialogSettings>(FPlacementForm, "CustomizeDlg");
}

TCustomizeForm::~TCustomizeForm() = default;

void TCustomizeForm::BuildEditorPage(QWidget* page) {
  auto* group = new QGroupBox(tr("Editor Options"), page);
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < FlagBoxCount; ++i) {
    FCheck[i] = NewCheck(group, FlagBoxes[i].Name, FlagBoxes[i].Caption);
    grid->addWidget(FCheck[i], i % 11, i / 11);
  }
  // Item positions match TEasyKeyMapping values: ReadSettings sets the index from the mapping, and
  // ApplySettings casts the index back.
  cbEditorSpeedSetting = NewCombo(page, "cbEditorSpeedSetting",
                                  {"Default", "Classic", "BRIEF", "Epsilon", "Visual Studio"}, false);
  cbBlockIndent = NewHistoryCombo(page, "cbBlockIndent");
  cbTabStops = NewHistoryCombo(page, "cbTabStops");
  auto* form = new QFormLayout;
  form->addRow(tr("Editor &SpeedSetting:"), cbEditorSpeedSetting);
  form->addRow(tr("Block &indent:"), cbBlockIndent);
  form->addRow(tr("&Tab stops:"), cbTabStops);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addLayout(form);
}

void TCustomizeForm::BuildDisplayPage(QWidget* page) {
  auto* margins = new QGroupBox(tr("Margin And Gutter"), page);
  chbVisibleRightMargin = NewCheck(margins, "chbVisibleRightMargin", "&Right margin");
  chbVisibleGutter = NewCheck(margins, "chbVisibleGutter", "&Gutter");
  cbRightMargin = NewHistoryCombo(margins, "cbRightMargin");
  cbGutterWidth = NewHistoryCombo(margins, "cbGutterWidth");
  auto* marginForm = new QFormLayout(margins);
  marginForm->addRow(chbVisibleRightMargin);
  marginForm->addRow(tr("Right &margin:"), cbRightMargin);
  marginForm->addRow(chbVisibleGutter);
  marginForm->addRow(tr("Gutter &width:"), cbGutterWidth);

  auto* display = new QGroupBox(tr("Display Options"), page);
  QStringList fonts;
  // Only fixed-pitch families are offered. The box is editable, so any other name can still be
  // typed and is applied if it is not blank.
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isFixedPitch(family))
      fonts << family;
  cbEditorFont = NewCombo(display, "cbEditorFont", fonts, true);
  // Editable, so a size outside the list can be typed. UpdateSample and ApplySettings accept only
  // whole numbers.
  cbSize = NewCombo(display, "cbSize",
                    {"7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"},
                    true);
  pnAaBbYyZz = new QLabel(QStringLiteral("AaBbYyZz"), display);
  pnAaBbYyZz->setObjectName("pnAaBbYyZz");
  pnAaBbYyZz->setAlignment(Qt::AlignCenter);
  pnAaBbYyZz->setMinimumHeight(48);
  auto* displayForm = new QFormLayout(display);
  displayForm->addRow(tr("Editor &font:"), cbEditorFont);
  displayForm->addRow(tr("&Size:"), cbSize);
  displayForm->addRow(tr("Sample:"), pnAaBbYyZz);
  // Each edit of either box redraws the sample at once.
  connect(cbEditorFont, &QComboBox::currentTextChanged, this, [this] { UpdateSample(); });
  connect(cbSize, &QComboBox::currentTextChanged, this, [this] { UpdateSample(); });

  auto* lineNumbers = new QGroupBox(tr("Line numbers"), page);
  cbPaintOnGutter = NewCheck(lineNumbers, "cbPaintOnGutter", "Paint On Gutter");
  cbPaintBeyondEof = NewCheck(lineNumbers, "cbPaintBeyondEof", "Paint Beyond Eof");
  auto* lineLayout = new QVBoxLayout(lineNumbers);
  lineLayout->addWidget(cbPaintOnGutter);
  lineLayout->addWidget(cbPaintBeyondEof);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(margins);
  layout->addWidget(display);
  layout->addWidget(lineNumbers);
}

void TCustomizeForm::BuildColorsPage(QWidget* page) {
  auto* group = new QGroupBox(tr("Colors Options"), page);
  // Item positions match TEasyColorMapping values, from cmDefault through cmVisualStudioNET, which
  // SchemeChanged checks.
  cbColorSpeedSetting =
      NewCombo(group, "cbColorSpeedSetting",
               {"Default", "Classic", "Ocean", "Twillight", "Visual Studio", "Visual Studio.Net"}, false);
  lsbElements = new QListWidget(group);
  lsbElements->setObjectName("lsbElements");
  EasycbForegroundColor = new TEasyColorBox(group);
  EasycbForegroundColor->setObjectName("EasycbForegroundColor");
  EasycbBackgroundColor = new TEasyColorBox(group);
  EasycbBackgroundColor->setObjectName("EasycbBackgroundColor");
  auto* foreColorButton = NewColorButton(group, "ForeColorBtn");
  auto* backColorButton = NewColorButton(group, "BackColorBtn");
  chbBold = NewCheck(group, "chbBold", "&Bold");
  chbItalic = NewCheck(group, "chbItalic", "&Italic");
  chbUnderline = NewCheck(group, "chbUnderline", "&Underline");
  auto* grid = new QGridLayout(group);
  grid->addWidget(cbColorSpeedSetting, 0, 0, 1, 2);
  grid->addWidget(lsbElements, 1, 0, 6, 1);
  const auto colorRow = [](TEasyColorBox* box, QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(button);
    return row;
  };
  grid->addWidget(new QLabel(tr("Foreground:"), group), 1, 1);
  grid->addLayout(colorRow(EasycbForegroundColor, foreColorButton), 2, 1);
  grid->addWidget(new QLabel(tr("Background:"), group), 3, 1);
  grid->addLayout(colorRow(EasycbBackgroundColor, backColorButton), 4, 1);
  auto* attributes = new QHBoxLayout;
  attributes->addWidget(new QLabel(tr("Attributes:"), group));
  attributes->addWidget(chbBold);
  attributes->addWidget(chbItalic);
  attributes->addWidget(chbUnderline);
  grid->addLayout(attributes, 5, 1);

  // The preview has a parser of its own, given the live parser's rules. Edits made in the dialog
  // colour only the preview until ApplySettings hands FStyles to FParser.
  FPreviewParser->SetRules(FParser.Rules());
  FPreview = new TEasyEditWidget(nullptr, page);
  FPreview->setObjectName("Preview");
  FPreview->Editor().SetParser(FPreviewParser.get());
  // The sample is fixed and read-only; UpdatePreview only changes how it is coloured and which
  // font it uses.
  FPreview->Editor().Lines().SetTextStr(PreviewSample);
  FPreview->Editor().SetReadOnly(true);
  FPreview->setMinimumHeight(120);

  auto* currentLine = new QGroupBox(tr("Current Line Highlighting"), page);
  currentLine->setObjectName("gbCurrentLine");
  LineStyleBrush = new TEasyBrushStyleBox(currentLine);
  LineStyleBrush->setObjectName("LineStyleBrush");
  LineColorBrush = new TEasyColorBox(currentLine);
  LineColorBrush->setObjectName("LineColorBrush");
  LineColorPen = new TEasyColorBox(currentLine);
  LineColorPen->setObjectName("LineColorPen");
  LineStylePen = new TEasyPenStyleBox(currentLine);
  LineStylePen->setObjectName("LineStylePen");
  auto* brushColorButton = NewColorButton(currentLine, "LineColorBrushBtn");
  auto* penColorButton = NewColorButton(currentLine, "LineColorPenBtn");
  // Each label is the buddy of its box, so the label's mnemonic moves focus to that box.
  const auto labelled = [currentLine](const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, currentLine);
    label->setBuddy(buddy);
    return label;
  };
  auto* lineGrid = new QGridLayout(currentLine);
  lineGrid->addWidget(labelled(tr("Brush St&yle:"), LineStyleBrush), 0, 0);
  lineGrid->addWidget(LineStyleBrush, 0, 1, 1, 2);
  lineGrid->addWidget(labelled(tr("Brus&h Color:"), LineColorBrush), 1, 0);
  lineGrid->addWidget(LineColorBrush, 1, 1);
  lineGrid->addWidget(brushColorButton, 1, 2);
  lineGrid->addWidget(labelled(tr("Pe&n Color:"), LineColorPen), 0, 3);
  lineGrid->addWidget(LineColorPen, 0, 4);
  lineGrid->addWidget(penColorButton, 0, 5);
  lineGrid->addWidget(labelled(tr("Pen Sty&le:"), LineStylePen), 1, 3);
  lineGrid->addWidget(LineStylePen, 1, 4, 1, 2);
  // No OnChange is set on the line-highlighting boxes here, so a pick only changes their
  // selection, which ApplySettings reads.
  connect(brushColorButton, &QPushButton::clicked, this, [this] { ChooseColor(*LineColorBrush); });
  connect(penColorButton, &QPushButton::clicked, this, [this] { ChooseColor(*LineColorPen); });

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addWidget(currentLine);
  layout->addWidget(FPreview, 1);

  // Moving to another element loads its colours and attributes into the boxes through ShowStyle.
  connect(lsbElements, &QListWidget::currentRowChanged, this, [this](int row) { ShowStyle(row); });
  // This uses activated, which fires only when the user picks, so the setCurrentIndex in
  // ReadSettings does not reload a scheme over the styles read from the parser.
  connect(cbColorSpeedSetting, &QComboBox::activated, this, [this](int index) { SchemeChanged(index); });
  EasycbForegroundColor->OnChange = [this] { StyleColorChanged(true); };
  EasycbBackgroundColor->OnChange = [this] { StyleColorChanged(false); };
  connect(foreColorButton, &QPushButton::clicked, this, [this] { ChooseColor(*EasycbForegroundColor); });
  connect(backColorButton, &QPushButton::clicked, this, [this] { ChooseColor(*EasycbBackgroundColor); });
  // toggled also fires while ShowStyle sets the boxes; StyleChanged ignores those calls through
  // FShowing.
  for (QCheckBox* box : {chbBold, chbItalic, chbUnderline})
    connect(box, &QCheckBox::toggled, this, [this] { StyleChanged(); });
}

// Copies the editor's and parser's state into the widgets. FStyles gets its own copy of the
// parser's styles, which the Colors page edits until OK.
void TCustomizeForm::ReadSettings() {
  const TEasySourceOptions source = FEditor.SourceOptions();
  const TEasyEditorOptions options = FEditor.Options();
  for (int i = 0; i < FlagBoxCount; ++i) {
    const TFlagBox& flag = FlagBoxes[i];
    switch (flag.Kind) {
    case TFlagKind::Source: FCheck[i]->setChecked((source & flag.Bit) != 0); break;
    case TFlagKind::Editor: FCheck[i]->setChecked((options & flag.Bit) != 0); break;
    // The Insert box is checked when overwrite mode is off.
    case TFlagKind::Insert: FCheck[i]->setChecked(!TCustomEasyEdit::OverwriteFlag()); break;
    }
  }
  // A mapping past kmVisualStudio has no item among the five, so it shows as Default. Pressing OK
  // then applies Default.
  cbEditorSpeedSetting->setCurrentIndex(FEditor.KeyMapping() <= kmVisualStudio ? FEditor.KeyMapping() : 0);
  cbBlockIndent->setCurrentText(QString::number(FEditor.BlockIndent()));
  cbTabStops->setCurrentText(QString::fromStdString(FEditor.EditSource().GetTabStops()));
  cbEditorFont->setCurrentText(FEditor.Font().Name);
  // The font is stored in pixels but shown in points; ApplySettings converts back with
  // PointsToPixels.
  cbSize->setCurrentText(QString::number(PixelsToPoints(FEditor.Font().PixelSize)));
  chbVisibleRightMargin->setChecked((options & eoPaintMargin) != 0);
  chbVisibleGutter->setChecked((options & eoPaintGutter) != 0);
  cbRightMargin->setCurrentText(QString::number(FEditor.Margin().Position()));
  cbGutterWidth->setCurrentText(QString::number(FEditor.Gutter().Width()));
  const TEasyLineNumbersOptions lineNumbers = FEditor.LineNumbers().Options();
  cbPaintOnGutter->setChecked((lineNumbers & LineNumbersOptionBit(lnPaintOnGutter)) != 0);
  cbPaintBeyondEof->setChecked((lineNumbers & LineNumbersOptionBit(lnPaintBeyondEof)) != 0);
  cbColorSpeedSetting->setCurrentIndex(FParser.ColorMapping());
  FStyles.Assign(FParser.Styles());
  const TEasyLineDivider& divider = FEditor.LineDivider();
  LineColorBrush->SetSelectedColor(divider.Brush().Color());
  LineStyleBrush->SetBrushStyle(divider.Brush().Style());
  LineColorPen->SetSelectedColor(divider.Pen().Color());
  // The stored pen style goes through BoxPenStyle, so any dashed style is shown as dotted.
  LineStylePen->SetPenStyle(BoxPenStyle(divider.Pen().Style()));
}

// Runs only after the dialog is accepted and writes every page back to the editor and parser.
void TCustomizeForm::ApplySettings() {
  // OK takes the numbers as entered, as leaving their boxes would.
  for (TEasyHistoryEditor* numbers : {cbBlockIndent, cbTabStops, cbRightMargin, cbGutterWidth})
    numbers->AddToHistory();
  // Every number is checked before anything changes, so that OK applies all or nothing.
  const int blockIndent = StrictToInt(cbBlockIndent->currentText().trimmed().toStdString()).value_or(2);
  // A box that is not a whole number falls back to a fixed value rather than failing: "abc" in the
  // block indent gives 2, in the right margin 80, in the gutter width 32.
  const int margin = StrictToInt(cbRightMargin->currentText().trimmed().toStdString()).value_or(80);
  const int gutter = StrictToInt(cbGutterWidth->currentText().trimmed().toStdString()).value_or(32);
  const int currentSize = PixelsToPoints(FEditor.Font().PixelSize);
  // A bad size keeps the current point size, and anything under 1 is raised: "0" becomes 1, while
  // "x" keeps, say, 10.
  const int size = std::max(1, StrictToInt(cbSize->currentText().trimmed().toStdString()).value_or(currentSize));
  std::string tabStops = cbTabStops->currentText().trimmed().toStdString();
  // The tab stops are tested by parsing them into a scratch list. Any exception keeps the editor's
  // current tab stops instead of the typed text.
  try {
    TTabStopList check;
    check.SetText(tabStops);
  } catch (const std::exception&) {
    tabStops = FEditor.EditSource().GetTabStops();
  }

  // Starting from the current words keeps every bit that no box on these pages covers.
  TEasySourceOptions source = FEditor.SourceOptions();
  TEasyEditorOptions options = FEditor.Options();
  for (int i = 0; i < FlagBoxCount; ++i) {
    const TFlagBox& flag = FlagBoxes[i];
    const bool on = FCheck[i]->isChecked();
    switch (flag.Kind) {
    case TFlagKind::Source: source = on ? source | flag.Bit : source & ~flag.Bit; break;
    case TFlagKind::Editor: options = on ? options | flag.Bit : options & ~flag.Bit; break;
    // Stored inverted and shared by all editors, not only FEditor.
    case TFlagKind::Insert: TCustomEasyEdit::StoreOverwriteFlag(!on); break;
    }
  }
  // The Display page's two boxes are bits in the same Options word, applied after the Editor
  // page's boxes.
  options = chbVisibleRightMargin->isChecked() ? options | eoPaintMargin : options & ~eoPaintMargin;
  options = chbVisibleGutter->isChecked() ? options | eoPaintGutter : options & ~eoPaintGutter;
  FEditor.SetSourceOptions(source);
  FEditor.SetOptions(options);

  // The scheme reloads its colours first; the dialog's own edits then win.
  FParser.SetColorMapping(static_cast<TEasyColorMapping>(std::max(cbColorSpeedSetting->currentIndex(), 0)));
  FParser.SetStyles(FStyles);

  // Applied only after passing the check above, so this call gets either the typed text or the
  // editor's own.
  FEditor.EditSource().SetTabStops(tabStops);
  FEditor.SetKeyMapping(static_cast<TEasyKeyMapping>(std::max(cbEditorSpeedSetting->currentIndex(), 0)));
  FEditor.SetBlockIndent(blockIndent);
  FontDescription font = FEditor.Font();
  if (!cbEditorFont->currentText().trimmed().isEmpty())
    font.Name = cbEditorFont->currentText().trimmed();
  // A size of 12 points is turned back into the pixel size that the editor's font stores.
  font.PixelSize = PointsToPixels(size);
  FEditor.SetFont(font);
  FEditor.Margin().SetPosition(margin);
  FEditor.Gutter().SetWidth(gutter);
  // Built from zero, so after OK only these two line-number bits can be set.
  TEasyLineNumbersOptions lineNumbers = 0;
  if (cbPaintOnGutter->isChecked())
    lineNumbers |= LineNumbersOptionBit(lnPaintOnGutter);
  if (cbPaintBeyondEof->isChecked())
    lineNumbers |= LineNumbersOptionBit(lnPaintBeyondEof);
  FEditor.LineNumbers().SetOptions(lineNumbers);
  TEasyLineDivider& divider = FEditor.LineDivider();
  // No selection leaves a colour as it was.
  if (LineColorBrush->SelectedColor() != -1)
    divider.Brush().SetColor(LineColorBrush->SelectedColor());
  // Styles have no empty choice, so both are always written, unlike the colours above.
  divider.Brush().SetStyle(LineStyleBrush->BrushStyle());
  if (LineColorPen->SelectedColor() != -1)
    divider.Pen().SetColor(LineColorPen->SelectedColor());
  // The canvas knows only solid, dotted and clear, so CanvasPenStyle narrows the box's choice
  // first.
  divider.Pen().SetStyle(CanvasPenStyle(LineStylePen->PenStyle()));
}

// Loads one element into the colour and attribute boxes. An index outside FStyles, such as -1 for
// an empty list, changes nothing.
void TCustomizeForm::ShowStyle(int index) {
  if (index < 0 || index >= FStyles.Count())
    return;
  const TEasyParserStyle& style = FStyles.Items(index);
  // While FShowing is set, the boxes' change handlers return early, so loading an element never
  // writes its values back into FStyles.
  FShowing = true;
  EasycbForegroundColor->SetSelectedColor(style.FontColor());
  EasycbBackgroundColor->SetSelectedColor(style.Color());
  chbBold->setChecked((style.FontStyle() & fsBold) != 0);
  chbItalic->setChecked((style.FontStyle() & fsItalic) != 0);
  chbUnderline->setChecked((style.FontStyle() & fsUnderline) != 0);
  FShowing = false;
}

// Writes the three attribute boxes into the selected element. Any other font-style bits it has are
// kept.
void TCustomizeForm::StyleChanged() {
  const int index = lsbElements->currentRow();
  if (FShowing || index < 0 || index >= FStyles.Count())
    return;
  TEasyParserStyle& style = FStyles.Items(index);
  TFontStyles fontStyle = style.FontStyle() & ~(fsBold | fsItalic | fsUnderline);
  if (chbBold->isChecked())
    fontStyle |= fsBold;
  if (chbItalic->isChecked())
    fontStyle |= fsItalic;
  if (chbUnderline->isChecked())
    fontStyle |= fsUnderline;
  style.SetFontStyle(fontStyle);
  UpdatePreview();
}

// An index outside the scheme range uses cmDefault. Only the first min(FStyles.Count(),
// ColorSchemeSize) styles are overwritten; any later ones keep their values.
void TCustomizeForm::SchemeChanged(int index) {
  const auto mapping = index >= cmDefault && index <= cmVisualStudioNET ? static_cast<TEasyColorMapping>(index)
                                                                         : cmDefault;
  const auto scheme = ColorScheme(mapping);
  for (int i = 0; i < FStyles.Count() && i < ColorSchemeSize; ++i) {
    TEasyParserStyle& style = FStyles.Items(i);
    style.SetFontStyle(scheme[i].FontStyle);
    style.SetFontColor(scheme[i].FontColor);
    style.SetColor(scheme[i].BackColor);
  }
  // Refreshes the boxes so that they show the scheme's values for the selected element.
  ShowStyle(lsbElements->currentRow());
  UpdatePreview();
}

// A system colour stays one, so that the element follows the theme again once it is picked back.
void TCustomizeForm::StyleColorChanged(bool foreground) {
  const int index = lsbElements->currentRow();
  if (FShowing || index < 0 || index >= FStyles.Count())
    return;
  const TColor color = (foreground ? EasycbForegroundColor : EasycbBackgroundColor)->SelectedColor();
  if (color == -1)
    return;
  TEasyParserStyle& style = FStyles.Items(index);
  if (foreground)
    style.SetFontColor(color);
  else
    style.SetColor(color);
  UpdatePreview();
}

// The dialog starts at the box's colour; a named colour is selected in the box, any other becomes its custom
// colour. Either way the box's change handling follows, as after a pick from its list.
void TCustomizeForm::ChooseColor(TEasyColorBox& box) {
  // A cancelled colour dialog returns an invalid colour, and then nothing changes.
  const QColor chosen = QColorDialog::getColor(ColorToQColor(box.SelectedColor()), this);
  if (!chosen.isValid())
    return;
  box.SetSelectedColor(RGBToColor(chosen.red(), chosen.green(), chosen.blue()));
  // For the two element boxes this calls StyleColorChanged. The line-highlighting boxes have no
  // handler here, so only their selection changes.
  if (box.OnChange)
    box.OnChange();
}

// Shows the chosen family and size in the sample label. Sizes are capped at 200 points: "500"
// shows at 200, and "0" or "1" followed by typing leaves the size unchanged until a valid value is
// entered.
void TCustomizeForm::UpdateSample() {
  // Text that is not a size yet, while the user types, leaves the sample as it is.
  QFont font = pnAaBbYyZz->font();
  font.setFamily(cbEditorFont->currentText());
  if (const auto size = StrictToInt(cbSize->currentText().trimmed().toStdString()); size && *size >= 1)
    font.setPointSize(std::min(*size, 200));
  pnAaBbYyZz->setFont(font);
}

// Gives the preview's parser the selected scheme and the edited styles. The preview uses the
// editor's current font, not the one chosen on the Display page, then repaints.
void TCustomizeForm::UpdatePreview() {
  FPreviewParser->SetColorMapping(
      static_cast<TEasyColorMapping>(std::max(cbColorSpeedSetting->currentIndex(), 0)));
  FPreviewParser->SetStyles(FStyles);
  FPreview->Editor().SetFont(FEditor.Font());
  FPreview->viewport()->update();
}

// Cancel or closing leaves the editor and parser untouched. On OK the settings are applied while
// the form still exists, and the function returns true.
bool ShowCustomizeDialog(TCustomEasyEdit& editor, TEasyEditorParser& parser, QWidget* parent) {
  TCustomizeForm form(editor, parser, parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  form.ApplySettings();
  return true;
}
