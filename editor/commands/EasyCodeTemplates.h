// Code templates: abbreviations that expand into code, their lookup for the template popup, and their file
// ("code2.dat") in the text form of the component stream.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WideString.h"
#include "text/settings/EasyPersistent.h"

class TEasyCodeTemplate : public TEasyPersistent {
public:
  // The abbreviation typed before the template command.
  const WideString& Name() const { return FName; }
  void SetName(WideString name) { FName = std::move(name); }
  const WideString& Desc() const { return FDesc; }
  void SetDesc(WideString desc) { FDesc = std::move(desc); }
  // The inserted lines; the first "|" in them marks where the caret goes.
  const std::vector<WideString>& Code() const { return FCode; }
  void SetCode(std::vector<WideString> code) { FCode = std::move(code); }

  void Assign(const TEasyCodeTemplate& source);
  void GetProperties(TEasyPropertyList& list) override;

  bool operator==(const TEasyCodeTemplate& other) const {
    return FName == other.FName && FDesc == other.FDesc && FCode == other.FCode;
  }

private:
  WideString FName;
  WideString FDesc;
  std::vector<WideString> FCode;
};

// One entry of the completion popup: its text in the popup's RTF subset and the template index it stands for.
struct TEasyPopupItem {
  WideString Text;
  int Object = -1;
  bool operator==(const TEasyPopupItem&) const = default;
};

class TEasyCodeTemplates : public TEasyPersistent {
public:
  TEasyCodeTemplates() = default;
  TEasyCodeTemplates(const TEasyCodeTemplates& source) { Assign(source); }
  TEasyCodeTemplates& operator=(const TEasyCodeTemplates& source) {
    Assign(source);
    return *this;
  }

  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EEasyListError "List Index out of bounds Index: %d" for a bad index.
  TEasyCodeTemplate& Items(int index);
  const TEasyCodeTemplate& Items(int index) const;
  TEasyCodeTemplate& Add();
  void Delete(int index);
  void Clear() { FItems.clear(); }
  void Assign(const TEasyCodeTemplates& source);
  bool operator==(const TEasyCodeTemplates& other) const;

  // Reads the file written by SaveToFile. A file that cannot be read raises EPlatformError, text that is
  // not in the stream's form raises EEasyStreamError; either way the collection keeps what it held. A file
  // whose list is empty leaves the collection as it was.
  void LoadFromFile(const std::string& fileName);
  // Replaces the file safely (temporary file, then rename); raises EPlatformError when it cannot.
  void SaveToFile(const std::string& fileName) const;
  void LoadFromStream(std::string_view text);
  // The text form: a TEasyHolder whose property P holds the templates; CR LF line ends. The strings are
  // written in the ANSI code page; one holding a character that code page lacks is written as "#" codes.
  std::string SaveToStream() const;

  // The templates to offer for a word, as indexes. When the first template whose name begins with the word
  // has exactly that name, it alone is listed and Exact is set; otherwise every template that begins with
  // the word is listed, or every template when none does. Names compare without case for ASCII letters.
  void FindTemplates(std::u16string_view word, std::vector<int>& list, bool& exact) const;
  // Fills the popup with "Desc|{\b Name}" per listed template; answers 0 for an exact match, else -1.
  int FillPopup(std::vector<TEasyPopupItem>& items, std::u16string_view word) const;

  void GetProperties(TEasyPropertyList& list) override { (void)list; }
  std::optional<TEasyCollectionAccess> GetCollection() override;

private:
  // Owned one by one so that references handed out survive later additions.
  std::vector<std::unique_ptr<TEasyCodeTemplate>> FItems;
};
