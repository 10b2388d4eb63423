/*
 * Writes every TEasyVariant kind to the registry under one test key and reads it back, then checks
 * the default returned for an absent or mismatched value, and the two refusals: reading never
 * creates a key, and writing an empty variant throws.
 */
#include <gtest/gtest.h>

#include "platform/core/Registry.h"
#include "text/base/EasyError.h"
#include "text/settings/EasyRegistryVariant.h"

namespace {
// Every test in this file writes below this one subkey of the editor settings key.
const std::string Key = EditorSettingsRegKey + "\\VariantTest";
}

TEST(EasyRegistryVariant, EveryKindSurvivesWriteAndRead) {
  struct Case {
    const char* name;
    TEasyVariant value;
    TEasyVariant otherDefault; // same kind, another value
  };
  const Case cases[] = {
      {"Bool", true, false},
      {"Text", WideString(u"find \u0416\u65e5"), WideString(u"d")},
      {"Date", TEasyDateTime{45123.75}, TEasyDateTime{1}},
      {"Small", std::int16_t{-12}, std::int16_t{3}},
      {"Long", std::int32_t{-100000}, std::int32_t{3}},
      {"Single", 1.5f, 0.0f},
      {"Double", 0.1, 0.0},
      {"Currency", TEasyCurrency{123456789}, TEasyCurrency{0}},
  };
  for (const Case& c : cases) {
    RegistryWriteVariant(Key, c.name, c.value);
    // Reading with a default of the same kind but another value shows that the result came from
    // the registry and not from the default.
    EXPECT_EQ(RegistryReadVariant(Key, c.name, c.otherDefault), c.value) << c.name;
  }
  // The raw readers show how values are stored: text as UTF-8 and a bool as the integer 1.
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Key, "Text", ""), "find \xD0\x96\xE6\x97\xA5");
  EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, Key, "Bool", 0), 1);
}

TEST(EasyRegistryVariant, MissingOrMismatchedValuesGiveTheDefault) {
  RegistryWriteVariant(Key, "Number", std::int32_t{7});
  RegistryWriteVariant(Key, "Name", WideString(u"x"));
  EXPECT_EQ(RegistryReadVariant(Key, "Absent", std::int32_t{5}), TEasyVariant(std::int32_t{5}));
  // A key that does not exist, a stored number read with a string default, and a stored string
  // read with a double default all give the default back.
  EXPECT_EQ(RegistryReadVariant(Key + "\\None", "Number", true), TEasyVariant(true));
  EXPECT_EQ(RegistryReadVariant(Key, "Number", WideString(u"d")), TEasyVariant(WideString(u"d")));
  EXPECT_EQ(RegistryReadVariant(Key, "Name", 2.5), TEasyVariant(2.5));
  EXPECT_EQ(RegistryReadVariant(Key, "Number", TEasyVariant()), TEasyVariant());
}

TEST(EasyRegistryVariant, ReadingCreatesNoKeyAndAnEmptyVariantCannotBeWritten) {
  // The read result is ignored; the integer read after it returns -1, which shows the subkey was
  // never made.
  RegistryReadVariant(Key + "\\NotCreated", "X", std::int32_t{1});
  EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, Key + "\\NotCreated", "X", -1), -1);
  try {
    RegistryWriteVariant(Key, "Empty", TEasyVariant());
    FAIL();
  } catch (const EEasyError& e) {
    EXPECT_STREQ(e.what(), "Unknown Registry Type");
  }
}
