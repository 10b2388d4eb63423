// The "Code Templates" dialog and the records it edits.
#include "shell/templates/CodeTemplateForm.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/core/LangStrings.h"
#include "platform/qt/Seams.h"
#include "shell/startup/ProgramStart.h"

namespace {

// What may be typed into the edits; longer values read from the file are kept whole.
constexpr int NameMaxLength = 20;
// Values read from the file may be longer than these limits; SampleCodeDataAfterScroll raises an
// edit's limit to fit such a value.
constexpr int DescriptionMaxLength = 50;

// Looks up the text under the identifier and falls back to the given default.
QString LangText(const char* identifier, const char* defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

} // namespace

// Makes one record per template, in the same order, with the code lines joined by "\n": lines
// {"a", "b"} give "a\nb". No lines and a single empty line both give an empty Code.
std::vector<TCodeTemplateRecord> RecordsFromTemplates(const TEasyCodeTemplates& templates) {
  std::vector<TCodeTemplateRecord> records;
  for (int i = 0; i < templates.Count(); ++i) {
    const TEasyCodeTemplate& item = templates.Items(i);
    QStringList code;
    for (const WideString& line : item.Code())
      code << QString::fromStdU16String(line);
    records.push_back({QString::fromStdU16String(item.Name()), QString::fromStdU16String(item.Desc()),
                       code.join('\n')});
  }
  return records;
}

TEasyCodeTemplates TemplatesFromRecords(const std::vector<TCodeTemplateRecord>& records) {
  TEasyCodeTemplates templates;
  for (const TCodeTemplateRecord& record : records) {
    // Records with an empty name or empty code are dropped. A record added with the default name
    // and no code is not handed back.
    if (record.Name.isEmpty() || record.Code.isEmpty())
      continue;
    TEasyCodeTemplate& item = templates.Add();
    item.SetName(record.Name.toStdU16String());
    item.SetDesc(record.Description.toStdU16String());
    std::vector<WideString> code;
    // CR LF becomes LF before splitting, and a bare CR stays inside its line. Empty parts are
    // kept, so "a\nb\n" gives {"a", "b", ""}.
    for (const QString& line : QString(record.Code).replace("\r\n", "\n").split('\n'))
      code.push_back(line.toStdU16String());
    item.SetCode(std::move(code));
  }
  return templates;
}

// --- The model

int TCodeTemplatesModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: only the invalid root index has rows, and no row has children.
  return parent.isValid() ? 0 : static_cast<int>(FRecords.size());
}

int TCodeTemplatesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 1;
}

// Only the display and edit roles answer, both with the name. Any other role gets an empty
// QVariant.
QVariant TCodeTemplatesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  return Record(index.row()).Name;
}

QVariant TCodeTemplatesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0)
    return QStringLiteral("Name");
  return QAbstractTableModel::headerData(section, orientation, role);
}

void TCodeTemplatesModel::SetRecords(std::vector<TCodeTemplateRecord> records) {
  beginResetModel();
  FRecords = std::move(records);
  endResetModel();
}

void TCodeTemplatesModel::SetRecord(int row, const TCodeTemplateRecord& record) {
  // at() throws std::out_of_range for a row outside the list.
  TCodeTemplateRecord& stored = FRecords.at(static_cast<std::size_t>(row));
  const bool nameChanged = stored.Name != record.Name;
  stored = record;
  // The grid shows only the name, so a change to the description or the code needs no repaint
  // signal.
  if (nameChanged)
    emit dataChanged(index(row, 0), index(row, 0));
}

void TCodeTemplatesModel::InsertRecord(int row, const TCodeTemplateRecord& record) {
  // An out-of-range row is pulled into range: -1 inserts at the top, and 7 with 3 rows appends at
  // row 3.
  row = std::clamp(row, 0, rowCount());
  beginInsertRows({}, row, row);
  FRecords.insert(FRecords.begin() + row, record);
  endInsertRows();
}

void TCodeTemplatesModel::RemoveRecord(int row) {
  // A row that does not exist is ignored without a signal.
  if (row < 0 || row >= rowCount())
    return;
  beginRemoveRows({}, row, row);
  FRecords.erase(FRecords.begin() + row);
  endRemoveRows();
}

