// The history, colour and style combo boxes of the find and settings dialogs: thin widgets over the
// history lists (EasyHistoryList), the colour box's rules (EasyBoxItems) and the item painters (EasyBoxPaint).
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <functional>

#include "editor/popups/EasyBoxItems.h"
#include "editor/popups/EasyBoxPaint.h"
#include "platform/qt/Canvas.h"

// An editable combo box whose list of entered texts lasts across runs. The list is read the first time the
// box is shown (or when LoadHistory is called) and written when the box is destroyed; a text enters it when
// the focus leaves the box or Return is pressed in it. Each showing offers the box's text selected.
class TCustomEasyHistoryEditor : public QComboBox {
public:
  explicit TCustomEasyHistoryEditor(QWidget* parent = nullptr);
  ~TCustomEasyHistoryEditor() override;

  const QString& RegistryKey() const { return FRegistryKey; }
  void SetRegistryKey(const QString& key) { FRegistryKey = key; }
  // Kept for forms that name one; the list is stored in the registry whenever StoreInRegistry is set.
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& fileName) { FFileName = fileName; }
  bool StoreInRegistry() const { return FStoreInRegistry; }
  void SetStoreInRegistry(bool store) { FStoreInRegistry = store; }

  // The current text moves to the top of the list.
  virtual void AddToHistory();
  // Writes the list, unless it was never read (an unread list would wipe the stored one) or the box has
  // already saved on its way out. A registry error reaches the caller.
  virtual void SaveHistory();
  virtual void LoadHistory();
  // RegistryKey, else the window's object name followed by this box's, else "Default".
  QString GetHistoryValueName() const;

  QStringList History() const;

protected:
  void showEvent(QShowEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Return and Enter add the text and go on to the dialog's default button; an open list only closes.
  void keyPressEvent(QKeyEvent* event) override;

private:
  void SetHistory(const QStringList& items);

  QString FRegistryKey;
  QString FFileName;
  bool FStoreInRegistry = true;
  bool FLoaded = false;
  bool FSaved = false;
};

class TEasyHistoryEditor : public TCustomEasyHistoryEditor {
public:
  using TCustomEasyHistoryEditor::TCustomEasyHistoryEditor;
};

// A read-only combo box whose items and current entry are drawn by DrawItem.
class TEasyOwnerDrawBox : public QComboBox {
public:
  explicit TEasyOwnerDrawBox(QWidget* parent = nullptr);

  // Fixed height of a list item.
  static constexpr int ItemHeight = 16;
  virtual void DrawItem(QPainter& painter, const QRect& rect, int index, const TEasyBoxItemColors& colors) = 0;

protected:
  void paintEvent(QPaintEvent* event) override;
};

class TEasyColorBox : public TEasyOwnerDrawBox {
public:
  explicit TEasyColorBox(QWidget* parent = nullptr);

  TColor SelectedColor() const { return FState.SelectedColor(); }
  void SetSelectedColor(TColor color);
  TColor CustomColor() const { return FState.CustomColor(); }
  void SetCustomColor(TColor color);
  bool UseCustomColor() const { return FState.UseCustomColor(); }
  void SetUseCustomColor(bool use);

  void DrawItem(QPainter& painter, const QRect& rect, int index, const TEasyBoxItemColors& colors) override;

  // The user picked a colour, or CustomColor changed while custom colours are used.
  std::function<void()> OnChange;

private:
  void SyncItems();

  TEasyColorBoxState FState;
};

// A box listing styles by name, each item's data being the style's ordinal.
class TCustomEasyStyleBox : public TEasyOwnerDrawBox {
public:
  explicit TCustomEasyStyleBox(QWidget* parent = nullptr);

  std::function<void()> OnChange;

protected:
  // Clears the items, fills them and selects the current style; derived constructors call it.
  void Rebuild();
  virtual void FillItems() = 0;
  virtual void SelectCurrent() = 0;
  virtual void SetStyleFromPick(int index) = 0;
  void SelectStyle(int style);
};

class TEasyPenStyleBox : public TCustomEasyStyleBox {
public:
  explicit TEasyPenStyleBox(QWidget* parent = nullptr);

  TEasyPenStyle PenStyle() const { return FPenStyle; }
  void SetPenStyle(TEasyPenStyle style);

  void DrawItem(QPainter& painter, const QRect& rect, int index, const TEasyBoxItemColors& colors) override;

protected:
  void FillItems() override;
  void SelectCurrent() override;
  void SetStyleFromPick(int index) override { FPenStyle = static_cast<TEasyPenStyle>(index); }

private:
  TEasyPenStyle FPenStyle = TEasyPenStyle::psSolid;
};

class TEasyBrushStyleBox : public TCustomEasyStyleBox {
public:
  explicit TEasyBrushStyleBox(QWidget* parent = nullptr);

  TBrushStyle BrushStyle() const { return FBrushStyle; }
  void SetBrushStyle(TBrushStyle style);

  void DrawItem(QPainter& painter, const QRect& rect, int index, const TEasyBoxItemColors& colors) override;

protected:
  void FillItems() override;
  void SelectCurrent() override;
  void SetStyleFromPick(int index) override { FBrushStyle = static_cast<TBrushStyle>(index); }

private:
  TBrushStyle FBrushStyle = TBrushStyle::bsSolid;
};
