// The "Files Templates" dialog: one page per new-file template, written to the per-user folder on OK.
#pragma once

#include <QDialog>

#include <array>

#include "shell/templates/FileTemplates.h"

class QPlainTextEdit;
class QTabWidget;

class TFilesTemplatesForm : public QDialog {
  Q_OBJECT

public:
  explicit TFilesTemplatesForm(QWidget* parent = nullptr);

  // The edit box of a template kind.
  QPlainTextEdit* TemplateEdit(int kind) const { return FEdits[static_cast<std::size_t>(kind)]; }
  QTabWidget* Pages() const { return FPages; }
  // Writes every page to its file; a file that cannot be written is reported and the dialog stays open.
  void BtnOKClick();

private:
  void FormCreate();

  QTabWidget* FPages = nullptr;
  std::array<QPlainTextEdit*, FileTemplateKindCount> FEdits{};
  // Pages whose file could not be read: written only once the user has changed them.
  std::array<bool, FileTemplateKindCount> FUnreadable{};
};
