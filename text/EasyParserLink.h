// What an edit source needs of its syntax parser: change and removal notices, the parser's word
// delimiters, token numbers by name and the hyperlink style.
#pragma once

#include <functional>
#include <string_view>

#include "text/EasyCharSets.h"

class TEasyParserLink {
public:
  // The parser calls onChanged whenever its scheme or styles change, and onRemoved when it is destroyed;
  // owner keys the registration.
  virtual void AddSourceNotifier(const void* owner, std::function<void()> onChanged,
                                 std::function<void()> onRemoved) = 0;
  virtual void RemoveSourceNotifier(const void* owner) = 0;

  // Characters the scheme treats as word delimiters, besides the default blanks.
  virtual TEasyCharSet GetDelimiters() const = 0;
  // The index of the token named name ("tstring", "tcomment"); -1 when the scheme has none.
  virtual int GetTokenIndex(std::string_view name) const = 0;
  // The style number hyperlinks are drawn with; -1 when none.
  virtual int GetUrlStyle() const = 0;

protected:
  ~TEasyParserLink() = default;
};
