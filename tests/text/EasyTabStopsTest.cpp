/*
 * Tests TTabStopList's mapping between character indices and display columns on tabbed lines. It
 * also covers next and previous stop lookup, where the last interval repeats past the list, and
 * checks that rejected stop text leaves the old stops in place. Tab expansion is checked against
 * GNU expand, which runs as a child process. RunExpand writes the input to a scratch file, points
 * expand's stdin and stdout at files, waits for it to exit, then reads the output file back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/WideString.h"
#include "tests/support/TestEnvironment.h"
#include "text/base/EasyError.h"
#include "text/lines/EasyTabStops.h"

// Passed to posix_spawnp so that expand inherits the test's environment.
extern char** environ;

namespace {

// Returns the message of the EEasyError thrown by SetText, or an empty string when the text is
// accepted, so the tables can compare error messages directly.
std::string RaisedText(TTabStopList& tabs, const std::string& text) {
  try {
    tabs.SetText(text);
  } catch (const EEasyError& e) {
    return e.what();
  }
  return "";
}

// GNU expand with the given -t list, fed from a file; returns its output.
std::string RunExpand(const std::string& tabList, const std::string& input) {
  const std::string dir = testsupport::MakeScratchDir("expand");
  const std::string inPath = dir + "/in.txt";
  const std::string outPath = dir + "/out.txt";
  std::ofstream(inPath, std::ios::binary) << input;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These file actions run in the child before exec, making the input file its stdin and the
  // output file its stdout.
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string program = "expand";
  std::string option = "-t";
  std::vector<char*> argv{program.data(), option.data(), const_cast<char*>(tabList.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "expand", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A spawn failure is returned as text, so the comparing EXPECT fails with a readable message
  // instead of the test stopping.
  if (spawned != 0)
    return "<expand did not start>";
  int status = 0;
  // Waiting for the child before reading ensures the output file is complete.
  waitpid(pid, &status, 0);
  std::ostringstream out;
  out << std::ifstream(outPath, std::ios::binary).rdbuf();
  return out.str();
}

} // namespace

TEST(EasyTabStops, ColumnsAndCharacterPositionsOfATabbedLine) {
  TTabStopList tabs; // the stop 8
  const std::u16string text = u"a\tb";
  struct Case {
    int column, index, offset, width;
  };
  // 'a' fills column 0 and the tab at index 1 runs from column 1 up to the stop at 8. So column 5
  // falls in the tab with offset 5 - 1 = 4, and column 8 is 'b' at index 2. Past the end each
  // column is one index: column 9 gives index 3 and column 20 gives index 14.
  const std::vector<Case> cases = {
      {0, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 1, 6}, {5, 1, 4, 6}, {7, 1, 6, 6}, {8, 2, 0, 0}, {9, 3, 0, 0}, {20, 14, 0, 0},
  };
  for (const Case& c : cases) {
    int offset = -1;
    int width = -1;
    EXPECT_EQ(tabs.ColumnToCharPos(text, c.column, offset, width), c.index) << "column " << c.column;
    EXPECT_EQ(offset, c.offset) << "column " << c.column;
    EXPECT_EQ(width, c.width) << "column " << c.column;
  }
  EXPECT_EQ(tabs.CharPosToColumn(text, 1), 1);
  EXPECT_EQ(tabs.CharPosToColumn(text, 2), 8);
  // Index 3 is the end at column 9, so index 5 lands two columns further on.
  EXPECT_EQ(tabs.CharPosToColumn(text, 5), 11); // beyond the end of the line
  EXPECT_EQ(tabs.ExpandTabs(text), u"a       b");

  int offset = 0;
  int width = 0;
  for (int i = 0; i < 12; ++i) { // no tabs: one to one
    EXPECT_EQ(tabs.ColumnToCharPos(u"plain text", i, offset, width), i);
    EXPECT_EQ(tabs.CharPosToColumn(u"plain text", i), i);
  }
}

TEST(EasyTabStops, NextAndPreviousPositionsRepeatTheLastInterval) {
  TTabStopList tabs;
  struct Case {
    const char* stops;
    int column, next, previous;
  };
  // With "4,6" the last interval is 2, so the stops continue 8, 10, and so on. Column 9 therefore
  // has next 10 and previous 8.
  const std::vector<Case> cases = {
      {"8", 0, 8, 0},   {"8", 7, 8, 0},     {"8", 8, 16, 0},    {"8", 10, 16, 8}, {"8", 16, 24, 8},
      {"4,6", 3, 4, 0}, {"4,6", 4, 6, 0},   {"4,6", 5, 6, 4},   {"4,6", 6, 8, 4}, {"4,6", 9, 10, 8},
      {"4 6", 6, 8, 4}, {"3,7,8", 6, 7, 3}, {"3,7,8", 8, 9, 7}, {"1", 5, 6, 4},
  };
  for (const Case& c : cases) {
    tabs.SetText(c.stops);
    EXPECT_EQ(tabs.GetTabPos(c.column), c.next) << c.stops << " at " << c.column;
    EXPECT_EQ(tabs.GetPrevTabPos(c.column), c.previous) << c.stops << " at " << c.column;
  }
  EXPECT_EQ(tabs.GetTabPos(0x7FFFFFFF), 0x7FFFFFFF);
  // The next stop after 0x7FFFFFFE would overflow int, so it is held at the maximum.
  EXPECT_EQ(tabs.GetTabPos(0x7FFFFFFE), 0x7FFFFFFF); // clamped, never wrapped
}

TEST(EasyTabStops, BadStopsRaiseAndKeepThePreviousOnes) {
  TTabStopList tabs;
  tabs.SetText("4,8,12");
  struct Case {
    std::string text, error;
  };
  // Covers a duplicate, zero, descending, negative, non-numeric, empty and overflowing stop.
  const std::vector<Case> cases = {
      {"4,4", "Invalid Tab Stop"}, {"0", "Invalid Tab Stop"}, {"8,4", "Invalid Tab Stop"},
      {"-2", "Invalid Tab Stop"},  {"x", "'x' is not a valid integer value"},
      {"4,,8", "'' is not a valid integer value"}, {"99999999999", "'99999999999' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RaisedText(tabs, c.text), c.error) << c.text;
    // After each failure both the text and the parsed stops must be exactly the earlier "4,8,12".
    EXPECT_EQ(tabs.GetText(), "4,8,12") << c.text;
    EXPECT_EQ(tabs.Stops(), (std::vector<int>{4, 8, 12})) << c.text;
  }

  tabs.SetText("");
  EXPECT_EQ(tabs.GetText(), "");
  // Empty text is kept as given, but the stop list falls back to the single stop 8.
  EXPECT_EQ(tabs.Stops(), std::vector<int>{8});
  // Spaces, quotes and a trailing comma are all accepted around the numbers.
  tabs.SetText(" 2, \"5\" 9,");
  EXPECT_EQ(tabs.Stops(), (std::vector<int>{2, 5, 9}));
}

// GNU expand is the outside judge: a single stop N is "-t N"; a list ending in a and b is the list
// followed by "+(b - a)", so that the last interval repeats.
TEST(EasyTabStops, ExpandTabsAgreesWithGnuExpand) {
  // The fixed seed makes the 200 random lines repeatable between runs.
  std::mt19937 random(5);
  std::vector<std::string> lines;
  for (int i = 0; i < 200; ++i) {
    std::string line;
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k)
      line += "\tab c"[random() % 5];
    lines.push_back(line);
  }
  std::string input;
  for (const std::string& line : lines)
    input += line + "\n";

  // The second string in each pair is expand's form. For "4,6", the appended "+2" is 6 - 4, so
  // expand repeats the same last interval.
  const std::vector<std::pair<std::string, std::string>> stops = {
      {"8", "8"}, {"4", "4"}, {"1", "1"}, {"4,6", "4,6,+2"}, {"3,7,8", "3,7,8,+1"}, {"2,10", "2,10,+8"},
  };
  TTabStopList tabs;
  for (const auto& [ours, gnu] : stops) {
    tabs.SetText(ours);
    std::string expected;
    for (const std::string& line : lines)
      expected += WideToUtf8(tabs.ExpandTabs(Utf8ToWide(line))) + "\n";
    EXPECT_EQ(RunExpand(gnu, input), expected) << ours;

    // Every character start maps back to its index.
    for (const std::string& line : lines) {
      const WideString wide = Utf8ToWide(line);
      for (int index = 0; index <= static_cast<int>(wide.size()); ++index) {
        int offset = -1;
        int width = -1;
        const int column = tabs.CharPosToColumn(wide, index);
        // Each index's column is the first column of its character, so mapping that column back
        // must return the same index with offset 0.
        ASSERT_EQ(tabs.ColumnToCharPos(wide, column, offset, width), index) << ours << " '" << line << "'";
        ASSERT_EQ(offset, 0);
      }
    }
  }
}
