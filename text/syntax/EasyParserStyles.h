// The display styles of a parser: one per token number, then the special styles. A change of a colour or
// font style repaints the parser's sources, once per update bracket.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/GraphicsTypes.h"
#include "platform/core/WideString.h"
#include "text/syntax/EasyColorSchemes.h"
#include "text/settings/EasyPersistent.h"

class TCustomEasyParser;
class TEasyParserStyles;

class TEasyParserStyle : public TEasyPersistent {
public:
  explicit TEasyParserStyle(TEasyParserStyles* collection = nullptr) : FCollection(collection) {}

  TColor FontColor() const { return FFontColor; }
  TFontStyles FontStyle() const { return FFontStyle; }
  // -1: no background colour of its own.
  TColor Color() const { return FColor; }
  const WideString& Name() const { return FName; }
  const WideString& Description() const { return FDescription; }
  // The name, or the class's name when the style has none.
  WideString DisplayName() const;

  void SetFontColor(TColor value);
  void SetFontStyle(TFontStyles value);
  void SetColor(TColor value);
  void SetName(WideString value) { FName = std::move(value); }
  void SetDescription(WideString value) { FDescription = std::move(value); }
  // Copies all five properties, through the setters.
  void Assign(const TEasyParserStyle& source);
  // Takes a table record's look and texts.
  void AssignRecord(const TEasyStyleRecord& record);

  bool IsSpecial() const { return IsSpecialStyleName(FName); }

  // FontColor, FontStyle, Color, Name, Description.
  void GetProperties(TEasyPropertyList& list) override;

private:
  void Changed();

  TEasyParserStyles* FCollection;
  TColor FFontColor = clWindowText;
  TFontStyles FFontStyle = 0;
  TColor FColor = clWindow;
  WideString FName;
  WideString FDescription;
};

class TEasyParserStyles : public TEasyPersistent {
public:
  // With an owner the collection starts with the special styles, in the default scheme's look, and
  // repaints the owner's sources on changes.
  explicit TEasyParserStyles(TCustomEasyParser* owner = nullptr);
  TEasyParserStyles(const TEasyParserStyles&) = delete;
  TEasyParserStyles& operator=(const TEasyParserStyles&) = delete;

  TCustomEasyParser* Owner() const { return FOwner; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // A bad index raises EEasyListError "List Index out of bounds Index: %d".
  TEasyParserStyle& Items(int index);
  const TEasyParserStyle& Items(int index) const;

  TEasyParserStyle& Add();
  TEasyParserStyle& Insert(int index);
  void Delete(int index);
  void Clear();
  // Copies every style of source, in one update bracket.
  void Assign(const TEasyParserStyles& source);

  // Ignoring case; -1 when none has the name.
  int IndexOf(std::u16string_view name) const;
  TEasyParserStyle* Find(std::u16string_view name);

  // Brackets nest; the outermost end repaints the owner's sources once.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // While on, style changes do not repaint: the editor's colours are being copied in or out.
  bool ApplyingColors() const { return FApplyingColors; }
  void SetApplyingColors(bool value) { FApplyingColors = value; }

  // A style's colour or font style changed.
  void ItemChanged();

  // Streamed as its items; reading one replaces them. Read inside an update bracket to repaint once.
  void GetProperties(TEasyPropertyList&) override {}
  std::optional<TEasyCollectionAccess> GetCollection() override;

private:
  void NotifyOwner();

  TCustomEasyParser* FOwner;
  std::vector<std::unique_ptr<TEasyParserStyle>> FItems;
  int FUpdateCount = 0;
  bool FApplyingColors = false;
};

// One update bracket for a scope, ended also when the scope is left by an exception.
class TEasyStylesUpdate {
public:
  explicit TEasyStylesUpdate(TEasyParserStyles& styles) : FStyles(styles) { FStyles.BeginUpdate(); }
  ~TEasyStylesUpdate() { FStyles.EndUpdate(); }
  TEasyStylesUpdate(const TEasyStylesUpdate&) = delete;
  TEasyStylesUpdate& operator=(const TEasyStylesUpdate&) = delete;

private:
  TEasyParserStyles& FStyles;
};

// Gives every style whose name is in the mapping's table that record's look and texts, in one update
// bracket; styles of other names stay as they are.
void LoadColorScheme(TEasyParserStyles& styles, TEasyColorMapping mapping);
