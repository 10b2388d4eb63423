// The projects pane's file list and the commands on its files: add, remove, copy, rename, delete, locate, open.
#include "shell/projects/ProjectsFrame.h"

#include "platform/core/LangStrings.h"
#include "platform/core/PlatformError.h"
#include "platform/qt/FileDrop.h"
#include "platform/qt/ShellUtils.h"
#include "shell/window/WaitCursor.h"

#include <QAction>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Column order matches the string list built in AddListItem and read back in ListedRows.
// RowFullName joins the Path text and then the Name text with nothing added between them.
enum TColumn : int { ColumnName = 0, ColumnPath = 1, ColumnSize = 2, ColumnModified = 3, ColumnComments = 4 };
// The name a row had before an in-place edit began.
constexpr int OldNameRole = Qt::UserRole;
// Index into ImageListFile, kept on column 0 so ListedRows can hand each row's icon kind back to
// the decisions that read the rows. ProjectViewCustomDrawItem overwrites it with FileImageMissing
// for a missing file.
constexpr int ImageIndexRole = Qt::UserRole + 1;

// Foreground for every column of a row whose Modified column is empty.
const QColor MissingFileColor(255, 128, 128);

// Looks up the translated text for the identifier, with the given default as fallback.
QString Lang(std::string_view identifier, std::string_view defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

// Returns the code of the pressed button; Ask compares it with IDYES.
int ShowBox(const QString& text, const QString& caption, int flags) {
  // Centred on the screen, as the boxes of these commands have no owner window.
  return ShowMessageBox(nullptr, text, caption, flags);
}

// Error box with only an OK button; its result is ignored.
void ShowError(const QString& text) {
  ShowBox(text, QStringLiteral("Error"), MB_OK | MB_ICONERROR);
}

// True only when the user answers Yes; any other answer counts as No.
bool Ask(const QString& text) {
  return ShowBox(text, QStringLiteral("Confirmation"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Replaces the target only once the whole copy is written, so a failed copy leaves the old file as it was.
bool CopyFileOver(const QString& source, const QString& target) {
  // The source is opened first, so a source that cannot be read returns before the target is
  // touched.
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  // QSaveFile writes into a temporary file and replaces the target only at commit; returning early
  // without commit discards that temporary file.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly))
    return false;
  // A 64 KiB stack buffer. The loop ends when read returns 0 at the end of the file or -1 on an
  // error.
  char buffer[64 * 1024];
  for (qint64 count; (count = in.read(buffer, sizeof buffer)) > 0;)
    if (out.write(buffer, count) != count)
      return false;
  // A read error ends the loop just as the end of the file does, so the source's error state is
  // checked before the commit makes the copy visible.
  return in.error() == QFileDevice::NoError && out.commit();
}

// A simple drawn picture for the file kinds that have no theme icon.
QIcon LetterIcon(const QString& letter, const QColor& color) {
  // 16 by 16 transparent pixmap with a 13 by 15 outline frame from x 1, and the text centred in a
  // 9 pixel font, so two-character labels such as "P2" still fit.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(color);
  painter.drawRect(1, 0, 13, 15);
  QFont font = painter.font();
  font.setPixelSize(9);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, letter);
  return QIcon(pixmap);
}

// Keeps the open name editor, so that a command on the row can take the typed name first: Enter hands it over
// only after the key's event has been handled.
class TNameEditDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Records each new editor. The member is mutable because this override is const.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    FEditor = editor;
    return editor;
  }

  // Clears the record only for the editor it names, so a newer editor opened meanwhile stays
  // recorded.
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    if (editor == FEditor)
      FEditor.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
  }

  // An editor is open, also one whose name is handed over after the key that ended it.
  bool Editing() const { return !FEditor.isNull(); }

  // Hands the typed name to the list and closes the editor.
  void FinishEdit() {
    // The record is cleared before the signals go out, so Editing() is already false when the
    // closeEditor handlers run. The handler in ConnectFileCommands may then refresh the list, and
    // EndListPass will not hold it again.
    QWidget* editor = FEditor.data();
    FEditor.clear();
    if (!editor)
      return;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
  }

  // Precondition: the list's delegate is the TNameEditDelegate installed by ConnectFileCommands;
  // the static_cast does not check this.
  static TNameEditDelegate& Of(const QTreeWidget& list) {
    return *static_cast<TNameEditDelegate*>(list.itemDelegate());
  }

private:
  // QPointer turns null by itself if the editor widget is deleted without destroyEditor.
  mutable QPointer<QWidget> FEditor;
};

} // namespace

