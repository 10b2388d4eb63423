// The parser family's common interface: what edit sources, painters and exporters call on any parser, the
// sources that listen to it, and the list of all parsers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/GraphicsTypes.h"
#include "platform/core/WideString.h"
#include "text/base/EasyNotifierList.h"

// The editor's colour set; the parser only passes it through to its styles.
class TCustomEasyEditorColors;

class TCustomEasyParser {
public:
  using TClientList = TEasyNotifierList<TCustomEasyParser*>;

  TCustomEasyParser();
  TCustomEasyParser(const TCustomEasyParser&) = delete;
  TCustomEasyParser& operator=(const TCustomEasyParser&) = delete;
  // Clients that are removal observers hear that the parser goes, so they drop their pointer to it.
  virtual ~TCustomEasyParser();

  virtual void NotifyClients();
  virtual void ApplyColors(TCustomEasyEditorColors* colors, bool toStyles);
  virtual void Reset() {}
  virtual int NextToken() { return -1; }
  virtual int PeekToken(WideString& text);
  virtual bool Eof() const { return true; }
  virtual void TokenText(WideString& text) const { text.clear(); }
  virtual int LineIndex() const { return -1; }
  virtual void LineChanged() {}
  // Consumes the token that starts at the 1-based pos of line, moves pos after it, may change state and
  // returns the token's number (-1 for no style). line must stay unchanged during the call; its character
  // after the last one is the terminating 0 that masks stop at.
  virtual int Tokenize(int& state, const WideString& line, int& pos) = 0;
  virtual void GetTokenFont(int token, TColor& color, TFontStyles& style) const = 0;
  virtual TColor GetTokenBackColor(int token) const = 0;
  virtual TColor GetDefaultBackColor() const = 0;
  virtual int StyleCount() const = 0;
  virtual void SetBackColor(TColor color);
  virtual int IndexOfToken(const WideString& name) const;

  int ParseLine() const { return FParseLine; }
  void SetParseLine(int value) {
    if (value == FParseLine)
      return;
    FParseLine = value;
    LineChanged();
  }
  int CurrentState() const { return FCurrentState; }
  int InitialState() const { return FInitialState; }
  // Characters an edit source adds to its word delimiters.
  const WideString& Delimiters() const { return FDelimiters; }
  void SetDelimiters(WideString value) { FDelimiters = std::move(value); }

  // A client is known by (object, tag); registering it again moves it to the end.
  template <class T>
  void RegisterClient(T* object, TClientList::TMethod method, int tag = 0) {
    FClients.AddNotifier(object, std::move(method), tag);
  }
  void UnregisterClient(const void* object, int tag = 0) { FClients.RemoveNotifier(object, tag); }
  int ClientCount() const { return FClients.Count(); }

  // Lines walked by a source parser; not owned.
  const std::vector<WideString>* Strings() const { return FStrings; }
  void SetStrings(const std::vector<WideString>* value) { FStrings = value; }

protected:
  int FCurrentState = 0;

private:
  int FParseLine = 0;
  int FInitialState = 0;
  WideString FDelimiters;
  TClientList FClients;
  const std::vector<WideString>* FStrings = nullptr;
};

// Every live parser, oldest first; the global editor settings walk it.
const std::vector<TCustomEasyParser*>& ParserList();
