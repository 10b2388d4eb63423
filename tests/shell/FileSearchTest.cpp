/*
 * Checks the file-search command in three setups: the program is present and starts, the program
 * is absent, or the program is present but will not start. TSeamRecorder records program launches
 * and message boxes in place of real ones. Each case gets a fresh scratch folder, so a file
 * written for one case never leaks into the next.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/qt/SeamRecorder.h"
#include "shell/help/FileSearch.h"
#include "tests/support/TestEnvironment.h"

TEST(FileSearch, StartsTheInstalledProgramOrSaysWhyNot) {
  struct Case {
    const char* Picture;
    bool Installed;
    bool StartWorks;
    const char* Message; // %s stands for the program's full name
  };
  const Case cases[] = {
      {"installed", true, true, nullptr},
      {"missing", false, true, "The required file %s does not exist. Please reinstall Brelix DIR Azarod."},
      {"will not start", true, false, "The program %s could not be started."},
  };
  for (const Case& c : cases) {
    const std::string dir = testsupport::MakeScratchDir("filesearch") + "/";
    // Only the existence of KwSearch matters here; the shell line just makes the file non-empty.
    if (c.Installed)
      std::ofstream(dir + "KwSearch") << "#!/bin/sh\n";
    const QString program = QString::fromStdString(dir + "KwSearch");
    TSeamRecorder seams;
    // The recorded launch reports this value back, which is how the "will not start" case is
    // produced without a broken executable.
    seams.StartProgramResult = c.StartWorks;
    TBFileSearchClick(nullptr, dir);

    // The failing case also expects one recorded launch, because the start is attempted before the
    // failure is reported.
    if (c.Installed) {
      ASSERT_EQ(seams.StartedPrograms.size(), 1u) << c.Picture;
      EXPECT_EQ(seams.StartedPrograms[0].Program, program);
      EXPECT_TRUE(seams.StartedPrograms[0].Arguments.isEmpty());
      EXPECT_EQ(seams.StartedPrograms[0].WorkingDirectory, QString::fromStdString(dir));
    } else {
      EXPECT_TRUE(seams.StartedPrograms.empty()) << c.Picture;
    }
    if (c.Message) {
      ASSERT_EQ(seams.MessageBoxes.size(), 1u) << c.Picture;
      // The expected text puts the full program path in place of %s, so the message must name
      // exactly the path that was tried.
      EXPECT_EQ(seams.MessageBoxes[0].Text, QString(c.Message).replace("%s", program));
      EXPECT_EQ(seams.MessageBoxes[0].Flags, MB_OK | MB_ICONERROR);
    } else {
      EXPECT_TRUE(seams.MessageBoxes.empty()) << c.Picture;
    }
  }
}