// Positions in this list are the image indexes that rows carry in ImageIndex and ImageIndexRole.
// Reordering the list changes which icon every stored index shows. ImageListFile.value gives an
// empty icon for an index outside the list.
void TProjectsFrameForm::CreateImageListFile() {
  QStyle* s = style();
  const QColor php(0x47, 0x5a, 0x8a);
  ImageListFile = {s->standardIcon(QStyle::SP_FileIcon),
                   LetterIcon(QStringLiteral("T"), Qt::darkGray),
                   LetterIcon(QStringLiteral("M"), Qt::darkGreen),
                   LetterIcon(QStringLiteral("S"), Qt::darkBlue),
                   LetterIcon(QStringLiteral("P"), php),
                   LetterIcon(QStringLiteral("P2"), php),
                   LetterIcon(QStringLiteral("P3"), php),
                   LetterIcon(QStringLiteral("P4"), php),
                   LetterIcon(QStringLiteral("P5"), php),
                   LetterIcon(QStringLiteral("I"), php),
                   LetterIcon(QStringLiteral("H"), php),
                   LetterIcon(QStringLiteral("G"), php),
                   s->standardIcon(QStyle::SP_MessageBoxWarning)};
}

// OpenDialog1 serves only as a template; AddFile1Click and AskReplacementFile copy it before
// changing any field. Each file command is bound to both its toolbar button and its menu action,
// so the two always run the same handler.
void TProjectsFrameForm::ConnectFileCommands() {
  OpenDialog1.Parent = this;
  OpenDialog1.Kind = TFileDialogKind::Open;
  OpenDialog1.Filters = {{QStringLiteral("All files (*.*)"), QStringLiteral("*.*")}};
  OpenDialog1.MultiSelect = true;

  for (QAction* add : {AddFileButton, AddFile1})
    connect(add, &QAction::triggered, this, [this] { AddFile1Click(); });
  for (QAction* remove : {RemoveFileBtton, RemoveFile1})
    connect(remove, &QAction::triggered, this, [this] { RemoveFile1Click(); });
  for (QAction* copy : {DupliateFileButton, CreateDuplicate1})
    connect(copy, &QAction::triggered, this, [this] { CreateDuplicate1Click(); });
  for (QAction* erase : {DeleteFileButton, DeleteFile1})
    connect(erase, &QAction::triggered, this, [this] { DeleteFile1Click(); });
  for (QAction* open : {OpenFolderButton, OpenFolder1})
    connect(open, &QAction::triggered, this, [this] { OpenFolder1Click(); });
  connect(RenameFile1, &QAction::triggered, this, [this] { RenameFile1Click(); });

  // With no edit triggers, a name editor opens only through editItem in RenameFile1Click.
  ProjectView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Parented to ProjectView, which therefore owns the delegate.
  auto* names = new TNameEditDelegate(ProjectView);
  ProjectView->setItemDelegate(names);
  // Connected after the list's own handler, so the list has left its editing state.
  connect(names, &QAbstractItemDelegate::closeEditor, this, [this] {
    // The flag is cleared before the refresh, so a pass held during an edit causes exactly one new
    // pass.
    if (std::exchange(FListHeld, false))
      RefreshList();
  });
  connect(ProjectView, &QTreeWidget::itemSelectionChanged, this, [this] { ProjectViewSelectItem(); });
  connect(ProjectView, &QTreeWidget::itemDoubleClicked, this, [this] { ProjectViewDblClick(); });
  // Enter opens the selected file as a double click does.
  ProjectView->installEventFilter(this);
  // itemChanged fires for any change of any column. Rows the pane builds itself are filtered out
  // by FFillingList, and only the Name column counts as a rename.
  connect(ProjectView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (!FFillingList && column == ColumnName)
      ProjectViewEdited(item);
  });
  // The three widgets of the not-found panel pass their events through this pane's eventFilter.
  for (QWidget* part : std::initializer_list<QWidget*>{PanelFileNotFound, Image1, Label1})
    part->installEventFilter(this);

  // Drops on the pane reach WMDropFiles through OnDrop.
  FileDrop = new TFileDrop(this);
  FileDrop->SetDropControl(this);
  FileDrop->OnDrop = [this](TFileDrop& drop) { WMDropFiles(drop); };
}

