// The component stream: an object's published properties as the class library's binary stream ("TPF0"),
// decoded into a small tree of values so that the byte form and the text form share one model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WideString.h"
#include "text/base/EasyError.h"

// A stream that cannot be read, or a property or value that does not fit the object being read.
class EEasyStreamError : public EEasyError {
public:
  using EEasyError::EEasyError;
};

// The type bytes of the stream; the numbers are the stored form.
enum class TEasyValueType : std::uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

struct TEasyStreamProperty;

// One value. Integers of every width are kept in Int with the type that was read or will be written;
// floats (extended, double, single, date, currency) in Float; 8-bit strings in Bytes, wide ones in Text.
struct TEasyStreamValue {
  TEasyValueType Type = TEasyValueType::vaNil;
  std::int64_t Int = 0;
  double Float = 0;
  std::string Ident;                                    // vaIdent
  std::string Bytes;                                    // vaString, vaLString, vaBinary
  WideString Text;                                      // vaWString, vaUTF8String
  std::vector<std::string> SetMembers;                  // vaSet
  std::vector<TEasyStreamValue> List;                   // vaList
  std::vector<std::vector<TEasyStreamProperty>> Items;  // vaCollection

  static TEasyStreamValue Boolean(bool value);
  // The narrowest of vaInt8, vaInt16, vaInt32 and vaInt64 that holds the value.
  static TEasyStreamValue Integer(std::int64_t value);
  static TEasyStreamValue Identifier(std::string name);
  // vaString (or vaLString past 255 characters) when every character is ASCII, else vaWString.
  static TEasyStreamValue String(std::u16string_view text);
  static TEasyStreamValue Extended(double value);
  static TEasyStreamValue Set(std::vector<std::string> members);

  bool IsInteger() const;
  bool IsString() const;
  bool IsFloat() const;
  // The text of any string type; 8-bit strings are read as Latin-1.
  WideString AsText() const;

  bool operator==(const TEasyStreamValue&) const = default;
};

// A property as stored: its dotted path from the object ("Font.Name") and its value.
struct TEasyStreamProperty {
  std::string Name;
  TEasyStreamValue Value;
  bool operator==(const TEasyStreamProperty&) const = default;
};

// One streamed component: its class, its name and its properties in stored order.
struct TEasyStreamObject {
  std::string ClassName;
  std::string Name;
  std::vector<TEasyStreamProperty> Properties;
  bool operator==(const TEasyStreamObject&) const = default;
};

// The binary form: "TPF0", class name and name as short strings, the properties, two list ends.
std::string WriteComponentStream(const TEasyStreamObject& object);
// Raises EEasyStreamError ("Invalid stream format", "Stream read error", ...) for anything it cannot read.
TEasyStreamObject ReadComponentStream(std::string_view bytes);

// The text form ("object TEasyHolder" ... "end"), two blanks per level, lines ending in CR LF.
std::string ComponentStreamToText(const TEasyStreamObject& object);
// Reads the text form, accepting what the writer gives plus "+" joins and "#" codes anywhere in a string;
// raises EEasyStreamError with the line of the first error.
TEasyStreamObject TextToComponentStream(std::string_view text);
