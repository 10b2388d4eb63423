/*
 * Tests TProfileFile, an INI reader and writer, and ReadDistributionCode, which reads the edition
 * from a Distribution section. Sections and keys match regardless of case, and values are trimmed
 * with surrounding quotes stripped. Only the first section of a given name is searched. Writes
 * edit the file in place, keep comments and other sections, and end every line with CRLF. A
 * missing file or an unknown ID gives the world code.
 */
#include <gtest/gtest.h>

#include "platform/core/Distribution.h"
#include "platform/core/FileUtils.h"
#include "platform/core/ProfileFile.h"
#include "tests/support/TestEnvironment.h"

TEST(ProfileFile, ReadsWithWindowsRules) {
  const std::string file = testsupport::MakeScratchDir("ini") + "/Projects.ini";
  // The text mixes padded and quoted values, a key repeated in another case, and a second section
  // differing only in case.
  ASSERT_TRUE(WriteStringToFile(file, "; comment\r\n[Distribution]\r\n  ID =  \"Jpn Edition\"  \r\nid=second\r\n"
                                      "Count=0x1F\r\nNeg=-12\r\nBad=12abc\r\nSingle='quoted'\r\n"
                                      "[distribution]\r\nOther=1\r\n[Empty]\r\n"));
  const TProfileFile ini(file);
  struct Case { const char* section; const char* key; const char* value; };
  const Case cases[] = {
      {"DISTRIBUTION", "id", "Jpn Edition"}, // case-insensitive, first match, trimmed, quotes stripped
      {"Distribution", "Single", "quoted"},
      {"Distribution", "Other", "<default>"}, // only the first matching section counts
      {"Empty", "ID", "<default>"},
      {"Missing", "ID", "<default>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.value) << c.section << "/" << c.key;
  // ReadInteger accepts 0x hex, so 0x1F gives 31. Text with trailing letters gives the default,
  // here 5, and ReadBool reads 31 as true.
  EXPECT_EQ(ini.ReadInteger("Distribution", "Count", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Distribution", "Neg", 0), -12);
  EXPECT_EQ(ini.ReadInteger("Distribution", "Bad", 5), 5);
  EXPECT_TRUE(ini.ReadBool("Distribution", "Count", false));
  // Listings keep file order and every duplicate, including both spellings of the section and both
  // ID and id.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Distribution", "distribution", "Empty"}));
  EXPECT_EQ(ini.ReadSection("Distribution"), (std::vector<std::string>{"ID", "id", "Count", "Neg", "Bad", "Single"}));
}

TEST(ProfileFile, WritesInPlaceKeepingEverythingElse) {
  const std::string file = testsupport::MakeScratchDir("ini-write") + "/Projects.ini";
  ASSERT_TRUE(WriteStringToFile(file, "; keep me\n[A]\nx=1\n\n[B]\ny=2\n"));
  {
    TProfileFile ini(file);
    // An existing key keeps its place but takes the spelling given here, so X replaces x. A new
    // key such as z goes at the end of its section, before the blank line.
    ini.WriteString("a", "X", "10");
    ini.WriteInteger("A", "z", 3);
    // A new section is appended after a blank line, and true is written as 1.
    ini.WriteBool("New", "flag", true);
    // Deleting y leaves [B] empty but still present, and erasing a missing section changes
    // nothing.
    ini.DeleteKey("B", "y");
    ini.EraseSection("Nothing");
  }
  EXPECT_EQ(ReadFileToString(file), "; keep me\r\n[A]\r\nX=10\r\nz=3\r\n\r\n[B]\r\n\r\n[New]\r\nflag=1\r\n");
  TProfileFile ini(file);
  // Erasing matches the name regardless of case, and the checks below read the file afresh.
  ini.EraseSection("b");
  EXPECT_FALSE(TProfileFile(file).SectionExists("B"));
  EXPECT_TRUE(TProfileFile(file).ValueExists("new", "FLAG"));
}

TEST(ProfileFile, WritesSeveralKeysAtOnce) {
  const std::string file = testsupport::MakeScratchDir("ini-batch") + "/Projects.ini";
  ASSERT_TRUE(WriteStringToFile(file, "[A]\nx=1\n\n[B]\ny=2\n"));
  // Within one batch a repeated key ends with its last value, z=4. A new section C is appended
  // just as a single write would be.
  TProfileFile(file).WriteStrings("a", {{"X", "10"}, {"z", "3"}, {"z", "4"}});
  TProfileFile(file).WriteStrings("C", {{"k", "v"}});
  EXPECT_EQ(ReadFileToString(file), "[A]\r\nX=10\r\nz=4\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nk=v\r\n");
}

TEST(Distribution, ReadsTheEditionFromDistribIni) {
  const std::string dir = testsupport::MakeScratchDir("distrib");
  struct Case { const char* id; int code; };
  const Case cases[] = {
      {"jpn", DistributionJpn}, {"CIS WORLD", DistributionWorld}, {"World", DistributionWorld},
      {"novax-cis", DistributionPartner}, {"cis", DistributionCis}, {"mars", DistributionWorld},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteStringToFile(dir + "/Distrib.ini", std::string("[Distribution]\nID=") + c.id + "\n"));
    EXPECT_EQ(ReadDistributionCode(dir + "/Distrib.ini"), c.code) << c.id;
  }
  // A missing file also gives the world code.
  EXPECT_EQ(ReadDistributionCode(dir + "/missing.ini"), DistributionWorld);
  EXPECT_EQ(DistributionCode(), DistributionWorld) << "the shipped Distrib.ini";
}
