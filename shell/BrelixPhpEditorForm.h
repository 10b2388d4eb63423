// The main window, for now: it shows the files it was asked to open.
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <functional>

class QListWidget;

class TBrelixPhpEditorForm : public QMainWindow {
  Q_OBJECT

public:
  explicit TBrelixPhpEditorForm(QWidget* parent = nullptr);

  // Lists each file argument; switches are skipped and missing files are marked.
  void OpenFiles(const QStringList& arguments);
  const QStringList& RequestedFiles() const { return Requested; }

  // Fired when the window starts closing, before anything is torn down.
  std::function<void()> OnClosing;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  QListWidget* FileList;
  QStringList Requested;
};
