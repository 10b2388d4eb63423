// Named line styles: the colours and gutter image of lines the shell marks (errors, the running line).
// The source keeps each line's style index; the collection maps it to a look.
#pragma once

#include <memory>
#include <vector>

#include "editor/control/EasyEditorOptionsOwner.h"
#include "platform/core/GraphicsTypes.h"
#include "platform/core/WideString.h"
#include "text/settings/EasyPersistent.h"

class TEasyLineStyles;

class TEasyLineStyle : public TEasyPersistent {
public:
  explicit TEasyLineStyle(TEasyLineStyles* collection = nullptr) : FCollection(collection) {}

  const WideString& Name() const { return FName; }
  // Text colour, used only with eoInvertLineStyle.
  TColor Color() const { return FColor; }
  TColor BackColor() const { return FBackColor; }
  // Gutter image on the line's first row; -1 for none.
  int ImageIndex() const { return FImageIndex; }
  // The style shows only its image and changes no colour.
  bool IgnoreColors() const { return FIgnoreColors; }

  void SetName(WideString value);
  void SetColor(TColor value);
  void SetBackColor(TColor value);
  void SetImageIndex(int value);
  void SetIgnoreColors(bool value);
  void Assign(const TEasyLineStyle& source);

  // Name, Color, BackColor, ImageIndex, IgnoreColors.
  void GetProperties(TEasyPropertyList& list) override;

private:
  void Changed(TEasyOptionChange change);

  TEasyLineStyles* FCollection;
  WideString FName;
  TColor FColor = clWindow;
  TColor FBackColor = clHighlight;
  int FImageIndex = -1;
  bool FIgnoreColors = false;
};

class TEasyLineStyles : public TEasyPersistent {
public:
  explicit TEasyLineStyles(TEasyEditorOptionsOwner* owner = nullptr) : FOwner(owner) {}
  TEasyLineStyles(const TEasyLineStyles&) = delete;
  TEasyLineStyles& operator=(const TEasyLineStyles&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // A bad index raises EEasyListError "List Index out of bounds Index: %d".
  TEasyLineStyle& Items(int index);
  const TEasyLineStyle& Items(int index) const;
  // The style of a line's stored index, or null when the index names none (a line without a style).
  const TEasyLineStyle* Find(int index) const;

  TEasyLineStyle& Add();
  void Delete(int index);
  void Clear();
  void Assign(const TEasyLineStyles& source);

  // The first style of that name, ASCII letters compared without case; -1 when none has it.
  int IndexOf(std::u16string_view name) const;

  // A style's look changed.
  void ItemChanged(TEasyOptionChange change);

  // Streamed as its items.
  void GetProperties(TEasyPropertyList&) override {}
  std::optional<TEasyCollectionAccess> GetCollection() override;

private:
  TEasyEditorOptionsOwner* FOwner;
  std::vector<std::unique_ptr<TEasyLineStyle>> FItems;
  int FUpdateCount = 0;
};
