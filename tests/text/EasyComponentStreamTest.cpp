/*
 * Tests a component stream in its binary form and its text form. WriteComponentStream and
 * ReadComponentStream turn a TEasyStreamObject (class name, name and a list of named properties)
 * into a byte string and back, and ComponentStreamToText and TextToComponentStream do the same
 * with text. Most tests write an object, read it back and compare it with the original, so they
 * rely on the equality operators of TEasyStreamObject and TEasyStreamValue. Damaged input in
 * either form must raise EEasyStreamError. EveryValueType builds the shared object, with one
 * property per value type used here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "text/settings/EasyComponentStream.h"

using enum TEasyValueType;

namespace {

// Sets only Type and Float and leaves every other field at its default, so a double can be stored
// under any float type, such as vaSingle or vaDate.
TEasyStreamValue Float(TEasyValueType type, double value) {
  TEasyStreamValue v;
  v.Type = type;
  v.Float = value;
  return v;
}

// Sets only Type and Bytes. The string is moved in whole, so embedded NUL bytes stay part of the
// payload.
TEasyStreamValue Bytes(TEasyValueType type, std::string bytes) {
  TEasyStreamValue v;
  v.Type = type;
  v.Bytes = std::move(bytes);
  return v;
}

// Sets Type and the wide Text field. It is used for vaUTF8String, whose payload is held in Text
// rather than Bytes.
TEasyStreamValue Wide(TEasyValueType type, WideString text) {
  TEasyStreamValue v;
  v.Type = type;
  v.Text = std::move(text);
  return v;
}

// An object with a property of every value type the stream knows.
TEasyStreamObject EveryValueType() {
  // The list mixes a string and an integer, so the elements of one list do not share a type.
  TEasyStreamValue list;
  list.Type = vaList;
  list.List = {TEasyStreamValue::String(u"one"), TEasyStreamValue::Integer(2)};
  TEasyStreamValue collection;
  collection.Type = vaCollection;
  // There are two collection items and the second has no properties, so an empty item must also
  // survive the round trip.
  collection.Items = {{{"Name", TEasyStreamValue::String(u"fe")}}, {}};
  TEasyStreamObject object;
  object.ClassName = "TEasyHolder";
  // The integer values step through the widths in the names: -5, 1000, -100000 and 1 << 40
  // (1099511627776, beyond 32 bits). The binary value is built with the length-taking string
  // constructor so that its leading NUL byte is kept.
  object.Properties = {
      {"P.Int8", TEasyStreamValue::Integer(-5)},
      {"P.Int16", TEasyStreamValue::Integer(1000)},
      {"P.Int32", TEasyStreamValue::Integer(-100000)},
      {"P.Int64", TEasyStreamValue::Integer(1LL << 40)},
      {"P.Extended", Float(vaExtended, -1.25e-7)},
      {"P.Single", Float(vaSingle, 0.5)},
      {"P.Double", Float(vaDouble, 3.75)},
      {"P.Date", Float(vaDate, 45000.25)},
      {"P.Currency", Float(vaCurrency, 12.3456)},
      {"P.Short", TEasyStreamValue::String(u"it's\ttab")},
      {"P.Long", TEasyStreamValue::String(WideString(300, u'x'))},
      {"P.Wide", TEasyStreamValue::String(u"\u0416\u65e5\U0001F600")},
      {"P.Utf8", Wide(vaUTF8String, u"caf\u00e9")},
      {"P.Ident", TEasyStreamValue::Identifier("srBackward")},
      {"P.False", TEasyStreamValue::Boolean(false)},
      {"P.True", TEasyStreamValue::Boolean(true)},
      {"P.Nil", TEasyStreamValue()},
      {"P.Binary", Bytes(vaBinary, std::string("\x00\xff\x10", 3) + std::string(40, 'a'))},
      {"P.Set", TEasyStreamValue::Set({"prWrapLines", "prPrintColor"})},
      {"P.EmptySet", TEasyStreamValue::Set({})},
      {"P.List", list},
      {"P.Collection", collection},
  };
  return object;
}

} // namespace

TEST(EasyComponentStream, BinaryFormIsTheClassLibrarys) {
  TEasyStreamObject object;
  object.ClassName = "TEasyHolder";
  object.Properties = {{"P.A", TEasyStreamValue::Boolean(false)},
                       {"P.B", TEasyStreamValue::Integer(300)},
                       {"P.C", TEasyStreamValue::String(u"hi")},
                       {"P.D", TEasyStreamValue::Extended(1.0)}};
  // The whole stream is compared byte for byte, so any change to the header, a type byte, an
  // integer's width or the Extended encoding breaks this test. The explicit lengths keep the
  // embedded NUL bytes of the literals.
  const std::string expected = std::string("TPF0\x0bTEasyHolder\x00", 17) + "\x03P.A\x08" + "\x03P.B\x03\x2c\x01" +
                               "\x03P.C\x06\x02hi" + "\x03P.D\x05" + std::string("\0\0\0\0\0\0\0\x80\xff\x3f", 10) +
                               std::string("\0\0", 2);
  EXPECT_EQ(WriteComponentStream(object), expected);
}

TEST(EasyComponentStream, EveryValueTypeSurvivesTheBinaryForm) {
  const TEasyStreamObject object = EveryValueType();
  // Anything the writer drops or the reader misreads makes the two objects unequal.
  EXPECT_EQ(ReadComponentStream(WriteComponentStream(object)), object);
}

TEST(EasyComponentStream, ExtendedFloatsKeepTheirValue) {
  // The values include negative zero, the smallest subnormal double and both infinities. EXPECT_EQ
  // treats 0.0 and -0.0 as equal, so the sign is checked on its own below.
  for (double value : {0.0, -0.0, 1.0, -2.5, 1e300, 5e-324, 0.1, double(INFINITY), -double(INFINITY)}) {
    TEasyStreamObject object;
    object.Properties = {{"X", TEasyStreamValue::Extended(value)}};
    // Properties[0] is the only property, so its Float is the value read back.
    const double back = ReadComponentStream(WriteComponentStream(object)).Properties[0].Value.Float;
    EXPECT_EQ(back, value) << value;
    EXPECT_EQ(std::signbit(back), std::signbit(value)) << value;
  }
}

TEST(EasyComponentStream, DamagedBinaryStreamsRaise) {
  // This is the full stream of the shared object. Below, each prefix of it, from length 0 up to
  // one byte short, is fed to the reader.
  const std::string good = WriteComponentStream(EveryValueType());
  // Every cut-off stream is an error, never a crash or a silent partial read.
  for (std::size_t length = 0; length < good.size(); ++length)
    EXPECT_THROW(ReadComponentStream(std::string_view(good).substr(0, length)), EEasyStreamError) << length;
  // These four bytes differ from the written header only in the last character.
  EXPECT_THROW(ReadComponentStream("TPF1"), EEasyStreamError);
  std::string unknownType = WriteComponentStream({"TEasyHolder", "", {{"P.X", TEasyStreamValue::Boolean(true)}}});
  // The byte right after the three-character name is set to 99, and the reader must reject it.
  unknownType[unknownType.find("P.X") + 3] = 99;
  EXPECT_THROW(ReadComponentStream(unknownType), EEasyStreamError);
  // A length field far past the end.
  std::string hugeLength = WriteComponentStream({"TEasyHolder", "", {{"P.B", Bytes(vaBinary, "abc")}}});
  // Offset 7 counts from the start of the name, so it passes the three name characters and lands
  // inside the bytes that follow them.
  hugeLength[hugeLength.find("P.B") + 7] = '\x7f';
  EXPECT_THROW(ReadComponentStream(hugeLength), EEasyStreamError);
}

TEST(EasyComponentStream, DeeplyNestedListsAreRefused) {
  std::string bytes = std::string("TPF0\x0bTEasyHolder\x00\x01X", 19);
  // The 100000 further bytes each open another nested list, going by the test name. The reader
  // must raise instead of descending that deep.
  bytes += std::string(100000, '\x01');
  EXPECT_THROW(ReadComponentStream(bytes), EEasyStreamError);
}

TEST(EasyComponentStream, TextFormOfACodeTemplateCollection) {
  TEasyStreamValue code;
  code.Type = vaList;
  // The first line holds a pipe and a dollar sign, which must come through inside the quotes
  // unchanged.
  code.List = {TEasyStreamValue::String(u"foreach ($| as $item) {"), TEasyStreamValue::String(u"}")};
  TEasyStreamValue templates;
  templates.Type = vaCollection;
  templates.Items = {{{"Name", TEasyStreamValue::String(u"fe")},
                      {"Desc", TEasyStreamValue::String(u"foreach loop")},
                      {"Code.Strings", code}}};
  const TEasyStreamObject holder{"TEasyHolder", "", {{"P", templates}}};
  const std::string text = "object TEasyHolder\r\n"
                           "  P = <\r\n"
                           "    item\r\n"
                           "      Name = 'fe'\r\n"
                           "      Desc = 'foreach loop'\r\n"
                           "      Code.Strings = (\r\n"
                           "        'foreach ($| as $item) {'\r\n"
                           "        '}')\r\n"
                           "    end>\r\n"
                           "end\r\n";
  // Both directions are checked against the same text, so writer and reader agree on two spaces of
  // indent per level and on CRLF line ends.
  EXPECT_EQ(ComponentStreamToText(holder), text);
  EXPECT_EQ(TextToComponentStream(text), holder);

  TEasyStreamValue empty;
  empty.Type = vaCollection;
  // A collection with no items prints as the empty pair <> on the property's own line.
  EXPECT_EQ(ComponentStreamToText({"TEasyHolder", "", {{"P", empty}}}), "object TEasyHolder\r\n  P = <>\r\nend\r\n");
}

TEST(EasyComponentStream, TextFormOfStrings) {
  struct Case {
    const char* picture;
    WideString value;
    std::string text;
  };
  // Each case gives a value and the exact text expected after "P.S = ". The long case puts a line
  // break before the value and splits it into 64 and 6 characters joined by " +".
  const Case cases[] = {
      {"empty", u"", "''"},
      {"quote and tab as codes", u"it's\tx", "'it'#39's'#9'x'"},
      {"wide characters as codes", u"a\u0416", "'a'#1046"},
      {"a surrogate pair as two codes", u"\U0001F600", "#55357#56832"},
      {"70 characters split at 64",
       WideString(70, u'a'),
       "\r\n    '" + std::string(64, 'a') + "' +\r\n    '" + std::string(6, 'a') + "'"},
  };
  for (const Case& c : cases) {
    const TEasyStreamObject object{"TEasyHolder", "", {{"P.S", TEasyStreamValue::String(c.value)}}};
    const std::string text = ComponentStreamToText(object);
    EXPECT_EQ(text, "object TEasyHolder\r\n  P.S = " + c.text + "\r\nend\r\n") << c.picture;
    // AsText gives wide text whatever form the value was stored in, so the comparison holds even
    // when the text was written as character codes.
    EXPECT_EQ(TextToComponentStream(text).Properties[0].Value.AsText(), c.value) << c.picture;
  }
}

TEST(EasyComponentStream, EveryValueTypeSurvivesTheTextForm) {
  const TEasyStreamObject object = EveryValueType();
  const TEasyStreamObject back = TextToComponentStream(ComponentStreamToText(object));
  ASSERT_EQ(back.Properties.size(), object.Properties.size());
  for (std::size_t i = 0; i < object.Properties.size(); ++i) {
    const TEasyStreamValue& want = object.Properties[i].Value;
    const TEasyStreamValue& got = back.Properties[i].Value;
    EXPECT_EQ(back.Properties[i].Name, object.Properties[i].Name);
    if (want.IsString()) { // the text form does not say which string type was stored
      EXPECT_EQ(got.AsText(), want.AsText()) << object.Properties[i].Name;
    } else if (want.IsFloat()) {
      // A double has no suffix in the text form and comes back extended.
      EXPECT_EQ(got.Type, want.Type == vaDouble ? vaExtended : want.Type) << object.Properties[i].Name;
      // The allowed error scales with the value. For P.Date, 45000.25 * 1e-12 is about 4.5e-8.
      EXPECT_NEAR(got.Float, want.Float, std::fabs(want.Float) * 1e-12) << object.Properties[i].Name;
    } else {
      // All other types must come back equal: integers, booleans, nil, identifiers, sets, binary,
      // lists and collections.
      EXPECT_EQ(got, want) << object.Properties[i].Name;
    }
  }
}

TEST(EasyComponentStream, TextReaderAcceptsTheClassLibrarysForms) {
  // The input uses an upper-case keyword, a "name: class" header, LF line ends, a hex integer, a
  // string continued with "+" and followed by character codes, a set with a stray space, and a
  // collection item with an index in brackets.
  const TEasyStreamObject object = TextToComponentStream("OBJECT Form1: TForm\n"
                                                         "  Hex = $FF\n"
                                                         "  Joined = 'ab' +\n    'c'#13#10\n"
                                                         "  Flags = [a,b ,c]\n"
                                                         "  Items = <\n item [0]\n X = 1\n end>\n"
                                                         "end");
  EXPECT_EQ(object.Name, "Form1");
  EXPECT_EQ(object.ClassName, "TForm");
  // $FF is read as hexadecimal, giving 255.
  EXPECT_EQ(object.Properties[0].Value.Int, 255);
  // The pieces 'ab' + 'c' and the codes #13#10 join into a single string.
  EXPECT_EQ(object.Properties[1].Value.AsText(), u"abc\r\n");
  EXPECT_EQ(object.Properties[2].Value.SetMembers, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(object.Properties[3].Value.Items.size(), 1u);
}

TEST(EasyComponentStream, MalformedTextRaisesWithItsLine) {
  // Each text is broken in one way: empty input, a wrong keyword, an unclosed quote, a missing
  // value, an unclosed list with no end, braces holding a non-hex digit, a character code past
  // 65535, and text after the final end.
  const char* cases[] = {
      "",
      "thing TEasyHolder\nend",
      "object TEasyHolder\n  P = 'open\nend",
      "object TEasyHolder\n  P = \nend",
      "object TEasyHolder\n  P = (1\n",
      "object TEasyHolder\n  P = {0G}\nend",
      "object TEasyHolder\n  P = #99999\nend",
      "object TEasyHolder\nend\nmore",
  };
  for (const char* text : cases)
    EXPECT_THROW(TextToComponentStream(text), EEasyStreamError) << text;
  try {
    TextToComponentStream("object TEasyHolder\n  A = 1\n  B = ?\nend");
    // This is reached only if nothing was thrown, and it then records a fatal failure.
    FAIL();
  } catch (const EEasyStreamError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
  }
}

TEST(EasyComponentStream, EightBitStringsReadInTheAnsiCodePage) {
  TEasyStreamValue value;
  value.Type = vaString;
  // The bytes include 0x80, 0x81 and 0xE9, which are outside ASCII, so the text read back depends
  // on the code page used to decode them.
  value.Bytes = "\x80 caf\xE9 \x81";
  const TEasyStreamObject object{"TEasyHolder", "", {{"P.S", value}}};
  const TEasyStreamObject back = ReadComponentStream(WriteComponentStream(object));
  // The expected text fixes that mapping: 0x80 becomes U+20AC, 0xE9 becomes U+00E9 and 0x81 comes
  // through as U+0081.
  EXPECT_EQ(back.Properties[0].Value.AsText(), u"\u20AC caf\u00E9 \u0081");
}