// Uses the pane's script extensions, so the same extension can map to a different icon when that
// list changes.
int TProjectsFrameForm::GetFileImage(const QString& extension) const {
  return ::GetFileImage(extension, FScriptExtensions);
}

// selectedRows follows the order in which rows were selected, so the sort gives list order.
// SelectRows needs ascending input.
std::vector<int> TProjectsFrameForm::SelectedRows() const {
  std::vector<int> rows;
  // From the model's indexes: looking each selected item up in the list would cost a pass per row.
  for (const QModelIndex& index : ProjectView->selectionModel()->selectedRows())
    rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// A snapshot taken from the widgets, so the icon index is read back from ImageIndexRole and not
// recomputed.
std::vector<TProjectFileRow> TProjectsFrameForm::ListedRows() const {
  std::vector<TProjectFileRow> rows;
  for (int r = 0; r < ProjectView->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* item = ProjectView->topLevelItem(r);
    rows.push_back({item->text(ColumnName), item->text(ColumnPath), item->text(ColumnSize),
                    item->text(ColumnModified), item->text(ColumnComments), item->data(0, ImageIndexRole).toInt()});
  }
  return rows;
}

// Gives an empty string for a row outside the list.
QString TProjectsFrameForm::RowFullName(int row) const {
  const QTreeWidgetItem* item = ProjectView->topLevelItem(row);
  return item ? item->text(ColumnPath) + item->text(ColumnName) : QString();
}

// An empty Modified column marks a missing file; items with fewer than three columns are left
// alone.
void TProjectsFrameForm::ProjectViewCustomDrawItem(QTreeWidgetItem* item) {
  if (item->columnCount() < 3 || !item->text(ColumnModified).isEmpty())
    return;
  for (int column = 0; column < item->columnCount(); ++column)
    item->setForeground(column, MissingFileColor);
  item->setData(0, ImageIndexRole, FileImageMissing);
  item->setIcon(0, ImageListFile.value(FileImageMissing));
}

// The editable flag allows the in-place rename. OldNameRole starts equal to the name, so
// ProjectViewEdited sees no change until a name is actually typed.
void TProjectsFrameForm::AddListItem(const TProjectFileRow& row) {
  auto* item = new QTreeWidgetItem(QStringList{row.Name, row.Path, row.Size, row.Modified, row.Comments});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setTextAlignment(ColumnSize, Qt::AlignRight | Qt::AlignVCenter);
  item->setData(0, OldNameRole, row.Name);
  item->setData(0, ImageIndexRole, row.ImageIndex);
  item->setIcon(0, ImageListFile.value(row.ImageIndex));
  ProjectViewCustomDrawItem(item);
  ProjectView->addTopLevelItem(item);
  // Used as a flag, not a count: EndListPass only tests it against zero to show the not-found
  // panel.
  if (row.Missing())
    FMissingFiles = -1;
}

void TProjectsFrameForm::EndListPass(int pass, std::optional<std::vector<TProjectFileRow>> rows) {
  // A pass older than the last one requested is dropped, and FListBusy stays set because the newer
  // pass is still due.
  if (pass < FRequestedPass)
    return;
  FListBusy = false;
  // A pass without rows only ends the busy state; the list is left as it is.
  if (!rows)
    return;
  // Rebuilding would take the editor of a name being changed away, and send what is typed next elsewhere.
  if (RenameInProgress()) {
    // The closeEditor handler in ConnectFileCommands sees this flag and asks for a new pass once
    // the edit ends.
    FListHeld = true;
    return;
  }
  FListHeld = false;
  // Selection is kept as row numbers, because every item is recreated below. Numbers past the new
  // end are clipped by SelectRows; for example, row 9 of a list that shrank to 5 rows is dropped.
  const std::vector<int> selected = ProjectView->topLevelItemCount() > 0 ? SelectedRows() : std::vector<int>{};
  // The list takes its first row as current when it gets the focus without one, selecting it alone.
  const int current = ProjectView->currentIndex().isValid() ? ProjectView->currentIndex().row() : -1;
  FFillingList = true;
  FMissingFiles = 0;
  // Each pass stops the watchers first and then arms them again, one file at a time, in the loop
  // below.
  StopMonitors();
  {
    // Blocking signals keeps the rebuild from firing selection and item changes for every row;
    // ProjectViewSelectItem runs once at the end instead.
    const QSignalBlocker blocker(ProjectView);
    ProjectView->setUpdatesEnabled(false);
    ProjectView->clear();
    for (const TProjectFileRow& row : *rows) {
      AddListItem(row);
      CheckMonitors(row.FullName());
    }
    SelectRows(selected);
    if (current >= 0 && current < ProjectView->topLevelItemCount())
      ProjectView->selectionModel()->setCurrentIndex(ProjectView->model()->index(current, 0),
                                                     QItemSelectionModel::NoUpdate);
    ProjectView->setUpdatesEnabled(true);
  }
  // Entries are numbered from 1, so a pass of 4 rows makes File5 the next entry written.
  FNextFileNumber = static_cast<int>(rows->size()) + 1;
  FFillingList = false;
  PanelFileNotFound->setVisible(FMissingFiles != 0);
  ProjectViewSelectItem();
}

// Precondition: rows are ascending. For example, rows {2,3,4,7} in a list of 6 rows give the range
// 2 to 4. The run holding 7 has first 7 and last min(7,5) = 5, so it is skipped. The Select flag
// adds to the existing selection rather than replacing it.
void TProjectsFrameForm::SelectRows(const std::vector<int>& rows) {
  // Runs of neighbouring rows become one range each: a range per row would make every later change of the list
  // move them all.
  QAbstractItemModel* model = ProjectView->model();
  const int count = ProjectView->topLevelItemCount();
  QItemSelection selection;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t end = i + 1;
    while (end < rows.size() && rows[end] == rows[end - 1] + 1)
      ++end;
    const int first = rows[i];
    const int last = std::min(rows[end - 1], count - 1);
    if (first >= 0 && first <= last)
      selection.select(model->index(first, 0), model->index(last, 0));
    i = end;
  }
  ProjectView->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The new rows go after the existing ones. With 3 rows shown and 2 names added, first is 3 and
// last is 4, so rows {3,4} are selected. The existing selection is kept; WMDropFiles clears it
// beforehand.
void TProjectsFrameForm::AddNewItemsInProjectView(const QStringList& fileNames) {
  if (fileNames.isEmpty())
    return;
  const int first = ProjectView->topLevelItemCount();
  FFillingList = true;
  ProjectView->setUpdatesEnabled(false);
  for (const QString& fileName : fileNames)
    AddListItem(MakeProjectFileRow(fileName.toStdString(), "", FScriptExtensions));
  ProjectView->setUpdatesEnabled(true);
  FFillingList = false;
  const int last = ProjectView->topLevelItemCount() - 1;
  std::vector<int> added(static_cast<std::size_t>(last - first + 1));
  std::iota(added.begin(), added.end(), first);
  SelectRows(added);
  ProjectView->scrollToItem(ProjectView->topLevelItem(last));
}

// A linear scan with exact, case-sensitive QString comparison of the joined path and name.
bool TProjectsFrameForm::AllreadyInList(const QString& fileName) const {
  for (int r = 0; r < ProjectView->topLevelItemCount(); ++r)
    if (RowFullName(r) == fileName)
      return true;
  return false;
}

// Only EPlatformError is caught; any other exception from the write passes through to the caller.
bool TProjectsFrameForm::WriteEntry(const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const EPlatformError& error) {
    ShowError(QString::fromStdString(error.what()));
    return false;
  }
}

