// The run settings in the settings store.
#include "run/launch/RunOptions.h"

#include "platform/core/Registry.h"
#include "platform/core/SettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>

using testing::ElementsAre;

namespace {

// Deletes the run settings key before and after each test, so missing values read as defaults.
class RunOptionsTest : public testing::Test {
protected:
  void SetUp() override { TSettingsStore::Default().DeleteKey(RunOptionsRegKey); }
  void TearDown() override { TSettingsStore::Default().DeleteKey(RunOptionsRegKey); }
};

// Only whole decimal numbers from 1 to 65535 are kept, after trimming and without leading zeros
// ("0080" gives "80"). Zero, negatives, 70000, trailing letters and hex all give 8088.
TEST(NormalizeHttpPortTest, KeepsPortNumbersAndGivesTheDefaultForTheRest) {
  const struct {
    const char* Text;
    const char* Port;
  } cases[] = {{"80", "80"},   {" 8080 ", "8080"}, {"0080", "80"},   {"65535", "65535"}, {"abc", "8088"},
               {"", "8088"},   {"0", "8088"},      {"-1", "8088"},   {"70000", "8088"},  {"80x", "8088"},
               {"0x50", "8088"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(NormalizeHttpPort(c.Text), c.Port);
  }
}

// With the key empty every field has its default. InputParams and EnvironmentVars are
// newline-separated, here with four environment lines.
TEST_F(RunOptionsTest, MissingValuesReadAsTheDefaults) {
  const TRunOptions options = ReadRunOptions();
  EXPECT_EQ(options.PHPPath, "/usr/bin/php-cgi");
  EXPECT_EQ(options.InputParams.split('\n').value(0), "name=Brelix DIR Azarod");
  EXPECT_TRUE(options.InputParams.split('\n').value(1).startsWith("email="));
  EXPECT_TRUE(options.QueryMethodGet);
  const QStringList environment = options.EnvironmentVars.split('\n');
  ASSERT_EQ(environment.size(), 4);
  EXPECT_EQ(environment[0], "HTTP_USER_AGENT=Mozilla/4.0 (compatible; Brelix DIR Azarod)");
  EXPECT_TRUE(environment[1].startsWith("HTTP_REFERER=http://")) << environment[1].toStdString();
  EXPECT_EQ(environment[2], "REMOTE_HOST=localhost");
  EXPECT_EQ(environment[3], "REMOTE_ADDR=127.0.0.1");
  EXPECT_EQ(options.HTTPPort, "8088");
  EXPECT_FALSE(options.UseRootDir);
  EXPECT_EQ(options.HTTPRootDir, "/var/www/html");
  EXPECT_FALSE(options.UseExternalHTTP);
  EXPECT_EQ(options.ExternalHostName, "localhost");
  EXPECT_EQ(options.ExternalHTTPRootDir, "/var/www/html");
  EXPECT_FALSE(options.SaveAllBeforeRunning);
  EXPECT_EQ(options.ActivePageIndex, 0);
}

// Reading cleans the values: bad port "abc" becomes 8088, root folders are trimmed, CR LF in
// InputParams becomes LF, and QueryMethod false gives QueryMethodGet false.
TEST_F(RunOptionsTest, StoredValuesAreCleanedWhenRead) {
  RegWriteString(HKEY_CURRENT_USER, RunOptionsRegKey, "HTTPPort", "abc");
  RegWriteString(HKEY_CURRENT_USER, RunOptionsRegKey, "HTTPRootDir", "  /srv/www \t");
  RegWriteString(HKEY_CURRENT_USER, RunOptionsRegKey, "ExternalHTTPRootDir", " /srv/ext ");
  RegWriteString(HKEY_CURRENT_USER, RunOptionsRegKey, "InputParams", "a=1\r\nb=2");
  RegWriteBool(HKEY_CURRENT_USER, RunOptionsRegKey, "QueryMethod", false);
  const TRunOptions options = ReadRunOptions();
  EXPECT_EQ(options.HTTPPort, "8088");
  EXPECT_EQ(options.HTTPRootDir, "/srv/www");
  EXPECT_EQ(options.ExternalHTTPRootDir, "/srv/ext");
  EXPECT_EQ(options.InputParams, "a=1\nb=2");
  EXPECT_FALSE(options.QueryMethodGet);
}

// Writing stores all twelve values, and port 70000 reads back as 8088 because reading normalizes
// it.
TEST_F(RunOptionsTest, WritesEveryValueInOrderAndReadsThemBack) {
  TRunOptions options;
  options.PHPPath = "/opt/php/bin/php-cgi";
  options.InputParams = "x=1\ny=2";
  options.QueryMethodGet = false;
  options.EnvironmentVars = "A=b";
  options.HTTPPort = "70000";
  options.UseRootDir = true;
  options.HTTPRootDir = "/srv/a";
  options.UseExternalHTTP = true;
  options.ExternalHostName = "web.local";
  options.ExternalHTTPRootDir = "/srv/b";
  options.SaveAllBeforeRunning = true;
  options.ActivePageIndex = 1;
  WriteRunOptions(options);

  // The names must come back in exactly this order, with ActivePageIndex before
  // SaveAllBeforeRunning.
  EXPECT_THAT(TSettingsStore::Default().GetValueNames(RunOptionsRegKey),
              ElementsAre("PHPPath", "InputParams", "QueryMethod", "EnvironmentVars", "HTTPPort", "UseRootDir",
                          "HTTPRootDir", "UseExternalHTTP", "ExternalHostName", "ExternalHTTPRootDir",
                          "ActivePageIndex", "SaveAllBeforeRunning"));
  const TRunOptions read = ReadRunOptions();
  EXPECT_EQ(read.PHPPath, options.PHPPath);
  EXPECT_EQ(read.InputParams, options.InputParams);
  EXPECT_FALSE(read.QueryMethodGet);
  EXPECT_EQ(read.EnvironmentVars, options.EnvironmentVars);
  EXPECT_EQ(read.HTTPPort, "8088");
  EXPECT_TRUE(read.UseRootDir);
  EXPECT_EQ(read.HTTPRootDir, options.HTTPRootDir);
  EXPECT_TRUE(read.UseExternalHTTP);
  EXPECT_EQ(read.ExternalHostName, options.ExternalHostName);
  EXPECT_EQ(read.ExternalHTTPRootDir, options.ExternalHTTPRootDir);
  EXPECT_TRUE(read.SaveAllBeforeRunning);
  EXPECT_EQ(read.ActivePageIndex, 1);
}

} // namespace
