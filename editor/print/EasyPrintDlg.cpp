// The print settings dialog.
#include "editor/print/EasyPrintDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/control/EasyEditor.h"

namespace {

// Used both as the label's minimum width and as the width the file name is elided to, so an elided
// name fits the label.
constexpr int FileNameWidth = 320;

} // namespace

// Only turns things on or fills them in: an editor without word wrap leaves prWrapLines as it was,
// an empty file name keeps the old header, and a zero gutter indent keeps the old indent.
void PreparePrintSettings(TCustomEasyEdit& editor, TEasyPrintSettings& settings) {
  if (editor.WordWrap())
    settings.SetOption(prWrapLines, true);
  const std::string& fileName = editor.EditSource().FileName();
  if (!fileName.empty())
    settings.SetHeader(Utf8ToWide(fileName));
  if (editor.Gutter().Indent() != 0)
    settings.SetIndent(editor.Gutter().Indent());
}

// Surrounding spaces are ignored, so " 12 " gives 12; "abc" or an empty field gives 0, and a
// signed number such as "-5" is taken as it is.
int ParsePrintIndent(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

TFrmPrintDlg::TFrmPrintDlg(TCustomEasyEdit& editor, TEasyPrintSettings& settings, QPrinter& printer,
                           QWidget* parent)
    : QDialog(parent), FEditor(editor), FSettings(settings), FPrinter(printer) {
  setObjectName("FrmPrintDlg");
  setWindowTitle("Print settings");
  auto* layout = new QVBoxLayout(this);
  FFileName = new QLabel(this);
  FFileName->setObjectName("lblFileName");
  FFileName->setMinimumWidth(FileNameWidth);
  layout->addWidget(FFileName);
  FPrintSel = AddCheck("chkPrintSel", "&Print selected block");
  layout->addWidget(FPrintSel);
  auto* grid = new QGridLayout;
  // Parallel to options below: entry i of names captions the box for options[i], so both arrays
  // must keep the same order and length.
  const std::pair<const char*, const char*> names[] = {
      {"chkHeader", "Header"},           {"chkLineNum", "&Line numbers"}, {"chkSyntaxPrint", "&Syntax print"},
      {"chkWordWrap", "&Word wrap "},    {"chkColorPrint", "&Color print"},
      {"chkProgress", "Show print &progress"}, {"chkPageNum", "Page numbers"}};
  const TEasyPrintOption options[] = {prPrintHeader, prLineNumbers,     prPrintSyntax, prWrapLines,
                                      prPrintColor,  prDisplayProgress, prPageNumbers};
  // Two boxes per grid row, row i / 2 and column i % 2: the seven options fill four rows, the last
  // one alone in the left column.
  for (std::size_t i = 0; i < std::size(options); ++i) {
    QCheckBox* box = AddCheck(names[i].first, names[i].second);
    FOptionChecks.push_back({box, options[i]});
    grid->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
  }
  layout->addLayout(grid);
  auto* indentRow = new QHBoxLayout;
  FLeftIndent = new QLineEdit(this);
  FLeftIndent->setObjectName("edLeftIndent");
  auto* indentLabel = new QLabel("Left &indent:", this);
  indentLabel->setBuddy(FLeftIndent);
  indentRow->addWidget(indentLabel);
  indentRow->addWidget(FLeftIndent);
  layout->addLayout(indentRow);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* setup = buttons->addButton("Se&tup...", QDialogButtonBox::ActionRole);
  setup->setObjectName("SetupBut");
  QPushButton* ok = buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
  ok->setObjectName("OkBut");
  ok->setDefault(true);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("CancelBut");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The page setup works on the printer passed in, not on the print settings.
  connect(setup, &QPushButton::clicked, this, [this] {
    QPageSetupDialog pageSetup(&FPrinter, this);
    pageSetup.exec();
  });
  // Loaded before adjustSize so that the size is computed with the file name and values in place.
  LoadSettings();
  // A first opening centres the dialog at its laid-out size.
  adjustSize();
  FPlacement = std::make_unique<TEasyDialogSettings>(FPlacementForm, "PrintDlg");
}

TFrmPrintDlg::~TFrmPrintDlg() = default;

QCheckBox* TFrmPrintDlg::AddCheck(const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, this);
  box->setObjectName(name);
  return box;
}

// The selection box is enabled and checked only when the editor has a selection, so a stored scope
// is not read back here; StoreSettings derives the scope from this box.
void TFrmPrintDlg::LoadSettings() {
  const QString name = QString::fromStdString(FEditor.EditSource().FileName());
  // An elided name keeps its start and end, for example the drive and the file name of a long
  // path.
  FFileName->setText("FileName: " + FFileName->fontMetrics().elidedText(name, Qt::ElideMiddle, FileNameWidth));
  const bool selection = FEditor.View().HasSelection();
  FPrintSel->setEnabled(selection);
  FPrintSel->setChecked(selection);
  for (const TOptionCheck& check : FOptionChecks)
    check.Box->setChecked(FSettings.HasOption(check.Option));
  FLeftIndent->setText(QString::number(FSettings.Indent()));
}

// Every option box is written back, cleared ones included, so options the dialog shows end up
// exactly as on screen; an indent that is not a number becomes 0.
void TFrmPrintDlg::StoreSettings() {
  FSettings.SetScope(FPrintSel->isChecked() ? psSelectedText : psGlobal);
  for (const TOptionCheck& check : FOptionChecks)
    FSettings.SetOption(check.Option, check.Box->isChecked());
  FSettings.SetIndent(ParsePrintIndent(FLeftIndent->text()));
}

// The settings are written before the dialog closes, so a caller reading them after exec returns
// sees the new values; Cancel goes through reject and leaves them untouched.
void TFrmPrintDlg::accept() {
  StoreSettings();
  QDialog::accept();
}
