// Receives files dropped from the desktop onto a control.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>


// Watches the drop control's drag and drop events. Only local files count; Files lists them in the order the
// desktop gave them, then OnDrop fires once per drop.
class TFileDrop : public QObject {
  Q_OBJECT

public:
  explicit TFileDrop(QObject* owner = nullptr);
  ~TFileDrop() override;

  QWidget* DropControl() const { return Control; }
  void SetDropControl(QWidget* control);
  bool EnableDrop() const { return Enabled; }
  void SetEnableDrop(bool enable);
  const QStringList& Files() const { return DroppedFiles; }
  int FileCount() const { return static_cast<int>(DroppedFiles.size()); }

  std::function<void(TFileDrop&)> OnDrop;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Attach();
  void Detach();

  QPointer<QWidget> Control;
  bool Enabled = true;
  bool PreviousAcceptDrops = false;
  QStringList DroppedFiles;
};
