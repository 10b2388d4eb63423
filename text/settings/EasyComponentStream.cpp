// The binary form of the component stream, little-endian as the class library writes it.
#include "text/settings/EasyComponentStream.h"

#include "platform/core/CodePages.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Written as the first four bytes of every stream; ReadComponentStream refuses any input that does
// not begin with them.
constexpr std::string_view kSignature = "TPF0";
// Lists and collections nest; a damaged stream must not recurse without bound.
constexpr int kMaxNesting = 64;

using enum TEasyValueType;

[[noreturn]] void RaiseReadError() { throw EEasyStreamError("Stream read error"); }
[[noreturn]] void RaiseFormatError() { throw EEasyStreamError("Invalid stream format"); }

// The 80-bit extended float: sign and 15-bit exponent (bias 16383), then a 64-bit mantissa whose top bit
// is the integer bit.
void DoubleToExtended(double value, unsigned char out[10]) {
  // A zero value leaves both fields 0, and only the sign bit is set below, so -0.0 keeps its sign.
  std::uint64_t mantissa = 0;
  std::uint16_t exponent = 0;
  const bool negative = std::signbit(value);
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    // The top two mantissa bits are set, giving the quiet NaN pattern; the sign still comes from
    // signbit.
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0) {
    int e = 0;
    const double m = std::frexp(std::fabs(value), &e); // m in [0.5, 1)
    // m is below 1, so m·2^64 fits in 64 bits with its top bit set; for 1.0, frexp gives m 0.5 and
    // e 1, so the mantissa is 0x8000000000000000 and the exponent 1 - 1 + 16383 = 16383.
    mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
    exponent = static_cast<std::uint16_t>(e - 1 + 16383);
  }
  if (negative)
    exponent |= 0x8000;
  // Bytes 0 to 7 hold the mantissa with its lowest byte first, and bytes 8 and 9 hold the sign and
  // exponent word.
  for (int i = 0; i < 8; ++i)
    out[i] = static_cast<unsigned char>(mantissa >> (8 * i));
  out[8] = static_cast<unsigned char>(exponent);
  out[9] = static_cast<unsigned char>(exponent >> 8);
}

double ExtendedToDouble(const unsigned char in[10]) {
  std::uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i)
    mantissa |= std::uint64_t{in[i]} << (8 * i);
  const int word = in[8] | (in[9] << 8);
  const bool negative = (word & 0x8000) != 0;
  const int exponent = word & 0x7FFF;
  double value = 0;
  // Shifting out the integer bit tells NaN from infinity, because infinity has only that bit set.
  if (exponent == 0x7FFF)
    value = (mantissa << 1) != 0 ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
  else if (mantissa != 0)
    value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  return negative ? -value : value;
}

class TBinaryWriter {
public:
  std::string Out;

