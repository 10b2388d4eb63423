// The HTML and PHP snippets and the text transformations of the shell's editing commands.
#include "shell/documents/HtmlInsertions.h"

#include <array>

#include "text/lines/EasyWideStrings.h"

namespace {

// Each row gives the item's name, caption, opening text, optional closing text and optional
// shorter button text. A null closing text inserts the opening text alone, as for line breaks,
// inputs and the quote item. Multi-line snippets break lines with CR LF.
constexpr THtmlInsertion Insertions[] = {
    {"TBItemStrong", "B", u"<b>", u"</b>"},
    {"TBItemItalic", "I", u"<i>", u"</i>"},
    {"TBItemUnderLine", "U", u"<u>", u"</u>"},
    {"TBItemParagraph", "<p>", u"<p>", u"</p>"},
    {"TBItemBR", "<br>", u"<br>", nullptr},
    {"TBItemLeft", "Align Left", u"<div align=\"left\">", u"</div>", "Left"},
    {"TBItemCenter", "Center", u"<div align=\"center\">", u"</div>"},
    {"TBItemRight", "Align Right", u"<div align=\"right\">", u"</div>", "Right"},
    {"TBItemImage", "Image", u"<img src=\"\" width=\"\" height=\"\" alt=\"\" border=0>", nullptr, "<img>"},
    {"TBItemHyperLink", "Hyperlink", u"<a href=\"\">", u"</a>", "<a>"},
    {"TBItemMailTo", "E-mail Link", u"<a href=\"mailto:\">", u"</a>", "mailto:"},
    {"TBItemH1", "Heading 1", u"<h1>", u"</h1>"},
    {"TBItemH2", "Heading 2", u"<h2>", u"</h2>"},
    {"TBItemH3", "Heading 3", u"<h3>", u"</h3>"},
    {"TBItemH4", "Heading 4", u"<h4>", u"</h4>"},
    {"TBItemForm", "Form", u"<form action=\"myscript.php\" method=\"post\">", u"</form>"},
    {"TBItemButton", "Submit Button", u"<input type=\"submit\" value=\"Send\">", nullptr},
    {"TBItemImgButton", "Image Button", u"<input type=\"image\" src=\"image.gif\" name=\"sub\">", nullptr},
    {"TBItemInput", "Text Field", u"<input type=\"text\" value=\"\">", nullptr},
    {"TBItemInputHidden", "Hidden Field", u"<input type=\"hidden\" value=\"\">", nullptr},
    {"TBItemInputPswd", "Password Field", u"<input type=\"password\" value=\"\">", nullptr},
    {"TBItemTextArea", "Text Area", u"<textarea rows=5 cols=20 wrap=\"off\">", u"</textarea>"},
    {"TBItemRadioButton", "Radio Button", u"<input type=\"radio\" value=\"\" checked name=\"R\">", nullptr},
    {"TBItemCheckBox", "Check Box", u"<input type=\"checkbox\" name=\"Check\" value=\"ON\">", nullptr},
    {"TBItemDropDownMenu", "Drop-Down Menu",
     u"<select size=\"1\" name=\"D\">\r\n  <option value=\"value1\">Item1</option>\r\n</select>", nullptr},
    {"TBItemBig", "Big", u"<big>", u"</big>", "big"},
    {"TBItemSmall", "Small", u"<small>", u"</small>", "small"},
    {"TBItemSubscript", "Subscript", u"<sub>", u"</sub>", "sub"},
    {"TBItemSupscript", "Superscript", u"<sup>", u"</sup>", "sup"},
    {"TBPHPTags", "<?...?>", u"<?php\r\n", u"\r\n?>"},
    {"TBInsertQuote", "\\\"", u"\\\"", nullptr},
    {"TBCommentBlock", "Comment Block", u"/*", u"*/"},
};

// The special characters are entity texts, twenty of them, in menu order.
constexpr std::array<const char16_t*, 20> Symbols = {
    u"&nbsp;", u"&copy;", u"&reg;", u"&trade;", u"&euro;",  u"&pound;", u"&bdquo;", u"&ldquo;", u"&laquo;", u"&raquo;",
    u"&gt;",   u"&lt;",   u"&ge;",  u"&le;",    u"&asymp;", u"&ne;",    u"&equiv;", u"&sect;",  u"&amp;",   u"&infin;",
};

// Every code unit up to and including the space counts as blank: tab, CR, LF and other control
// characters too.
bool IsBlank(char16_t c) { return c <= u' '; }

} // namespace

// The span views the table itself, which is static, so it stays valid for the whole run.
std::span<const THtmlInsertion> HtmlInsertions() {
  return Insertions;
}

std::span<const char16_t* const> HtmlSymbols() {
  return Symbols;
}

WideString HtmlColorCode(TColor color) {
  constexpr char16_t Digits[] = u"0123456789ABCDEF";
  WideString code = u"#";
  // Red is the low byte of the 0x00BBGGRR value and comes first in the code.
  for (int shift : {0, 8, 16}) {
    // For 0x00336699 the bytes come out as 0x99, 0x66 and 0x33, giving "#996633". Bits above the
    // third byte are never read.
    const int byte = (color >> shift) & 0xFF;
    code += Digits[byte >> 4];
    code += Digits[byte & 0xF];
  }
  return code;
}

WideString HtmlToPhp(std::u16string_view html) {
  WideString escaped;
  // One extra character per eight is reserved for escapes; more escapes simply grow the string.
  escaped.reserve(html.size() + html.size() / 8);
  for (const char16_t c : html) {
    // For example a"$b becomes a\"\$b. The escaped $ keeps PHP from expanding a variable inside
    // the double quotes.
    if (c == u'\\' || c == u'"' || c == u'$')
      escaped += u'\\';
    escaped += c;
  }
  // The text is closed with a backslash-n escape, so PHP prints a line break after it: <p> gives
  // print "<p>\n";.
  return u"print \"" + escaped + u"\\n\";";
}

int LeadingBlankCount(std::u16string_view line) {
  std::size_t count = 0;
  // A line made only of blanks counts its whole length, so it is removed entirely.
  while (count < line.size() && IsBlank(line[count]))
    ++count;
  return static_cast<int>(count);
}

WideString RemoveIndentation(std::u16string_view text) {
  WideString result;
  // CR LF goes only between lines, never before the first one.
  bool first = true;
  const auto add = [&](std::u16string_view line) {
    if (!first)
      result += u"\r\n";
    first = false;
    result += line.substr(static_cast<std::size_t>(LeadingBlankCount(line)));
  };
  SplitTextLines(text, add);
  // A selection that ends at a line start ends with a line break; it stays.
  if (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
    add(u"");
  return result;
}
