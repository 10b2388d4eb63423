// The text form of the component stream, as the class library writes and reads it.
#include <cctype>
#include <charconv>
#include <cmath>

#include "text/settings/EasyComponentStream.h"
#include "text/base/EasyUtils.h"

namespace {

using enum TEasyValueType;

// Every line of the text form ends with CR LF, including the closing "end". The parser counts
// every byte up to a blank as white space, so it reads LF-only text as well.
constexpr std::string_view kLineBreak = "\r\n";
// Longer strings are split into pieces joined with " +" at this many characters.
constexpr int kLineLength = 64;
// Binary values are written 32 bytes, or 64 hex digits, per line. A value of 32 bytes or more
// starts on a new line after "{"; a shorter one stays on the line of the "{".
constexpr int kBytesPerLine = 32;
// The parser refuses a value once its depth passes this. Depth counts enclosing lists and
// collection items, so text that keeps nesting ends in an error rather than in unbounded
// recursion.
constexpr int kMaxNesting = 64;

// Builds the text form in Out. Level is the indentation depth; each step in is matched by a step
// out, so Indent and NewLine always place the next item two blanks per level of nesting.
class TTextWriter {
public:
  std::string Out;

  void Indent() { Out.append(2 * static_cast<std::size_t>(Level), ' '); }
  // Starts the next item of a list, binary value, collection or long string on its own line at the
  // current depth.
  void NewLine() {
    Out += kLineBreak;
    Indent();
  }

  // Writes "object Form1: TForm" for Name "Form1" and ClassName "TForm", or "object TForm" when
  // the name is empty. The properties go one level in, and "end" goes back at the object's own
  // level.
  void Object(const TEasyStreamObject& object) {
    Indent();
    Out += "object ";
    if (!object.Name.empty())
      Out += object.Name + ": ";
    Out += object.ClassName;
    Out += kLineBreak;
    ++Level;
    Properties(object.Properties);
    --Level;
    Indent();
    Out += "end";
    Out += kLineBreak;
  }

  // Value may add lines of its own, for list items or string pieces, but it always leaves the
  // output at the end of its last line, where the CR LF goes.
  void Properties(const std::vector<TEasyStreamProperty>& properties) {
    for (const TEasyStreamProperty& property : properties) {
      Indent();
      Out += property.Name;
      Out += " = ";
      Value(property.Value);
      Out += kLineBreak;
    }
  }

  // Printable ASCII goes in quoted runs, other characters as "#" codes; an 8-bit string keeps its bytes
  // above 127 inside the quotes, a wide one writes them as codes.
  template <class Char>
  void String(std::basic_string_view<Char> s, bool wide) {
    // Nothing else would be written for an empty string, so it needs the explicit pair of quotes.
    if (s.empty()) {
      Out += "''";
      return;
    }
    // Control characters below 32 and the quote itself always become codes. A wide string also
    // codes everything above 127, while an 8-bit byte such as 233 is read unsigned, stays quotable
    // and is copied raw.
    const auto quotable = [wide](Char c) {
      const auto code = static_cast<std::make_unsigned_t<Char>>(c);
      return code >= 32 && code != '\'' && (!wide || code <= 127);
    };
    const std::size_t length = s.size();
    // String pieces are indented one level deeper than the property. A string of more than 64
    // characters starts on a new line after " = ".
    ++Level;
    if (length > static_cast<std::size_t>(kLineLength))
      NewLine();
    std::size_t i = 0;
    std::size_t lineStart = 0;
    // Each turn emits one quoted run or one code. lineStart is where the current output line began
    // in s. For 100 printable characters, the first run covers 0..63, then " +" and a new line,
    // then a run of 64..99 with no break, because i reaches the length.
    while (i < length) {
      bool lineBreak = false;
      if (quotable(s[i])) {
        const std::size_t start = i;
        do
          ++i;
        while (i < length && quotable(s[i]) && i - lineStart < static_cast<std::size_t>(kLineLength));
        // True only when the run stopped at the line limit, not at a character that needs a code.
        lineBreak = i - lineStart >= static_cast<std::size_t>(kLineLength);
        Out += '\'';
        for (std::size_t j = start; j < i; ++j)
          Out += static_cast<char>(s[j]);
        Out += '\'';
      } else {
        Out += '#';
        Out += std::to_string(static_cast<std::make_unsigned_t<Char>>(s[i]));
        ++i;
        // A code counts as one character toward the limit, even though it takes several characters
        // of output.
        lineBreak = i - lineStart >= static_cast<std::size_t>(kLineLength);
      }
      // The last piece gets no " +", even when it ends exactly at the limit.
      if (lineBreak && i < length) {
        Out += " +";
        NewLine();
        lineStart = i;
      }
    }
    --Level;
  }

