/*
 * Checks the link helpers on fixed strings: IsEMail, HasUrlPrefix, IsUrl with an extra test
 * installed through SetIsUrlHook, and ShellOpenFile, which opens only through a function set by
 * SetShellOpenFileHook. Each test that installs a hook passes nullptr before it ends, so the tests
 * after it start without one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/search/EasyLinks.h"

TEST(EasyLinks, RecognisesEMailAddresses) {
  struct Case {
    const char* text;
    bool email;
  };
  const Case cases[] = {
      {"mailto:someone", true},         {"MailTo:", true},           {"me@host.org", true},
      {"me@host", false},               {"me.x@host", false},        {"a@b@c.d", false},
      {"me@", false},                   {"me@.org", false},          {"me@_x.org", true},
      {"@x.org", true},                 {"plain.text", false},       {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsEMail(c.text), c.email) << c.text;
}

TEST(EasyLinks, RecognisesUrlPrefixesAndAsksTheHookLast) {
  struct Case {
    const char* text;
    bool prefixed;
  };
  const Case cases[] = {
      {"www.example.com", true}, {"HTTP://x", true}, {"http:/x", false},    {"gopher://x", true},
      {"Ftp://x", true},         {"file://x", true}, {"ww.example", false}, {"mailto:x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasUrlPrefix(c.text), c.prefixed) << c.text;

  std::vector<std::string> asked;
  SetIsUrlHook([&](std::string_view s) {
    asked.emplace_back(s);
    return s == "news:x";
  });
  EXPECT_TRUE(IsUrl("news:x"));
  EXPECT_FALSE(IsUrl("other"));
  EXPECT_TRUE(IsUrl("me@host.org"));
  EXPECT_TRUE(IsUrl("www.x"));
  EXPECT_EQ(asked, (std::vector<std::string>{"news:x", "other"}));
  SetIsUrlHook(nullptr);
  EXPECT_FALSE(IsUrl("news:x"));
}

TEST(EasyLinks, OpeningGoesThroughTheInstalledOpenerOnly) {
  EXPECT_FALSE(ShellOpenFile("http://example.com")) << "nothing installed";
  std::vector<std::string> opened;
  SetShellOpenFileHook([&](const std::string& name) {
    opened.push_back(name);
    return true;
  });
  EXPECT_TRUE(ShellOpenFile("http://example.com/a b;$(rm -rf ~)"));
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.com/a b;$(rm -rf ~)"}) << "passed on untouched";
  SetShellOpenFileHook(nullptr);
}
