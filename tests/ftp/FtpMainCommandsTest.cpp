// Which browser commands are on in which state, what acting on an item does, and new folder names.
#include <gtest/gtest.h>

#include "ftp/windows/FtpMainCommands.h"
#include "ftp/windows/FtpMainListing.h"

namespace {

// Each row's TFtpBrowserStatus is filled by position from four booleans, and the row's label says
// which situation it stands for; the six flags after it are the commands expected from
// FtpBrowserCommands.
TEST(FtpMainCommands, CommandsFollowConnectionAndBusyState) {
  struct Case {
    const char* Label;
    TFtpBrowserStatus Status;
    // ListCommands is a single expected value that the loop below checks against six commands at
    // once, so MakeDirectory, Rename, Delete, Disconnect, Refresh and Up must always switch on and
    // off together.
    bool Connect, Manage, Box, Action, ListCommands, BusyCursor;
  } cases[] = {
      {"idle, not connected", {false, false, true, true}, true, true, true, false, false, false},
      {"no connections", {false, false, true, false}, false, true, false, false, false, false},
      {"connecting", {false, true, false, true}, false, false, false, false, false, true},
      {"connected, idle", {true, false, true, true}, false, false, false, true, true, false},
      {"connected, busy", {true, true, false, true}, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    // One call per row; because each EXPECT streams the label, a failure names the situation
    // rather than an index.
    const TFtpBrowserCommands commands = FtpBrowserCommands(c.Status);
    EXPECT_EQ(commands.Connect, c.Connect) << c.Label;
    EXPECT_EQ(commands.ManageConnections, c.Manage) << c.Label;
    EXPECT_EQ(commands.ConnectionBox, c.Box) << c.Label;
    EXPECT_EQ(commands.Action, c.Action) << c.Label;
    for (bool command : {commands.MakeDirectory, commands.Rename, commands.Delete, commands.Disconnect,
                         commands.Refresh, commands.Up})
      EXPECT_EQ(command, c.ListCommands) << c.Label;
    EXPECT_EQ(commands.BusyCursor, c.BusyCursor) << c.Label;
  }
}

// Every choice below has Caption "www" and Data "/t", so the expected Argument shows which field
// an action draws on: a folder link uses Data ("/t"), other rows use Caption ("www"), and with
// nothing selected the box text is trimmed (" new.php " becomes "new.php").
TEST(FtpMainCommands, ItemActionsByImageTriggerAndMode) {
  using K = TFtpItemActionKind;
  using T = TFtpItemTrigger;
  struct Case {
    const char* Label;
    bool HasItem;
    int Image;
    const char* Box;
    T Trigger;
    bool Save;
    K Kind;
    const char* Argument;
  } cases[] = {
      {"folder", true, fiiFolder, "", T::DoubleClick, false, K::ChangeDirectory, "www"},
      {"folder link goes to its target", true, fiiFolderLink, "", T::DoubleClick, false, K::ChangeDirectory, "/t"},
      {"unknown link is probed", true, fiiLink, "", T::EnterKey, false, K::ProbeLink, "www"},
      {"parent row", true, fiiParent, "", T::ActionButton, true, K::GoToParent, ""},
      {"double click opens the file", true, fiiFile, "", T::DoubleClick, false, K::RetrieveFile, "www"},
      {"enter uploads over it when saving", true, fiiText, "x", T::EnterKey, true, K::StoreFile, "www"},
      {"button takes the typed name", true, fiiFile, " new.php ", T::ActionButton, true, K::StoreFile, "new.php"},
      {"button with an empty box", true, fiiFile, "", T::ActionButton, false, K::None, ""},
      {"nothing selected: typed name", false, 0, "a.php", T::ActionButton, false, K::RetrieveFile, "a.php"},
      {"nothing selected, nothing typed", false, 0, "  ", T::DoubleClick, true, K::None, ""},
  };
  // The same choice is decided twice, ready and then not ready, so each row also checks that an
  // unready browser yields no action.
  for (const Case& c : cases) {
    TFtpItemChoice choice;
    choice.Ready = true;
    choice.HasItem = c.HasItem;
    choice.Image = c.Image;
    choice.Caption = "www";
    choice.Data = "/t";
    choice.FileNameBox = c.Box;
    choice.Trigger = c.Trigger;
    choice.SaveMode = c.Save;
    const TFtpItemAction action = DecideItemAction(choice);
    EXPECT_EQ(action.Kind, c.Kind) << c.Label;
    EXPECT_EQ(action.Argument, c.Argument) << c.Label;
    // Only Ready changes here, so the None result comes from that field alone whatever the image,
    // trigger or mode.
    choice.Ready = false;
    EXPECT_EQ(DecideItemAction(choice).Kind, K::None) << c.Label << " while not ready";
  }
}

// NewFolderName(0) is the bare name and n from 1 on adds the suffix n-1, e.g. 3 gives "_2". The
// last argument lists names already present: "File exists" or a 521 reply means try the next name,
// while an unrelated 550 reply with the name absent does not.
TEST(FtpMainCommands, NewFolderNamesAndWhenToTryTheNext) {
  EXPECT_EQ(NewFolderName(0), "New folder");
  EXPECT_EQ(NewFolderName(1), "New folder_0");
  EXPECT_EQ(NewFolderName(3), "New folder_2");
  EXPECT_TRUE(ShouldTryNextFolderName("550 New: File exists", "New folder", {}));
  EXPECT_TRUE(ShouldTryNextFolderName("521 Access denied", "New folder", {}));
  EXPECT_TRUE(ShouldTryNextFolderName("550 File exists.", "New folder", {"New folder"}));
  EXPECT_FALSE(ShouldTryNextFolderName("550 Permission denied.", "New folder", {"Other"}));
}

} // namespace