  // Without a format, to_chars gives the shortest text that reads back to the same double, and the
  // suffix follows directly after it.
  void Float(double value, std::string_view suffix) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Out.append(buffer, result.ptr);
    Out += suffix;
  }

  void Value(const TEasyStreamValue& v) {
    switch (v.Type) {
    case vaList:
      Out += '(';
      ++Level;
      for (const TEasyStreamValue& item : v.List) {
        NewLine();
        Value(item);
      }
      --Level;
      Out += ')';
      break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: Out += std::to_string(v.Int); break;
    case vaExtended:
    case vaDouble: Float(v.Float, ""); break;
    // The value is rounded to single precision before it is written.
    case vaSingle: Float(static_cast<float>(v.Float), "s"); break;
    // Currency is held as the amount in Float but written scaled by 10000 with a "c" suffix, so
    // 1.5 becomes "15000c". The parser divides by 10000 again.
    case vaCurrency: Float(v.Float * 10000, "c"); break;
    case vaDate: Float(v.Float, "d"); break;
    case vaString:
    case vaLString: String<char>(v.Bytes, false); break;
    case vaWString:
    case vaUTF8String: String<char16_t>(v.Text, true); break;
    case vaIdent: Out += v.Ident; break;
    case vaFalse: Out += "False"; break;
    case vaTrue: Out += "True"; break;
    case vaNil: Out += "nil"; break;
    // Each chunk of up to 32 bytes is written as hex by StrToHex. The closing "}" follows the last
    // chunk on the same line.
    case vaBinary: {
      Out += '{';
      ++Level;
      const bool multiLine = v.Bytes.size() >= static_cast<std::size_t>(kBytesPerLine);
      for (std::size_t at = 0; at < v.Bytes.size(); at += kBytesPerLine) {
        if (multiLine)
          NewLine();
        Out += StrToHex(std::string_view(v.Bytes).substr(at, kBytesPerLine));
      }
      --Level;
      Out += '}';
      break;
    }
    case vaSet:
      Out += '[';
      for (std::size_t i = 0; i < v.SetMembers.size(); ++i) {
        if (i > 0)
          Out += ", ";
        Out += v.SetMembers[i];
      }
      Out += ']';
      break;
    // Each item is written as "item", its properties one level deeper, then "end", and the whole
    // collection sits inside angle brackets.
    case vaCollection:
      Out += '<';
      ++Level;
      for (const auto& item : v.Items) {
        NewLine();
        Out += "item";
        Out += kLineBreak;
        ++Level;
        Properties(item);
        --Level;
        Indent();
        Out += "end";
      }
      --Level;
      Out += '>';
      break;
    // A vaNull value has no text form, so writing one raises the write error.
    case vaNull: throw EEasyStreamError("Stream write error");
    }
  }

private:
  int Level = 0;
};

// The kinds of token the parser reads. End means the input is exhausted.
enum class TTokenKind { End, Symbol, Identifier, String, Integer, Float };

// One token. Only the fields of its Kind are set, and Next resets the whole token before reading
// each one.
struct TToken {
  TTokenKind Kind = TTokenKind::End;
  char Symbol = 0;
  std::string Text;       // identifier, or the raw digits of a number
  WideString Chars;       // a string's characters
  bool Wide = false;      // a "#" code above 127 made the string wide
  char FloatSuffix = 0;   // 's', 'c', 'd' or 0
  std::int64_t Int = 0;
  double Float = 0;
};

// A recursive-descent reader with one token of lookahead. The constructor reads the first token,
// and every accessor checks Token and then calls Next to advance. Line counts the LFs passed so
// far and goes into each error message.
class TTextParser {
public:
  explicit TTextParser(std::string_view in) : In(in) { Next(); }