void TProjectsFrameForm::AddFilesToProject(const QStringList& names) {
  {
    // The wait cursor lives only for this block, so it is gone before the focus change and the
    // refresh.
    TWaitCursor wait;
    bool refused = false;
    bool listed = false;
    // The set also takes each accepted name, so a name given twice in one drop is added once.
    QSet<QString> listedNames;
    for (int r = 0; r < ProjectView->topLevelItemCount(); ++r)
      listedNames.insert(RowFullName(r));
    QStringList accepted;
    for (const QString& name : names) {
      // Folders are skipped without counting as already listed.
      if (QFileInfo(name).isDir())
        continue;
      if (listedNames.contains(name)) {
        listed = true;
        continue;
      }
      // A name the file cannot hold is refused with its own message; the others still go in.
      if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'))) {
        // The entry write itself produces the refusal message through WriteEntry. FNextFileNumber
        // is not advanced, so the next accepted name takes the same number.
        WriteEntry([&] { WriteProjectFileEntry(Projects, CurrentSection(), FNextFileNumber, name); });
        refused = true;
        continue;
      }
      listedNames.insert(name);
      accepted << name;
    }
    // One write of the projects file for the whole drop, so a large one costs no more than a list pass.
    bool added = false;
    if (!accepted.isEmpty()) {
      // The entries are numbered from FNextFileNumber; for example, 3 names with the counter at 5
      // become File5 to File7, and the counter moves to 8.
      if (WriteEntry([&] { WriteProjectFileEntries(Projects, CurrentSection(), FNextFileNumber, accepted); })) {
        AddNewItemsInProjectView(accepted);
        FNextFileNumber += static_cast<int>(accepted.size());
        added = true;
      } else {
        refused = true;
      }
    }
    // A refused name has had its own message; a folder is no file, so it is not "already included".
    if (!added && !refused)
      ShowBox(listed ? Lang("sSomeFilesInList", "Some of the files have already been included in the list.")
                     : Lang("sNoFilesToAdd", "There are no files to add."),
              QStringLiteral("Information"), MB_OK | MB_ICONINFORMATION);
  }
  ProjectView->setFocus();
  // The pass that follows replaces the rows built here from the names alone.
  RefreshList();
}