  void Byte(std::uint8_t b) { Out += static_cast<char>(b); }
  void Type(TEasyValueType type) { Byte(static_cast<std::uint8_t>(type)); }
  template <class T>
  void Raw(T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
      Byte(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
  }
  // A length byte and then the bytes, so more than 255 bytes cannot be written and throw.
  void ShortString(std::string_view s) {
    if (s.size() > 255)
      throw EEasyStreamError("Stream write error");
    Byte(static_cast<std::uint8_t>(s.size()));
    Out += s;
  }
  void Length(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      throw EEasyStreamError("Stream write error");
    Raw(static_cast<std::int32_t>(size));
  }

  // Name/value pairs closed by a vaNull tag, which the reader sees as the zero byte that ends a
  // list.
  void Properties(const std::vector<TEasyStreamProperty>& properties) {
    for (const TEasyStreamProperty& property : properties) {
      ShortString(property.Name);
      Value(property.Value);
    }
    Type(vaNull);
  }

  void Value(const TEasyStreamValue& v) {
    Type(v.Type);
    switch (v.Type) {
    // A null value would end the enclosing list early, so it is refused.
    case vaNull:
      throw EEasyStreamError("Stream write error");
    case vaList:
      for (const TEasyStreamValue& item : v.List)
        Value(item);
      Type(vaNull);
      break;
    // Each integer tag is written at its own width; Integer() picks the narrowest tag that holds
    // the value, so its values lose nothing here.
    case vaInt8: Raw(static_cast<std::int8_t>(v.Int)); break;
    case vaInt16: Raw(static_cast<std::int16_t>(v.Int)); break;
    case vaInt32: Raw(static_cast<std::int32_t>(v.Int)); break;
    case vaInt64: Raw(v.Int); break;
    case vaExtended: {
      unsigned char bytes[10];
      DoubleToExtended(v.Float, bytes);
      Out.append(reinterpret_cast<const char*>(bytes), 10);
      break;
    }
    case vaSingle: Raw(std::bit_cast<std::uint32_t>(static_cast<float>(v.Float))); break;
    case vaDouble:
    case vaDate: Raw(std::bit_cast<std::uint64_t>(v.Float)); break;
    // Fixed point scaled by 10000: 1.23456 becomes llround(12345.6) = 12346 and reads back as
    // 1.2346.
    case vaCurrency: Raw(static_cast<std::int64_t>(std::llround(v.Float * 10000))); break;
    case vaString:
      if (v.Bytes.size() > 255)
        throw EEasyStreamError("Stream write error");
      Byte(static_cast<std::uint8_t>(v.Bytes.size()));
      Out += v.Bytes;
      break;
    case vaLString:
    case vaBinary:
      Length(v.Bytes.size());
      Out += v.Bytes;
      break;
    // The length counts UTF-16 units, each written as two little-endian bytes.
    case vaWString:
      Length(v.Text.size());
      for (char16_t c : v.Text)
        Raw(static_cast<std::uint16_t>(c));
      break;
    case vaUTF8String: {
      const std::string utf8 = WideToUtf8(v.Text);
      // The length is that of the UTF-8 bytes, not of the UTF-16 text.
      Length(utf8.size());
      Out += utf8;
      break;
    }
    case vaIdent: ShortString(v.Ident); break;
    case vaFalse:
    case vaTrue:
    case vaNil: break;
    case vaSet:
      // An empty member would be written as a zero byte, which ends the set, so empty names are
      // left out.
      for (const std::string& member : v.SetMembers)
        if (!member.empty())
          ShortString(member);
      Byte(0);
      break;
    case vaCollection:
      // Each item is a vaList tag, its properties and their terminator; a vaNull tag closes the
      // collection.
      for (const auto& item : v.Items) {
        Type(vaList);
        Properties(item);
      }
      Type(vaNull);
      break;
    default:
      throw EEasyStreamError("Stream write error");
    }
  }
};

class TBinaryReader {
public:
  explicit TBinaryReader(std::string_view in) : In(in) {}

  bool AtEnd() const { return Pos >= In.size(); }
  // Every read checks that the bytes remain and throws a read error instead of passing the end of
  // In.
  std::uint8_t Byte() {
    if (Pos >= In.size())
      RaiseReadError();
    return static_cast<std::uint8_t>(In[Pos++]);
  }
  std::uint8_t PeekByte() {
    if (Pos >= In.size())
      RaiseReadError();
    return static_cast<std::uint8_t>(In[Pos]);
  }
  template <class T>
  T Raw() {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      bits |= std::uint64_t{Byte()} << (8 * i);
    // The cast keeps the low sizeof(T) bytes, so one byte 0xFF read as int8 yields -1.
    return static_cast<T>(bits);
  }
  std::string_view Take(std::size_t count) {
    // Compares against the bytes left rather than Pos + count, so a huge count cannot overflow the
    // check.
    if (count > In.size() - Pos)
      RaiseReadError();
    std::string_view taken = In.substr(Pos, count);
    Pos += count;
    return taken;
  }
  std::string ShortString() { return std::string(Take(Byte())); }
  std::size_t Length() {
    const std::int32_t length = Raw<std::int32_t>();
    if (length < 0)
      RaiseReadError();
    return static_cast<std::size_t>(length);
  }