  // The first identifier after the keyword is taken as the class. If ":" follows, it was the name,
  // so "object Form1: TForm" gives Name "Form1" and ClassName "TForm".
  TEasyStreamObject Object() {
    const std::string keyword = Identifier();
    if (!SameKeyword(keyword, "object") && !SameKeyword(keyword, "inherited") && !SameKeyword(keyword, "inline"))
      Error("Object expected");
    TEasyStreamObject object;
    object.ClassName = Identifier();
    if (IsSymbol(':')) {
      Next();
      object.Name = object.ClassName;
      object.ClassName = Identifier();
    }
    if (IsSymbol('[')) { // a child position, meaningless for a single object
      Next();
      Expect(TTokenKind::Integer);
      ExpectSymbol(']');
    }
    // Every token until "end" must start a property at depth 0. A nested object keyword is refused
    // rather than read as a property.
    while (!IsEndKeyword()) {
      if (Token.Kind == TTokenKind::Identifier && (SameKeyword(Token.Text, "object") ||
                                                   SameKeyword(Token.Text, "inherited") ||
                                                   SameKeyword(Token.Text, "inline")))
        Error("Child components are not supported");
      object.Properties.push_back(Property(0));
    }
    // Consumes "end". Anything after it is an error, so a text holds exactly one object.
    Next();
    if (Token.Kind != TTokenKind::End)
      Error("End of text expected");
    return object;
  }

private:
  [[noreturn]] void Error(const std::string& what) {
    throw EEasyStreamError(what + " on line " + std::to_string(Line));
  }

  // Only a is lowercased, so callers must pass b in lower case. With "end", the words "END" and
  // "End" both match.
  static bool SameKeyword(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
      return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
        return false;
    return true;
  }
  bool IsSymbol(char c) const { return Token.Kind == TTokenKind::Symbol && Token.Symbol == c; }
  bool IsEndKeyword() const { return Token.Kind == TTokenKind::Identifier && SameKeyword(Token.Text, "end"); }
  void ExpectSymbol(char c) {
    if (!IsSymbol(c))
      Error(std::string("'") + c + "' expected");
    Next();
  }
  // The message names an integer for Integer and an identifier for any other kind.
  void Expect(TTokenKind kind) {
    if (Token.Kind != kind)
      Error(kind == TTokenKind::Integer ? "Integer expected" : "Identifier expected");
    Next();
  }
  std::string Identifier() {
    if (Token.Kind != TTokenKind::Identifier)
      Error("Identifier expected");
    std::string name = Token.Text;
    Next();
    return name;
  }

  // The name may be dotted, such as "Font.Name", because identifier tokens take in dots.
  TEasyStreamProperty Property(int depth) {
    TEasyStreamProperty property;
    property.Name = Identifier();
    ExpectSymbol('=');
    property.Value = Value(depth);
    return property;
  }

  // Dispatches on the kind of the current token. Symbols fall through to the bracketed forms
  // handled below the switch.
  TEasyStreamValue Value(int depth) {
    if (depth > kMaxNesting)
      Error("Nesting too deep");
    TEasyStreamValue v;
    switch (Token.Kind) {
    case TTokenKind::Integer:
      // Integer picks the narrowest width, so "5" becomes vaInt8 whatever width it was written
      // from.
      v = TEasyStreamValue::Integer(Token.Int);
      Next();
      return v;
    case TTokenKind::Float:
      v.Float = Token.Float;
      // No suffix means vaExtended. Currency is divided back by 10000, so "15000c" gives 1.5.
      v.Type = Token.FloatSuffix == 's'   ? vaSingle
               : Token.FloatSuffix == 'c' ? vaCurrency
               : Token.FloatSuffix == 'd' ? vaDate
                                          : vaExtended;
      if (v.Type == vaCurrency)
        v.Float /= 10000;
      Next();
      return v;
    case TTokenKind::String: return StringValue();
    // False, True and nil are matched in any case. Any other bare word becomes an identifier
    // value.
    case TTokenKind::Identifier: {
      const std::string name = Identifier();
      if (SameKeyword(name, "false"))
        return TEasyStreamValue::Boolean(false);
      if (SameKeyword(name, "true"))
        return TEasyStreamValue::Boolean(true);
      if (SameKeyword(name, "nil"))
        return v; // vaNil
      return TEasyStreamValue::Identifier(name);
    }
    case TTokenKind::Symbol: break;
    case TTokenKind::End: Error("Value expected");
    }
    const char symbol = Token.Symbol;
    // A set is identifiers separated by commas. "[]" is the empty set, a trailing comma as in
    // "[a,]" is accepted, and "[a b]" raises "',' expected".
    if (symbol == '[') {
      Next();
      v.Type = vaSet;
      while (!IsSymbol(']')) {
        v.SetMembers.push_back(Identifier());
        if (!IsSymbol(']'))
          ExpectSymbol(',');
      }
      Next();
    } else if (symbol == '(') {
      Next();
      v.Type = vaList;
      // List items follow one another with no separators until ")".
      while (!IsSymbol(')'))
        v.List.push_back(Value(depth + 1));
      Next();
    } else if (symbol == '<') {
      Next();
      v.Type = vaCollection;
      // An optional "[n]" after "item" is read and dropped. Each item's properties run until its
      // "end".
      while (!IsSymbol('>')) {
        if (Token.Kind != TTokenKind::Identifier || !SameKeyword(Token.Text, "item"))
          Error("'item' expected");
        Next();
        if (IsSymbol('[')) {
          Next();
          Expect(TTokenKind::Integer);
          ExpectSymbol(']');
        }
        std::vector<TEasyStreamProperty> item;
        while (!IsEndKeyword())
          item.push_back(Property(depth + 1));
        Next();
        v.Items.push_back(std::move(item));
      }
      Next();
    } else if (symbol == '{') {
      v.Type = vaBinary;
      v.Bytes = BinaryBody();
      Next();
    } else {
      Error(std::string("Invalid value '") + symbol + "'");
    }
    return v;
  }

