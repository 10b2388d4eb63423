// The snippets the HTML and PHP toolbars put into a document, and the text transformations of the shell's
// editing commands.
#pragma once

#include <span>

#include "platform/core/GraphicsTypes.h"
#include "platform/core/WideString.h"

// One toolbar or menu item that inserts text: with a closing text it wraps the selection, else it replaces it.
struct THtmlInsertion {
  const char* Name;
  const char* Caption;
  const char16_t* Open;
  const char16_t* Close; // null: insert Open only
  // The shorter text of its toolbar button; null: the caption.
  const char* ButtonText = nullptr;
};

// The HTML toolbar's tag items, the form elements and the PHP items that wrap or insert fixed text.
std::span<const THtmlInsertion> HtmlInsertions();
// The special characters, in menu order; each item inserts its own text (its hint).
std::span<const char16_t* const> HtmlSymbols();

// "#RRGGBB" in upper-case digits for a colour in the 0x00BBGGRR form.
WideString HtmlColorCode(TColor color);

// A PHP statement that prints the HTML: print "<html>\n"; with "\", '"' and "$" escaped, so that PHP
// prints the text as it stands.
WideString HtmlToPhp(std::u16string_view html);

// The count of blanks and control characters at the start of a line.
int LeadingBlankCount(std::u16string_view line);
// Every line of the text without its leading blanks and control characters, joined with CR LF.
WideString RemoveIndentation(std::u16string_view text);