  std::vector<TEasyStreamProperty> Properties(int depth) {
    std::vector<TEasyStreamProperty> properties;
    // A zero byte ends the list; ++Pos consumes it once PeekByte has shown it.
    while (PeekByte() != 0) {
      TEasyStreamProperty property;
      property.Name = ShortString();
      property.Value = Value(depth);
      properties.push_back(std::move(property));
    }
    ++Pos;
    return properties;
  }

  TEasyStreamValue Value(int depth) {
    // Lists, collections and collection items each add one level; past kMaxNesting the stream
    // counts as malformed.
    if (depth > kMaxNesting)
      RaiseFormatError();
    TEasyStreamValue v;
    const std::uint8_t type = Byte();
    // Every tag above vaDouble is refused here, so a case written for such a tag is never reached.
    if (type > static_cast<std::uint8_t>(vaDouble) || type == static_cast<std::uint8_t>(vaNull))
      RaiseFormatError();
    v.Type = static_cast<TEasyValueType>(type);
    switch (v.Type) {
    case vaList:
      while (PeekByte() != 0)
        v.List.push_back(Value(depth + 1));
      ++Pos;
      break;
    case vaInt8: v.Int = Raw<std::int8_t>(); break;
    case vaInt16: v.Int = Raw<std::int16_t>(); break;
    case vaInt32: v.Int = Raw<std::int32_t>(); break;
    case vaInt64: v.Int = Raw<std::int64_t>(); break;
    case vaExtended: {
      const std::string_view bytes = Take(10);
      v.Float = ExtendedToDouble(reinterpret_cast<const unsigned char*>(bytes.data()));
      break;
    }
    case vaSingle: v.Float = std::bit_cast<float>(Raw<std::uint32_t>()); break;
    case vaDouble:
    case vaDate: v.Float = std::bit_cast<double>(Raw<std::uint64_t>()); break;
    case vaCurrency: v.Float = static_cast<double>(Raw<std::int64_t>()) / 10000; break;
    case vaString: v.Bytes = std::string(Take(Byte())); break;
    case vaLString:
    case vaBinary: v.Bytes = std::string(Take(Length())); break;
    case vaWString: {
      const std::size_t count = Length();
      // Checked before resize, so a damaged length cannot make a large allocation: 5 bytes left
      // allow at most 2 units.
      if (count > (In.size() - Pos) / 2)
        RaiseReadError();
      v.Text.resize(count);
      for (std::size_t i = 0; i < count; ++i)
        v.Text[i] = static_cast<char16_t>(Raw<std::uint16_t>());
      break;
    }
    case vaUTF8String: v.Text = Utf8ToWide(Take(Length())); break;
    case vaIdent: v.Ident = ShortString(); break;
    case vaSet:
      for (std::string member = ShortString(); !member.empty(); member = ShortString())
        v.SetMembers.push_back(std::move(member));
      break;
    case vaCollection:
      while (PeekByte() != 0) {
        // An item may carry its index as an integer before its property list.
        const std::uint8_t next = PeekByte();
        // The index is read only to skip it; the item must then open with a vaList tag.
        if (next == static_cast<std::uint8_t>(vaInt8) || next == static_cast<std::uint8_t>(vaInt16) ||
            next == static_cast<std::uint8_t>(vaInt32))
          Value(depth + 1);
        if (Byte() != static_cast<std::uint8_t>(vaList))
          RaiseFormatError();
        v.Items.push_back(Properties(depth + 1));
      }
      ++Pos;
      break;
    default: break; // vaFalse, vaTrue, vaNil carry nothing
    }
    return v;
  }

private:
  std::string_view In;
  std::size_t Pos = 0;
};

bool IsAscii(std::u16string_view text) {
  for (char16_t c : text)
    if (c > 127)
      return false;
  return true;
}

} // namespace