  // Pieces of a string joined with "+" across lines.
  TEasyStreamValue StringValue() {
    // Concatenates the pieces joined by "+". A code above 127 in any piece makes the whole value
    // vaWString. Otherwise every character is at most 255 and fits a byte, and more than 255 of
    // them give vaLString.
    WideString chars;
    bool wide = false;
    for (;;) {
      chars += Token.Chars;
      wide = wide || Token.Wide;
      Next();
      if (!IsSymbol('+'))
        break;
      Next();
      if (Token.Kind != TTokenKind::String)
        Error("String expected");
    }
    TEasyStreamValue v;
    if (wide) {
      v.Type = vaWString;
      v.Text = std::move(chars);
    } else {
      v.Type = chars.size() > 255 ? vaLString : vaString;
      v.Bytes.assign(chars.begin(), chars.end());
    }
    return v;
  }

  // The hexadecimal digits up to "}", white space ignored; the token after "}" is read by the caller.
  std::string BinaryBody() {
    std::string digits;
    // Reads the input directly, bypassing the tokenizer, so it counts newlines itself to keep Line
    // right.
    while (Pos < In.size() && In[Pos] != '}') {
      const char c = In[Pos++];
      if (c == '\n')
        ++Line;
      if (std::isxdigit(static_cast<unsigned char>(c)))
        digits += c;
      else if (!std::isspace(static_cast<unsigned char>(c)))
        Error("Invalid binary value");
    }
    if (Pos >= In.size())
      Error("'}' expected");
    ++Pos;
    // Any EEasyError from HexToStr is reported as an invalid binary value on the current line.
    try {
      return HexToStr(digits);
    } catch (const EEasyError&) {
      Error("Invalid binary value");
    }
  }

  // Every byte up to and including a space is blank, so tabs and CR are skipped too.
  void SkipBlanks() {
    while (Pos < In.size() && static_cast<unsigned char>(In[Pos]) <= ' ') {
      if (In[Pos] == '\n')
        ++Line;
      ++Pos;
    }
  }

