// The "Code Templates" dialog: the templates of the active editor as a list of records with a name, a
// description and the code, edited in place and handed back on OK.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

#include "editor/commands/EasyCodeTemplates.h"

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

struct TCodeTemplateRecord {
  QString Name;
  QString Description;
  // Lines separated by "\n".
  QString Code;
  bool operator==(const TCodeTemplateRecord&) const = default;
};

std::vector<TCodeTemplateRecord> RecordsFromTemplates(const TEasyCodeTemplates& templates);
// The records that have a name and code, in order; the description may be empty.
TEasyCodeTemplates TemplatesFromRecords(const std::vector<TCodeTemplateRecord>& records);

// The records shown in the grid by their name.
class TCodeTemplatesModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit TCodeTemplatesModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  const std::vector<TCodeTemplateRecord>& Records() const { return FRecords; }
  void SetRecords(std::vector<TCodeTemplateRecord> records);
  const TCodeTemplateRecord& Record(int row) const { return FRecords.at(static_cast<std::size_t>(row)); }
  void SetRecord(int row, const TCodeTemplateRecord& record);
  void InsertRecord(int row, const TCodeTemplateRecord& record);
  void RemoveRecord(int row);
  // Moves a record one place up (-1) or down (+1) with all its fields; false at either end.
  bool MoveRecord(int row, int step);

private:
  std::vector<TCodeTemplateRecord> FRecords;
};

class TCodeTemplateForm : public QDialog {
  Q_OBJECT

public:
  explicit TCodeTemplateForm(const TEasyCodeTemplates& templates, QWidget* parent = nullptr);

  // Given the templates on OK; false (after saying why) keeps the dialog open.
  std::function<bool(const TEasyCodeTemplates&)> OnAccept;

  TCodeTemplatesModel& Model() { return FModel; }
  // The current record's row; -1 without records.
  int CurrentRow() const;
  void SetCurrentRow(int row);
  QLineEdit* NameEdit() const { return FNameEdit; }
  QLineEdit* DescriptionEdit() const { return FDescriptionEdit; }
  QPlainTextEdit* CodeMemo() const { return FCodeMemo; }
  QAction* TBUp() const { return FTBUp; }
  QAction* TBDown() const { return FTBDown; }

  void TBAddClick();
  void TBInsertClick();
  void TBDeleteClick();
  void TBUpClick();
  void TBDownClick();
  void BtnOKClick();

private:
  // The edits show the current record; Up and Down follow its place.
  void SampleCodeDataAfterScroll();
  void UpdateMoveButtons();
  // The edits' text into the current record.
  void PostEdits();
  void AddRecord(int row);

  TCodeTemplatesModel FModel;
  QTableView* FGrid = nullptr;
  QLineEdit* FNameEdit = nullptr;
  QLineEdit* FDescriptionEdit = nullptr;
  QPlainTextEdit* FCodeMemo = nullptr;
  QAction* FTBUp = nullptr;
  QAction* FTBDown = nullptr;
  QAction* FTBDelete = nullptr;
  bool FShowing = false;
};