void TProjectsFrameForm::AddFile1Click() {
  // Works on a copy, so clearing FileName leaves the template unchanged for later dialogs.
  TFileDialogRequest request = OpenDialog1;
  request.FileName.clear();
  request.MultiSelect = true;
  const QStringList chosen = ExecuteFileDialog(request);
  if (!chosen.isEmpty())
    AddFilesToProject(chosen);
}

void TProjectsFrameForm::WMDropFiles(TFileDrop& drop) {
  // Clearing first means only the dropped files end up selected after AddNewItemsInProjectView.
  ProjectView->clearSelection();
  AddFilesToProject(DroppedProjectFiles(drop.Files()));
}

void TProjectsFrameForm::RemoveFileEntry(int row) {
  // The row is 0-based here; how it maps to an entry number is left to RemoveProjectFileEntry.
  RemoveProjectFileEntry(Projects, CurrentSection(), row, FNextFileNumber);
}

void TProjectsFrameForm::RemoveFiles(const QStringList& keepList) {
  TWaitCursor wait;
  // The tabs are disabled so the current project, and with it CurrentSection, cannot change while
  // entries are removed.
  ProjectPages->setEnabled(false);
  if (SelectedFileCount() > 0 && ProjectView->topLevelItemCount() > 0) {
    std::vector<std::pair<int, QString>> selected;
    for (const int r : SelectedRows())
      selected.emplace_back(r, RowFullName(r));
    // The rows go at once as well, so a second command before the pass arrives still finds each row's entry.
    for (const int r : RowsToRemove(selected, keepList)) {
      RemoveFileEntry(r);
      delete ProjectView->takeTopLevelItem(r);
    }
    // The selection is cleared because the selected row numbers no longer match once rows have
    // been taken out.
    ProjectView->clearSelection();
    RefreshList();
  }
  ProjectPages->setEnabled(true);
}

void TProjectsFrameForm::RemoveFile1Click() {
  RemoveFiles({});
}

void TProjectsFrameForm::CreateDuplicate1Click() {
  TWaitCursor wait;
  ProjectPages->setEnabled(false);
  bool copied = false;
  QStringList entered;
  for (const int r : SelectedRows()) {
    const QString source = RowFullName(r);
    // A source that is not an existing file is reported once per row, and the remaining rows still
    // run.
    if (!QFileInfo(source).isFile()) {
      ShowError(Lang("sFileNotFound", "File not found."));
      continue;
    }
    const QString copy = DuplicateFileName(source);
    // QFile::copy does not overwrite an existing target, so any failure here leads to the
    // overwrite question.
    if (!QFile::copy(source, copy)) {
      if (!Ask(Lang("sFileExist", "This file already exists. Overwrite it?")) || !CopyFileOver(source, copy))
        continue;
    }
    // Set even when the copy is already listed, so the list is still refreshed to show the new
    // size and time.
    copied = true;
    // The entered list guards against two selected rows producing the same copy name within one
    // run.
    if (AllreadyInList(copy) || entered.contains(copy))
      continue;
    if (WriteEntry([&] { WriteProjectFileEntry(Projects, CurrentSection(), FNextFileNumber, copy); })) {
      ++FNextFileNumber;
      entered << copy;
    }
  }
  if (copied)
    RefreshList();
  ProjectPages->setEnabled(true);
}