  // The first character decides the kind. Dots join identifiers, so "Font.Name" is one token. "-"
  // and "$" start numbers, and any other character is a one-character symbol.
  void Next() {
    SkipBlanks();
    Token = TToken();
    if (Pos >= In.size())
      return;
    const char c = In[Pos];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      Token.Kind = TTokenKind::Identifier;
      while (Pos < In.size() && (std::isalnum(static_cast<unsigned char>(In[Pos])) || In[Pos] == '_' || In[Pos] == '.'))
        Token.Text += In[Pos++];
    } else if (c == '\'' || c == '#') {
      ReadString();
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '$') {
      ReadNumber();
    } else {
      Token.Kind = TTokenKind::Symbol;
      Token.Symbol = c;
      ++Pos;
    }
  }

  // Quoted runs ('' inside stands for one quote) and "#" codes, written back to back.
  void ReadString() {
    // A string token is quoted runs and codes written with no blanks between them, as in
    // 'ab'#13#10'c'. A quoted run may not cross a line break.
    Token.Kind = TTokenKind::String;
    while (Pos < In.size() && (In[Pos] == '\'' || In[Pos] == '#')) {
      if (In[Pos] == '\'') {
        ++Pos;
        for (;;) {
          if (Pos >= In.size() || In[Pos] == '\r' || In[Pos] == '\n')
            Error("Unterminated string");
          if (In[Pos] == '\'') {
            if (Pos + 1 < In.size() && In[Pos + 1] == '\'') {
              Token.Chars += u'\'';
              Pos += 2;
              continue;
            }
            ++Pos;
            break;
          }
          // Each raw byte becomes the character of the same value, read as Latin-1; multi-byte
          // UTF-8 in the input is not decoded.
          Token.Chars += static_cast<char16_t>(static_cast<unsigned char>(In[Pos++]));
        }
      } else {
        ++Pos;
        unsigned code = 0;
        // The code is decimal. A "#" with no digits, or a code above 0xFFFF, is an error.
        const auto result = std::from_chars(In.data() + Pos, In.data() + In.size(), code);
        if (result.ec != std::errc() || code > 0xFFFF)
          Error("Invalid character code");
        Pos = static_cast<std::size_t>(result.ptr - In.data());
        Token.Chars += static_cast<char16_t>(code);
        Token.Wide = Token.Wide || code > 127;
      }
    }
  }

  void ReadNumber() {
    const std::size_t start = Pos;
    // The hex digits are read as an unsigned 64-bit number and then cast, so "$FFFFFFFFFFFFFFFF"
    // gives -1. No sign may follow "$".
    if (In[Pos] == '$') {
      ++Pos;
      std::uint64_t value = 0;
      const auto result = std::from_chars(In.data() + Pos, In.data() + In.size(), value, 16);
      if (result.ec != std::errc())
        Error("Invalid number");
      Pos = static_cast<std::size_t>(result.ptr - In.data());
      Token.Kind = TTokenKind::Integer;
      Token.Int = static_cast<std::int64_t>(value);
      return;
    }
    if (In[Pos] == '-')
      ++Pos;
    // A ".", an "e" or "E" (with an optional exponent sign), or a suffix letter makes the number a
    // float. "12c", for example, is currency 0.0012.
    bool isFloat = false;
    while (Pos < In.size()) {
      const char c = In[Pos];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        ++Pos;
      } else if (c == '.' || c == 'e' || c == 'E') {
        isFloat = true;
        ++Pos;
        if ((c == 'e' || c == 'E') && Pos < In.size() && (In[Pos] == '+' || In[Pos] == '-'))
          ++Pos;
      } else {
        break;
      }
    }
    const std::string_view digits = In.substr(start, Pos - start);
    char suffix = 0;
    if (Pos < In.size() && (In[Pos] == 's' || In[Pos] == 'c' || In[Pos] == 'd' || In[Pos] == 'S' ||
                            In[Pos] == 'C' || In[Pos] == 'D')) {
      suffix = static_cast<char>(std::tolower(static_cast<unsigned char>(In[Pos++])));
      isFloat = true;
    }
    if (isFloat) {
      Token.Kind = TTokenKind::Float;
      Token.FloatSuffix = suffix;
      const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), Token.Float);
      // The whole scanned text must convert, so "1.2.3" and a lone "-" are rejected.
      if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        Error("Invalid number");
    } else {
      Token.Kind = TTokenKind::Integer;
      // A decimal integer outside the 64-bit range fails the conversion and is reported as an
      // invalid number.
      const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), Token.Int);
      if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        Error("Invalid number");
    }
  }

  // A view only. The caller's text must outlive the parser, which the wrapper below ensures by
  // keeping the parser inside the call.
  std::string_view In;
  std::size_t Pos = 0;
  // Counted from 1.
  int Line = 1;
  TToken Token;
};

} // namespace

// Raises EEasyStreamError if any value, at any depth, is vaNull.
std::string ComponentStreamToText(const TEasyStreamObject& object) {
  TTextWriter writer;
  writer.Object(object);
  return std::move(writer.Out);
}

// Building the parser already reads the first token. Every error names the line where it was
// found.
TEasyStreamObject TextToComponentStream(std::string_view text) {
  TTextParser parser(text);
  return parser.Object();
}
