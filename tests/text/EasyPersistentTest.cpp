/*
 * Round-trips TEasyPersistent objects through the byte form (WritePersistent, then ReadPersistent)
 * and through the text form (ReadComponentStream and ComponentStreamToText, then the reverse).
 * Sample types declare their properties by handing getter and setter lambdas to a
 * TEasyPropertyList. Nested objects are reached through Object, and item lists through
 * GetCollection. Other tests check which properties PropertiesToStream leaves out and how a Stored
 * rule overrides that. They also cover the "TEasyHolder" wrapper with its "P." prefix, and show
 * that a failed read raises EEasyStreamError and leaves the object with its previous values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "text/settings/EasyPersistent.h"

namespace {

// A collection value with no items; the failure test uses it to empty Templates before the bad
// property is met.
TEasyStreamValue EmptyCollection() {
  TEasyStreamValue value;
  value.Type = TEasyValueType::vaCollection;
  return value;
}

enum TSampleShape { shNone, shCircle, shSquare };

struct TSampleFont : TEasyPersistent {
  WideString Name = u"Courier New";
  std::int64_t Size = 10;
  void GetProperties(TEasyPropertyList& list) override {
    list.String("Name", [this] { return Name; }, [this](const WideString& v) { Name = v; });
    list.Integer("Size", [this] { return Size; }, [this](std::int64_t v) { Size = v; });
  }
};

struct TSampleItem : TEasyPersistent {
  WideString Name;
  std::vector<WideString> Code;
  void GetProperties(TEasyPropertyList& list) override {
    list.String("Name", [this] { return Name; }, [this](const WideString& v) { Name = v; });
    list.Strings("Code.Strings", [this] { return Code; }, [this](const std::vector<WideString>& v) { Code = v; });
  }
  // Equality lets the vectors from Values() be compared directly with EXPECT_EQ.
  bool operator==(const TSampleItem& o) const { return Name == o.Name && Code == o.Code; }
};

struct TSampleItems : TEasyPersistent {
  std::vector<std::unique_ptr<TSampleItem>> Items;
  void GetProperties(TEasyPropertyList&) override {}
  // The four lambdas give, in order: the item count, the item at an index, clearing the list, and
  // appending a new default item and returning it.
  std::optional<TEasyCollectionAccess> GetCollection() override {
    return TEasyCollectionAccess{
        [this] { return static_cast<int>(Items.size()); },
        [this](int i) -> TEasyPersistent& { return *Items[static_cast<std::size_t>(i)]; },
        [this] { Items.clear(); },
        [this]() -> TEasyPersistent& { return *Items.emplace_back(std::make_unique<TSampleItem>()); }};
  }
  // Copies the items by value, so two collections compare by content rather than by pointer.
  std::vector<TSampleItem> Values() const {
    std::vector<TSampleItem> values;
    for (const auto& item : Items)
      values.push_back(*item);
    return values;
  }
};

// One property of every kind, with the declared-default rules of the stream.
struct TSample : TEasyPersistent {
  bool Flag = false;
  bool Shown = true; // declared default true
  std::int64_t Count = 0;
  int Shape = shCircle;
  std::uint64_t Options = 0;
  WideString Text;
  double Ratio = 0;
  std::vector<WideString> Lines;
  TSampleFont Font;
  TSampleItems Templates;
  std::string Data;

  void GetProperties(TEasyPropertyList& list) override {
    list.Boolean("Flag", [this] { return Flag; }, [this](bool v) { Flag = v; });
    // The trailing true is the declared default, so Shown is left out of the stream while it is
    // true.
    list.Boolean("Shown", [this] { return Shown; }, [this](bool v) { Shown = v; }, true);
    list.Integer("Count", [this] { return Count; }, [this](std::int64_t v) { Count = v; });
    // The enumeration is held as an index into the listed names, so shCircle is 1; the text form
    // writes the name, for example shSquare.
    list.Enumeration("Shape", {"shNone", "shCircle", "shSquare"}, [this] { return Shape; },
                     [this](int v) { Shape = v; });
    // The set is a bit mask over the listed names: Options = 5 has bits 0 and 2 set and is written
    // as [opA, opC].
    list.Set("Options", {"opA", "opB", "opC"}, [this] { return Options; }, [this](std::uint64_t v) { Options = v; });
    list.String("Text", [this] { return Text; }, [this](const WideString& v) { Text = v; });
    list.Float("Ratio", [this] { return Ratio; }, [this](double v) { Ratio = v; });
    list.Strings("Lines", [this] { return Lines; }, [this](const std::vector<WideString>& v) { Lines = v; });
    list.Object("Font", [this] { return &Font; });
    list.Object("Templates", [this] { return &Templates; });
    list.Binary("Data", [this] { return Data; }, [this](const std::string& v) { Data = v; });
  }

  void Fill() {
    Flag = true;
    Shown = false;
    Count = -70000;
    Shape = shSquare;
    Options = 5;
    // A non-ASCII letter, an apostrophe and a character outside the Basic Multilingual Plane test
    // quoting and UTF-16 surrogate pairs in both forms.
    Text = u"\u0416it's\U0001F600";
    Ratio = 2.5;
    // The empty middle line checks that blank entries inside a list survive the round trip.
    Lines = {u"a", u"", u"\u65e5"};
    Font.Name = u"DejaVu Sans Mono";
    Font.Size = 12;
    auto& item = Templates.Items.emplace_back(std::make_unique<TSampleItem>());
    item->Name = u"fe";
    item->Code = {u"foreach ($| as $x) {", u"}"};
    // The explicit length of 6 keeps the embedded zero byte and the bytes after it; without it the
    // string would stop at the zero.
    Data = std::string("\x89PNG\0\xff", 6);
  }

  void ExpectSameAs(const TSample& o) const {
    EXPECT_EQ(Flag, o.Flag);
    EXPECT_EQ(Shown, o.Shown);
    EXPECT_EQ(Count, o.Count);
    EXPECT_EQ(Shape, o.Shape);
    EXPECT_EQ(Options, o.Options);
    EXPECT_EQ(Text, o.Text);
    // An exact comparison works here because 2.5 is exactly representable.
    EXPECT_EQ(Ratio, o.Ratio);
    EXPECT_EQ(Lines, o.Lines);
    EXPECT_EQ(Font.Name, o.Font.Name);
    EXPECT_EQ(Font.Size, o.Font.Size);
    EXPECT_EQ(Templates.Values(), o.Templates.Values());
    EXPECT_EQ(Data, o.Data);
  }
};

// Property names in stream order, for comparing against an expected list.
std::vector<std::string> Names(const std::vector<TEasyStreamProperty>& properties) {
  std::vector<std::string> names;
  for (const auto& p : properties)
    names.push_back(p.Name);
  return names;
}

} // namespace

TEST(EasyPersistent, EveryPropertyKindSurvivesTheByteForm) {
  TSample written;
  written.Fill();
  TSample read;
  ReadPersistent(WritePersistent(written), read);
  read.ExpectSameAs(written);
}

TEST(EasyPersistent, EveryPropertyKindSurvivesTheTextForm) {
  TSample written;
  written.Fill();
  // Bytes to stream object to text, then text to stream object to bytes, which are read into a
  // fresh default object.
  const std::string text = ComponentStreamToText(ReadComponentStream(WritePersistent(written)));
  TSample read;
  ReadPersistent(WriteComponentStream(TextToComponentStream(text)), read);
  read.ExpectSameAs(written);
  // In the text form, each property line is indented two spaces, carries the holder's "P." prefix
  // and the dotted path of nested objects, and ends in CRLF; strings are single-quoted.
  EXPECT_NE(text.find("  P.Font.Name = 'DejaVu Sans Mono'\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  P.Options = [opA, opC]\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  P.Shape = shSquare\r\n"), std::string::npos) << text;
}

TEST(EasyPersistent, DefaultsAreLeftOutAsTheStreamDoes) {
  // Font shows up only as its two flattened properties, and Templates is listed even though it has
  // no items.
  TSample fresh;
  // Declared defaults, empty strings, lists and data and zero floats are not written; undeclared ordinals are.
  EXPECT_EQ(Names(PropertiesToStream(fresh)),
            (std::vector<std::string>{"Flag", "Count", "Shape", "Options", "Font.Name", "Font.Size", "Templates"}));
  // With true, every property is listed: the 11 declared ones, with Font flattened into two
  // entries, make 12.
  EXPECT_EQ(PropertiesToStream(fresh, true).size(), 12u);
}

// A text that starts as "[date]": emptied, it must still be written.
struct TSampleCaption : TEasyPersistent {
  WideString Text = u"[date]";
  bool Flag = true;
  void GetProperties(TEasyPropertyList& list) override {
    TEasyProperty p;
    p.Name = "Text";
    p.Kind = TEasyPropertyKind::String;
    p.GetString = [this] { return Text; };
    p.SetString = [this](const WideString& v) { Text = v; };
    // This rule replaces the default rule: Text is written only when it differs from "[date]", so
    // an emptied text, which would normally be left out, is written.
    p.Stored = [this] { return Text != u"[date]"; };
    list.Add(std::move(p));
    list.Boolean("Flag", [this] { return Flag; }, [this](bool v) { Flag = v; }, true);
  }
};

TEST(EasyPersistent, AStoredRuleDecidesWhetherAValueIsWritten) {
  TSampleCaption caption;
  // Nothing is written at first, because Text matches the excluded value and Flag equals its
  // declared default.
  EXPECT_TRUE(PropertiesToStream(caption).empty());
  caption.Text.clear();
  const std::vector<TEasyStreamProperty> stored = PropertiesToStream(caption);
  ASSERT_EQ(stored.size(), 1u); // the rule does not leak into the properties after it
  EXPECT_EQ(stored[0].Name, "Text");
  TSampleCaption read;
  ReadPersistent(WritePersistent(caption), read);
  // The reader starts with "[date]"; the stored empty string has to overwrite it.
  EXPECT_EQ(read.Text, u"");
}

TEST(EasyPersistent, TheHolderCarriesTheObjectAsP) {
  TSampleFont font;
  // The written object is wrapped in a holder, and its properties are named with a "P." prefix.
  const TEasyStreamObject holder = ReadComponentStream(WritePersistent(font));
  EXPECT_EQ(holder.ClassName, "TEasyHolder");
  EXPECT_EQ(Names(holder.Properties), (std::vector<std::string>{"P.Name", "P.Size"}));

  TSampleItems items;
  items.Items.push_back(std::make_unique<TSampleItem>());
  const TEasyStreamObject collectionHolder = ReadComponentStream(WritePersistent(items));
  // A collection object is written as one property "P", whose value carries the items.
  ASSERT_EQ(Names(collectionHolder.Properties), (std::vector<std::string>{"P"}));
  EXPECT_EQ(collectionHolder.Properties[0].Value.Items.size(), 1u);
  TSampleItems back;
  ReadPersistent(WritePersistent(items), back);
  EXPECT_EQ(back.Values(), items.Values());
}

TEST(EasyPersistent, AStreamThatDoesNotFitLeavesTheObjectAsItWas) {
  struct Case {
    const char* picture;
    TEasyStreamProperty bad;
    const char* message;
  };
  // The messages separate paths that resolve to no property from values of the wrong kind. Only
  // the "no holder path" case leaves out the "P." prefix.
  const Case cases[] = {
      {"unknown property", {"P.Colour", TEasyStreamValue::Integer(1)}, "Property P.Colour does not exist"},
      {"unknown nested property", {"P.Font.Bold", TEasyStreamValue::Boolean(true)}, "Property P.Font.Bold does not exist"},
      {"path through a non-object", {"P.Count.X", TEasyStreamValue::Integer(1)}, "Property P.Count.X does not exist"},
      {"no holder path", {"Flag", TEasyStreamValue::Boolean(true)}, "Property Flag does not exist"},
      {"string for a Boolean", {"P.Flag", TEasyStreamValue::String(u"yes")}, "Invalid property value"},
      {"unknown enumeration name", {"P.Shape", TEasyStreamValue::Identifier("shOval")}, "Invalid property value"},
      {"unknown set member", {"P.Options", TEasyStreamValue::Set({"opZ"})}, "Invalid property value"},
      {"integer for a string", {"P.Text", TEasyStreamValue::Integer(3)}, "Invalid property value"},
      {"value for a nested object", {"P.Font", TEasyStreamValue::Integer(3)}, "Invalid property value"},
  };
  // The good values before the bad one (Count 1, Shown, emptied Templates) change the object. The
  // comparison after the catch proves those changes were undone back to Fill's values.
  for (const Case& c : cases) {
    TSample object;
    object.Fill();
    // Good values come first, so the object has been changed when the bad one is met.
    const TEasyStreamObject stream{"TEasyHolder",
                                   "",
                                   {{"P.Count", TEasyStreamValue::Integer(1)},
                                    {"P.Shown", TEasyStreamValue::Boolean(true)},
                                    {"P.Templates", EmptyCollection()},
                                    c.bad}};
    try {
      ReadPersistent(WriteComponentStream(stream), object);
      // Reaching this point means the read raised no error.
      ADD_FAILURE() << c.picture;
    } catch (const EEasyStreamError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.picture;
    }
    TSample expected;
    expected.Fill();
    object.ExpectSameAs(expected);
  }
}