TEasyStreamValue TEasyStreamValue::Boolean(bool value) {
  TEasyStreamValue v;
  v.Type = value ? vaTrue : vaFalse;
  return v;
}

// The narrowest tag that holds the value: 127 gives vaInt8, 200 and -129 give vaInt16, and 40000
// gives vaInt32.
TEasyStreamValue TEasyStreamValue::Integer(std::int64_t value) {
  TEasyStreamValue v;
  v.Int = value;
  if (value >= -128 && value <= 127)
    v.Type = vaInt8;
  else if (value >= -32768 && value <= 32767)
    v.Type = vaInt16;
  else if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
    v.Type = vaInt32;
  else
    v.Type = vaInt64;
  return v;
}

TEasyStreamValue TEasyStreamValue::Identifier(std::string name) {
  TEasyStreamValue v;
  v.Type = vaIdent;
  v.Ident = std::move(name);
  return v;
}

TEasyStreamValue TEasyStreamValue::String(std::u16string_view text) {
  TEasyStreamValue v;
  // Only ASCII goes out as 8-bit bytes, so AsText's code-page decoding returns the same text; 300
  // ASCII units become a vaLString with a four-byte length.
  if (IsAscii(text)) {
    v.Type = text.size() > 255 ? vaLString : vaString;
    // Each unit is at most 127 here, so narrowing it to one byte keeps its value.
    v.Bytes.assign(text.begin(), text.end());
  } else {
    v.Type = vaWString;
    v.Text = WideString(text);
  }
  return v;
}

TEasyStreamValue TEasyStreamValue::Extended(double value) {
  TEasyStreamValue v;
  v.Type = vaExtended;
  v.Float = value;
  return v;
}

TEasyStreamValue TEasyStreamValue::Set(std::vector<std::string> members) {
  TEasyStreamValue v;
  v.Type = vaSet;
  v.SetMembers = std::move(members);
  return v;
}

bool TEasyStreamValue::IsInteger() const {
  return Type == vaInt8 || Type == vaInt16 || Type == vaInt32 || Type == vaInt64;
}

bool TEasyStreamValue::IsString() const {
  return Type == vaString || Type == vaLString || Type == vaWString || Type == vaUTF8String;
}

bool TEasyStreamValue::IsFloat() const {
  return Type == vaExtended || Type == vaSingle || Type == vaDouble || Type == vaDate || Type == vaCurrency;
}

WideString TEasyStreamValue::AsText() const {
  if (Type == vaWString || Type == vaUTF8String)
    return Text;
  // 8-bit strings were written in the ANSI code page.
  return CodePageToWide(Bytes, 1252);
}

// The order is signature, class name, object name, properties, then an empty child list, which is
// what ReadComponentStream expects.
std::string WriteComponentStream(const TEasyStreamObject& object) {
  TBinaryWriter writer;
  writer.Out += kSignature;
  writer.ShortString(object.ClassName);
  writer.ShortString(object.Name);
  writer.Properties(object.Properties);
  writer.Type(vaNull); // no child components
  return std::move(writer.Out);
}

TEasyStreamObject ReadComponentStream(std::string_view bytes) {
  // On input shorter than the signature, substr yields fewer bytes, the comparison fails, and a
  // format error is raised.
  if (bytes.substr(0, kSignature.size()) != kSignature)
    RaiseFormatError();
  TBinaryReader reader(bytes.substr(kSignature.size()));
  // A prefix byte $F0 | flags may precede the class name; with the child-position flag an index follows.
  if ((reader.PeekByte() & 0xF0) == 0xF0) {
    // Only the low four bits are flags; bit 2 means a child index value follows, and it is read
    // and dropped.
    const std::uint8_t flags = reader.Byte() & 0x0F;
    if (flags & 2)
      reader.Value(0);
  }
  TEasyStreamObject object;
  object.ClassName = reader.ShortString();
  object.Name = reader.ShortString();
  object.Properties = reader.Properties(0);
  if (reader.Byte() != 0) // child components are not part of any stream the editor writes
    RaiseFormatError();
  return object;
}
