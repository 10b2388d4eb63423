// The small controls a document sheet and the main window are built from: tagged panels, the sheet's dock with
// its "Messages" tool window, and the five-panel status bar.
#pragma once

#include <QFrame>
#include <QStatusBar>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;

// A container control found by its Tag.
class TPanel : public QFrame {
  Q_OBJECT

public:
  explicit TPanel(QWidget* parent = nullptr) : QFrame(parent) {}
  int Tag() const { return m_tag; }
  void SetTag(int tag) { m_tag = tag; }

private:
  int m_tag = 0;
};

// A tool window with a caption bar and a close button, holding one list whose items are HTML text (shown
// formatted); hidden until something is shown in it.
class TMessagesToolWindow : public QFrame {
  Q_OBJECT

public:
  explicit TMessagesToolWindow(QWidget* parent = nullptr);
  QListWidget* List() const { return m_list; }
  QString Caption() const;

  // Raised after the window was shown or hidden.
  std::function<void()> OnVisibleChanged;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  QLabel* m_caption;
  QListWidget* m_list;
};

// The dock along the bottom of a sheet that carries its tool window. Tag remembers the panel's height.
class TSheetDock : public QWidget {
  Q_OBJECT

public:
  explicit TSheetDock(QWidget* parent = nullptr);
  int Tag() const { return m_tag; }
  void SetTag(int tag) { m_tag = tag; }
  TMessagesToolWindow* ToolWindow() const { return m_toolWindow; }
  void SetToolWindow(TMessagesToolWindow* window);

private:
  int m_tag = 0;
  TMessagesToolWindow* m_toolWindow = nullptr;
};

// A status bar of fixed panels side by side; the last one takes the rest of the width.
class TStatusBarPanels : public QStatusBar {
  Q_OBJECT

public:
  TStatusBarPanels(QWidget* parent, const QList<int>& widths, const QList<bool>& centred);
  int PanelCount() const { return static_cast<int>(m_panels.size()); }
  QString PanelText(int index) const;
  QStringList PanelTexts() const;
  // Changes only the panels whose text differs.
  void SetPanelTexts(const QStringList& texts);
  void SetPanelText(int index, const QString& text);

private:
  QList<QLabel*> m_panels;
};