bool TCodeTemplatesModel::MoveRecord(int row, int step) {
  // Example: row 2 down gives target 3 and destination 4, while row 2 up gives target 1 and
  // destination 1. The swap matches a one-place move only when step is -1 or +1, as the callers
  // pass.
  const int target = row + step;
  if (row < 0 || row >= rowCount() || target < 0 || target >= rowCount() || step == 0)
    return false;
  // Qt names the destination as the row the moved one goes before.
  beginMoveRows({}, row, row, {}, step > 0 ? target + 1 : target);
  std::swap(FRecords[static_cast<std::size_t>(row)], FRecords[static_cast<std::size_t>(target)]);
  endMoveRows();
  return true;
}

// --- The dialog

TCodeTemplateForm::TCodeTemplateForm(const TEasyCodeTemplates& templates, QWidget* parent) : QDialog(parent) {
  setObjectName("CodeTemplateForm");
  setWindowTitle("Code Templates");
  auto* layout = new QVBoxLayout(this);

  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName("ToolBar");
  // The handler is connected to the action, and the action is returned so that Delete, Up and Down
  // can be enabled and disabled later.
  const auto command = [&](const char* name, const QString& caption, auto handler) {
    QAction* action = toolbar->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  command("TBAdd", "Add", [this] { TBAddClick(); });
  command("TBInsert", "Insert", [this] { TBInsertClick(); });
  FTBDelete = command("TBDelete", "Delete", [this] { TBDeleteClick(); });
  FTBUp = command("TBUp", "Move Record Up", [this] { TBUpClick(); });
  FTBDown = command("TBDown", "Move Record Down", [this] { TBDownClick(); });
  layout->addWidget(toolbar);

  auto* body = new QHBoxLayout;
  FGrid = new QTableView(this);
  FGrid->setObjectName("DBGrid");
  FGrid->setModel(&FModel);
  FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // The grid never edits names itself; a name changes only through NameEdit and PostEdits.
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->verticalHeader()->hide();
  FGrid->setColumnWidth(0, 125);
  FGrid->horizontalHeader()->setStretchLastSection(true);
  FGrid->setMaximumWidth(160);
  body->addWidget(FGrid);

  auto* fields = new QFormLayout;
  FNameEdit = new QLineEdit(this);
  FNameEdit->setObjectName("NameEdit");
  FDescriptionEdit = new QLineEdit(this);
  FDescriptionEdit->setObjectName("DescriptionEdit");
  FCodeMemo = new QPlainTextEdit(this);
  FCodeMemo->setObjectName("CodeMemo");
  // Tab inserts a tab character into the code instead of moving the focus.
  FCodeMemo->setTabChangesFocus(false);
  FCodeMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  FCodeMemo->setFont(QFont("Courier New", 10));
  fields->addRow("Name:", FNameEdit);
  fields->addRow("Description:", FDescriptionEdit);
  fields->addRow("Code:", FCodeMemo);
  body->addLayout(fields, 1);
  layout->addLayout(body, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("BtnOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("BtnCancel");
  // Enter in the edits must not close the dialog.
  buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
  buttons->button(QDialogButtonBox::Ok)->setDefault(false);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { BtnOKClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Each change in any edit writes all three edits into the current record.
  connect(FNameEdit, &QLineEdit::textChanged, this, [this] { PostEdits(); });
  connect(FDescriptionEdit, &QLineEdit::textChanged, this, [this] { PostEdits(); });
  // SampleCodeDataAfterScroll blocks only the two line edits, so FShowing keeps the memo's change,
  // made while a record is being shown, from being posted back.
  connect(FCodeMemo, &QPlainTextEdit::textChanged, this, [this] {
    if (!FShowing)
      PostEdits();
  });
  connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { SampleCodeDataAfterScroll(); });
  // A move leaves the shown record unchanged, so only Up and Down need updating.
  connect(&FModel, &QAbstractItemModel::rowsMoved, this, [this] { UpdateMoveButtons(); });
  connect(&FModel, &QAbstractItemModel::rowsRemoved, this, [this] { SampleCodeDataAfterScroll(); });

  // The reset leaves no current row, so the current row is chosen again below.
  FModel.SetRecords(RecordsFromTemplates(templates));
  resize(600, 400);
  SetCurrentRow(FModel.rowCount() > 0 ? 0 : -1);
  // With no records there is no row change to signal, so this call is what disables the edits and
  // Delete.
  SampleCodeDataAfterScroll();
}

int TCodeTemplateForm::CurrentRow() const {
  // This is the current index, not the selection. It is the row the edits show and write to.
  const QModelIndex current = FGrid->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TCodeTemplateForm::SetCurrentRow(int row) {
  if (row < 0 || row >= FModel.rowCount()) {
    FGrid->selectionModel()->clearCurrentIndex();
    return;
  }
  // ClearAndSelect also selects the row, so the single selection follows the current row.
  FGrid->selectionModel()->setCurrentIndex(FModel.index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void TCodeTemplateForm::SampleCodeDataAfterScroll() {
  const int row = CurrentRow();
  const bool has = row >= 0;
  // Without a current row an empty record is shown, which clears the edits.
  TCodeTemplateRecord record = has ? FModel.Record(row) : TCodeTemplateRecord{};
  FShowing = true;
  {
    const QSignalBlocker name(FNameEdit);
    const QSignalBlocker description(FDescriptionEdit);
    // QLineEdit::setText cuts text to the maximum length, so a longer loaded value raises the
    // limit. A 27-character name gets a limit of 27, and the next record shown gets 20 again.
    FNameEdit->setMaxLength(std::max<int>(NameMaxLength, static_cast<int>(record.Name.size())));
    FDescriptionEdit->setMaxLength(std::max<int>(DescriptionMaxLength, static_cast<int>(record.Description.size())));
    FNameEdit->setText(record.Name);
    FDescriptionEdit->setText(record.Description);
    FCodeMemo->setPlainText(record.Code);
  }
  FShowing = false;
  for (QWidget* field : std::initializer_list<QWidget*>{FNameEdit, FDescriptionEdit, FCodeMemo})
    field->setEnabled(has);
  FTBDelete->setEnabled(has);
  UpdateMoveButtons();
}

void TCodeTemplateForm::UpdateMoveButtons() {
  const int row = CurrentRow();
  FTBUp->setEnabled(row > 0);
  // Example with 3 rows: row 0 disables Up, and row 2 disables Down because 2 < 2 is false.
  FTBDown->setEnabled(row >= 0 && row < FModel.rowCount() - 1);
}

void TCodeTemplateForm::PostEdits() {
  const int row = CurrentRow();
  if (row < 0)
    return;
  // All three fields are stored together. The model signals only when the name differs.
  FModel.SetRecord(row, {FNameEdit->text(), FDescriptionEdit->text(), FCodeMemo->toPlainText()});
}

void TCodeTemplateForm::AddRecord(int row) {
  // The new record has the default name and no code, so TemplatesFromRecords drops it unless code
  // is typed.
  FModel.InsertRecord(row, {LangText("const_NewCodeTemplate", "New Code Template"), {}, {}});
  // The clamp selects the inserted row: Add with 3 rows inserts at 3, and clamp(3, 0, 3) is 3.
  // Selecting the name lets typing replace the default.
  SetCurrentRow(std::clamp(row, 0, FModel.rowCount() - 1));
  FNameEdit->setFocus();
  FNameEdit->selectAll();
}

void TCodeTemplateForm::TBAddClick() {
  AddRecord(FModel.rowCount());
}

void TCodeTemplateForm::TBInsertClick() {
  // Inserts before the current record, or at the top when there is none.
  AddRecord(std::max(CurrentRow(), 0));
}

void TCodeTemplateForm::TBDeleteClick() {
  const int row = CurrentRow();
  if (row < 0)
    return;
  if (ShowMessageBox(this, LangText("const_DelCodeTemplate", "Do you want delete this Code Template?"),
                     QString::fromUtf8(AppTitle), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  FModel.RemoveRecord(row);
  // The same row number now holds the next record. Deleting the last of 3 gives min(2, 1) = 1, and
  // deleting the only record gives -1, which clears the current row.
  SetCurrentRow(std::min(row, FModel.rowCount() - 1));
  // Refills the edits and buttons for the row chosen above, whether or not choosing it signalled a
  // row change.
  SampleCodeDataAfterScroll();
}

void TCodeTemplateForm::TBUpClick() {
  const int row = CurrentRow();
  // MoveRecord refuses at either end, so the current row changes only when the record really
  // moved, and then follows it.
  if (FModel.MoveRecord(row, -1))
    SetCurrentRow(row - 1);
}

void TCodeTemplateForm::TBDownClick() {
  const int row = CurrentRow();
  if (FModel.MoveRecord(row, 1))
    SetCurrentRow(row + 1);
}

void TCodeTemplateForm::BtnOKClick() {
  // Posts the edits first, so the records hold exactly what the edits show.
  PostEdits();
  // Without OnAccept the dialog closes at once.
  if (OnAccept && !OnAccept(TemplatesFromRecords(FModel.Records())))
    return;
  accept();
}