void TProjectsFrameForm::RenameFile1Click() {
  // Only the first selected row is renamed.
  const int row = FirstSelectedRow();
  if (row < 0)
    return;
  QTreeWidgetItem* item = ProjectView->topLevelItem(row);
  // The blocker stops itemChanged from treating the OldNameRole update as a typed rename.
  const QSignalBlocker blocker(ProjectView);
  item->setData(0, OldNameRole, item->text(ColumnName));
  ProjectView->editItem(item, ColumnName);
}

void TProjectsFrameForm::ProjectViewEdited(QTreeWidgetItem* item) {
  const QString oldName = item->data(0, OldNameRole).toString();
  const QString newName = item->text(ColumnName);
  const int row = ProjectView->indexOfTopLevelItem(item);
  auto restore = [&] {
    const QSignalBlocker blocker(ProjectView);
    item->setText(ColumnName, oldName);
  };
  // An unchanged name, an empty selection or an item no longer in the list is ignored without any
  // message.
  if (newName == oldName || SelectedFileCount() == 0 || row < 0)
    return;
  if (newName.isEmpty()) {
    restore();
    return;
  }
  const QString path = item->text(ColumnPath);
  // If the old file is gone, nothing is renamed or written.
  if (!QFileInfo::exists(path + oldName))
    return;
  // The name stays a name in the row's folder; QFile::rename never replaces an existing file.
  const QString target = path + newName;
  // A '/' would move the file out of its folder, and a line break cannot be stored as an entry, so
  // both are refused along with a failed rename.
  if (newName.contains(QLatin1Char('/')) || newName.contains(QLatin1Char('\n')) ||
      newName.contains(QLatin1Char('\r')) || !QFile::rename(path + oldName, target)) {
    restore();
    ShowError(Lang("sUnableRenameFile", "Unable to rename the file."));
    return;
  }
  {
    const QSignalBlocker blocker(ProjectView);
    // OldNameRole now holds the new name, so a later edit is compared against it.
    item->setData(0, OldNameRole, newName);
  }
  // The main window renames its document before the entry is written, so this happens even if the
  // write below is refused.
  if (OnFileRenamed)
    OnFileRenamed(path + oldName, target);
  // Row 0 is stored under FileNameKey(1), matching the File<r+1> numbering.
  if (WriteEntry([&] { Projects.WriteValue(CurrentSection(), TProjectsFile::FileNameKey(row + 1), target.toStdString()); }))
    // The row is in the middle of its edit signal: rebuild the list once that is over.
    QTimer::singleShot(0, this, [this] { RefreshList(); });
}

void TProjectsFrameForm::DeleteFile1Click() {
  if (SelectedFileCount() == 0)
    return;
  TWaitCursor wait;
  ProjectPages->setEnabled(false);
  QStringList notFound;
  QStringList toDelete;
  for (const int r : SelectedRows())
    (QFileInfo::exists(RowFullName(r)) ? toDelete : notFound) << RowFullName(r);
  // Counts only the names that were missing before the delete; the messages below cover just
  // those.
  const qsizetype missingCount = notFound.size();
  if (!toDelete.isEmpty()) {
    // More than one selected row goes through the routine for several files, even when only one of
    // them still exists.
    if (SelectedFileCount() > 1)
      DeleteFilesToRecycleBin(toDelete, true);
    else
      DeleteToRecycleBin(toDelete, true);
    // A file still present after the delete joins the keep list, so RemoveFiles leaves its row in
    // the project.
    for (const QString& name : toDelete)
      if (QFileInfo::exists(name))
        notFound << name;
  }
  RemoveFiles(notFound);
  for (qsizetype i = 0; i < missingCount; ++i)
    ShowError(Lang("sCanNotDelFile", "Can not delete the file \"") + notFound[i] + QLatin1Char('"'));
  ProjectPages->setEnabled(true);
}

QString TProjectsFrameForm::AskReplacementFile(const QString& proposedName) {
  TFileDialogRequest request = OpenDialog1;
  request.FileName = proposedName;
  // A single choice, with the missing file's name filled in as the proposal.
  request.MultiSelect = false;
  const QStringList chosen = ExecuteFileDialog(request);
  return chosen.isEmpty() ? QString() : chosen.front();
}

bool TProjectsFrameForm::AcceptReplacementFile(int row, const QString& chosen) {
  // Asks only when the chosen file's name differs from the row's name; the same name is written
  // without asking.
  if (QFileInfo(chosen).fileName() != ProjectView->topLevelItem(row)->text(ColumnName) &&
      !Ask(Lang("sReplaceFile", "Do you want to replace this item?")))
    return false;
  return WriteEntry([&] { Projects.WriteValue(CurrentSection(), TProjectsFile::FileNameKey(row + 1), chosen.toStdString()); });
}

void TProjectsFrameForm::PanelFileNotFoundClick() {
  // A located file gets another name, by which its typed comment would no longer find it.
  SaveComment();
  // Row data and selection are captured before any dialog opens, so every decision below reads one
  // consistent snapshot.
  const std::vector<TProjectFileRow> rows = ListedRows();
  const std::vector<int> selected = SelectedRows();
  bool written = false;
  // Exactly one selected missing row locates only that row; any other case walks every missing row
  // in list order, with a dialog for each.
  if (selected.size() == 1 && rows[static_cast<size_t>(selected.front())].Missing()) {
    const int row = selected.front();
    const QString chosen = AskReplacementFile(rows[static_cast<size_t>(row)].Name);
    written = !chosen.isEmpty() && AcceptReplacementFile(row, chosen);
  } else {
    bool firstMissing = true;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      if (!rows[static_cast<size_t>(r)].Missing())
        continue;
      // Only the first missing file that is located offers the search of its folder. Accepting
      // that search ends the walk, even if some rows are still missing.
      const bool first = std::exchange(firstMissing, false);
      const QString chosen = AskReplacementFile(rows[static_cast<size_t>(r)].Name);
      if (chosen.isEmpty() || !AcceptReplacementFile(r, chosen))
        continue;
      written = true;
      if (first && Ask(Lang("sTryFoundFiles", "Do you want to try to find other files?"))) {
        // Each pair names a missing row and the file found for it. A refused write shows its
        // message and the other rows still go on.
        for (const auto& [other, found] : MissingRowsFoundInFolder(rows, r, QFileInfo(chosen).path()))
          WriteEntry([&] { Projects.WriteValue(CurrentSection(), TProjectsFile::FileNameKey(other + 1), found.toStdString()); });
        break;
      }
    }
  }
  if (written)
    RefreshList();
}

bool TProjectsFrameForm::RenameInProgress() const {
  // True while an editor is open, including the short time after Enter and before the name is
  // handed over.
  return TNameEditDelegate::Of(*ProjectView).Editing();
}

void TProjectsFrameForm::FinishRename() {
  // Does nothing when no editor is open.
  TNameEditDelegate::Of(*ProjectView).FinishEdit();
}

void TProjectsFrameForm::ProjectViewDblClick() {
  // A name just typed names the file to open.
  FinishRename();
  if (SelectedFileCount() != 1)
    return;
  const QString fileName = RowFullName(FirstSelectedRow());
  // A name that is no file starts the locate flow instead of opening anything.
  if (!QFileInfo(fileName).isFile())
    PanelFileNotFoundClick();
  else if (OnOpenFile)
    OnOpenFile(fileName);
}

void TProjectsFrameForm::OpenFolder1Click() {
  if (SelectedFileCount() == 0)
    return;
  // Opens the Path column of the first selected row, which holds the folder of that file.
  ShellOpenOrReport(this, ProjectView->topLevelItem(FirstSelectedRow())->text(ColumnPath));
}

void TProjectsFrameForm::ProjectViewSelectItem() {
  // Open Folder needs exactly one selected row; the other file commands need at least one.
  const int count = SelectedFileCount();
  RemoveFileBtton->setEnabled(count > 0);
  DeleteFileButton->setEnabled(count > 0);
  DupliateFileButton->setEnabled(count > 0);
  OpenFolderButton->setEnabled(count == 1);
  // With no row selected, the comment box shows the project's own comment.
  if (count == 0) {
    ShowCurrentProject();
    return;
  }
  if (count > 1) {
    // With several rows selected there is no comment target; text typed for the earlier target is
    // saved by ShowComment first.
    ShowComment(std::nullopt);
    FileAndProjDescPanel->clear();
    return;
  }
  const int row = FirstSelectedRow();
  FileAndProjDescPanel->setText(Lang("sCaptionFileDesc", "Comments: ") + ProjectView->topLevelItem(row)->text(ColumnName));
  // The target carries both the row and the full name, so a later save can still find the entry
  // after the entries were renumbered.
  ShowComment(TCommentTarget{CurrentSection(), row, RowFullName(row)});
}
