// The connections dialog's decisions: new names, ports by server type, proxy references, the questions
// for incomplete records, and what OK hands back to the shared tables.
#include <gtest/gtest.h>

#include "ftp/windows/FtpConnectionsModel.h"
#include "platform/qt/SeamRecorder.h"

namespace {

// A complete account in which only the name and the proxy reference vary.
TFtpConnection Account(const char* name, const char* proxyId = "0") {
  return {name, "ftp.example.com", "joe", "pw", "/", "21", proxyId, "Y", "0", "N"};
}

// A complete proxy; the last value marks the default, as SampleTables and SetDefaultMovesTheMark
// use it.
TFtpProxy Proxy(const char* name, const char* id, const char* isDefault = "N") {
  return {name, id, "1", "proxy.example.com", "1080", "puser", "ppw", "30", "N", isDefault};
}

// Two accounts ("Site" on proxy 7, "Other" on proxy 3) and two proxies, the second the default one.
TFtpAccountTables SampleTables() {
  TFtpAccountTables tables;
  // The account named " " is dropped from the working copy; CurrentConnection 3 counts from 1 over
  // these three rows, so it selects "Other".
  tables.Connections = {Account("Site", "7"), Account(" "), Account("Other", "3")};
  // The stored default name already ends in a lowercase mark, yet the working copy shows "Home
  // (Default)" with the mark only once.
  tables.Proxies = {Proxy("Office", "7"), Proxy("Home (default)", "3", "Y")};
  tables.CurrentConnection = 3;
  return tables;
}

std::vector<QString> Names(const TFtpConnectionsModel& model) {
  std::vector<QString> names;
  for (const TFtpConnection& c : model.Connections()) names.push_back(c.Name);
  return names;
}

// DefaultProxyIndex counts in the proxy box, where None takes 0, so the second proxy is 2;
// CurrentProxy counts proxy rows from 0.
TEST(FTPConnectionsModel, WorkingCopyHoldsNamedRecordsWithTheDefaultProxyMarked) {
  const TFtpConnectionsModel model(SampleTables());
  EXPECT_EQ(Names(model), (std::vector<QString>{"Site", "Other"}));
  EXPECT_EQ(model.CurrentConnection(), 1) << "the browser's choice, after the blank slot is dropped";
  ASSERT_EQ(model.Proxies().size(), 2u);
  EXPECT_EQ(model.Proxies()[0].Name, "Office");
  EXPECT_EQ(model.Proxies()[1].Name, "Home (Default)");
  EXPECT_EQ(model.DefaultProxyIndex(), 2);
  EXPECT_EQ(model.CurrentProxy(), 0);
}

// The first new record takes the plain name and later ones a number in brackets starting at 0;
// each added record becomes current.
TEST(FTPConnectionsModel, AddedRecordsGetNumberedNamesAndTheirDefaults) {
  TSeamRecorder seams;
  TFtpConnectionsModel model(TFtpAccountTables{});
  for (int i = 0; i < 3; ++i) model.AddConnection();
  EXPECT_EQ(Names(model),
            (std::vector<QString>{"New FTP Connection", "New FTP Connection(0)", "New FTP Connection(1)"}));
  EXPECT_EQ(model.CurrentConnection(), 2);
  const TFtpConnection& added = model.Connections()[2];
  EXPECT_EQ(added.User, "anonymous");
  EXPECT_EQ(added.Port, "21");
  EXPECT_EQ(added.ProxyId, "0") << "no default proxy";
  EXPECT_EQ(added.Passive, "Y");
  EXPECT_EQ(added.ServerType, "0");
  EXPECT_EQ(added.IgnoreCert, "N");

  // A renamed record frees its name; later names are compared with each new candidate in the same pass.
  EXPECT_EQ(UniqueNewName("N", "N", {"N(0)", "N", "x"}), "N(1)");
  EXPECT_EQ(UniqueNewName("N", "N", {"n"}), "N") << "case counts";

  // Proxies are compared without their default mark.
  TFtpConnectionsModel proxies(TFtpAccountTables{{}, {Proxy("New FTP Proxy (Default)", "4", "Y")}});
  proxies.AddProxy();
  proxies.AddProxy();
  EXPECT_EQ(proxies.Proxies()[1].Name, "New FTP Proxy(0)");
  EXPECT_EQ(proxies.Proxies()[2].Name, "New FTP Proxy(1)");
  EXPECT_EQ(proxies.Proxies()[1].Id, "5");
  EXPECT_EQ(proxies.Proxies()[2].Id, "6");
  EXPECT_EQ(proxies.Proxies()[2].Port, "21");
  EXPECT_EQ(proxies.Proxies()[2].Timeout, "30");
  EXPECT_EQ(proxies.Proxies()[2].IsDefault, "N");
  proxies.AddConnection();
  EXPECT_EQ(proxies.Connections()[0].ProxyId, "4") << "a new connection uses the default proxy";
  EXPECT_TRUE(seams.MessageBoxes.empty());
}

// The cases list which ports each server type replaces and which it keeps; non-numeric text is
// replaced in both cases shown.
TEST(FTPConnectionsModel, ServerTypeMovesThePortAndClearsTheCertificateOption) {
  struct Case {
    const char* Label;
    int Type;
    const char* Port;
    const char* Expected;
  } cases[] = {
      {"implicit from 21", 1, "21", "990"},   {"implicit keeps 2990", 1, "2990", "2990"},
      {"implicit from text", 1, "x", "990"},  {"ftp from 990", 0, "990", "21"},
      {"ftp from text", 0, "", "21"},         {"ftp keeps 99", 0, "99", "99"},
      {"explicit from 2121", 2, "2121", "21"}, {"explicit keeps 21", 2, "21", "21"},
  };
  for (const Case& c : cases) EXPECT_EQ(PortForServerType(c.Type, c.Port), c.Expected) << c.Label;

  TFtpAccountTables tables;
  tables.Connections = {Account("Site")};
  tables.Connections[0].IgnoreCert = "Y";
  TFtpConnectionsModel model(tables);
  // Type 1 keeps the certificate option and enables its control; type 0 clears it to "N" and
  // disables the control.
  model.SetServerType(1);
  EXPECT_EQ(model.Connections()[0].Port, "990");
  EXPECT_EQ(model.Connections()[0].IgnoreCert, "Y");
  EXPECT_TRUE(model.Controls().IgnoreCert);
  model.SetServerType(0);
  EXPECT_EQ(model.Connections()[0].Port, "21");
  EXPECT_EQ(model.Connections()[0].IgnoreCert, "N");
  EXPECT_FALSE(model.Controls().IgnoreCert);
}

// DeleteProxy removes the current proxy, "Office". Only "Site" referred to its Id 7, so only
// "Site" falls back to "0"; "Other" and "Third" keep Id 3 because references go by Id, not by
// position.
TEST(FTPConnectionsModel, DeletingAProxyUnhooksOnlyItsUsers) {
  TSeamRecorder seams;
  TFtpAccountTables tables = SampleTables();
  tables.Connections.push_back(Account("Third", "3"));
  TFtpConnectionsModel model(tables);
  ASSERT_TRUE(model.DeleteProxy()); // "Office", Id 7
  EXPECT_EQ(seams.MessageBoxes.at(0).Text, "Do you want to delete this proxy?");
  EXPECT_EQ(model.Connections()[0].ProxyId, "0");
  // "Home" moved up to position 1; its users still reach it.
  EXPECT_EQ(model.Connections()[1].ProxyId, "3");
  EXPECT_EQ(model.Connections()[2].ProxyId, "3");
  // With one proxy left, the default "Home" is entry 1 of the proxy box.
  EXPECT_EQ(model.DefaultProxyIndex(), 1);
  EXPECT_EQ(model.ProxyChoiceOf(model.Connections()[1]), 1);
  EXPECT_EQ(model.ProxyChoiceOf(model.Connections()[0]), 0);

  // A No answer keeps the proxy and returns false.
  seams.MessageBoxAnswers = {IDNO};
  EXPECT_FALSE(model.DeleteProxy());
  EXPECT_EQ(model.Proxies().size(), 1u);
}

// ChooseConnectionProxy works on the current connection, "Other": choice 1 stores the first
// proxy's Id, and choice 0 stores "0".
TEST(FTPConnectionsModel, ProxyBoxOffersNoneThenTheProxiesAndStoresTheChosenId) {
  TFtpConnectionsModel model(SampleTables());
  const std::vector<TFtpProxyChoice> choices = model.ProxyChoices();
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].Caption, "None");
  EXPECT_EQ(choices[2].Caption, "Home (Default)");
  model.ChooseConnectionProxy(1);
  EXPECT_EQ(model.Connections()[1].ProxyId, "7");
  model.ChooseConnectionProxy(0);
  EXPECT_EQ(model.Connections()[1].ProxyId, "0");
  // An account without a usable reference connects directly, and is shown so.
  EXPECT_EQ(model.ProxyChoiceOf(Account("x", "")), 0);
  EXPECT_EQ(model.ProxyChoiceOf(Account("x", "99")), 0);
}

// SetDefaultProxy acts on the current proxy, "Office": the name and IsDefault move together, and
// the button state turns off for a proxy already marked.
TEST(FTPConnectionsModel, SetDefaultMovesTheMark) {
  TFtpConnectionsModel model(SampleTables());
  EXPECT_TRUE(model.Controls().SetDefault);
  model.SetDefaultProxy();
  EXPECT_EQ(model.Proxies()[0].Name, "Office (Default)");
  EXPECT_EQ(model.Proxies()[0].IsDefault, "Y");
  EXPECT_EQ(model.Proxies()[1].Name, "Home");
  EXPECT_EQ(model.Proxies()[1].IsDefault, "N");
  EXPECT_EQ(model.DefaultProxyIndex(), 1);
  EXPECT_FALSE(model.Controls().SetDefault);

  // The mark cannot be typed into: a caret inside it makes the name read-only.
  EXPECT_FALSE(model.CaretInsideDefaultMark("Office (Default)", 6));
  EXPECT_TRUE(model.CaretInsideDefaultMark("Office (Default)", 7));
  EXPECT_TRUE(model.CaretInsideDefaultMark("Office (Default)", 16));
  EXPECT_FALSE(model.CaretInsideDefaultMark("Office", 6));
}

// CurrentConnection 1 selects "Site"; clearing its host makes it incomplete and disables adding.
TEST(FTPConnectionsModel, LeavingAnIncompleteRecordAsksToDeleteIt) {
  TSeamRecorder seams;
  TFtpAccountTables tables = SampleTables();
  tables.CurrentConnection = 1;
  TFtpConnectionsModel model(tables);
  model.EditedConnection()->Host.clear();
  EXPECT_FALSE(model.Controls().AddConnection);

  // Leaving the incomplete record asks once. No refuses the move and returns false; Yes deletes
  // "Site" and selects "Other", now at index 0.
  seams.MessageBoxAnswers = {IDNO};
  EXPECT_FALSE(model.ChooseConnection(1));
  EXPECT_EQ(model.CurrentConnection(), 0);
  ASSERT_EQ(seams.MessageBoxes.size(), 1u);
  EXPECT_EQ(seams.MessageBoxes[0].Text,
            "These connection settings are incomplete.\nDo you want to delete this connection?");
  EXPECT_EQ(seams.MessageBoxes[0].Flags, MB_YESNO | MB_ICONQUESTION);

  seams.MessageBoxAnswers = {IDYES};
  EXPECT_TRUE(model.ChooseConnection(1));
  EXPECT_EQ(Names(model), std::vector<QString>{"Other"});
  EXPECT_EQ(model.CurrentConnection(), 0) << "the chosen connection, moved up";

  // A proxy name that is only the default mark is no name.
  model.ChooseProxy(1);
  model.EditedProxy()->Name = " (Default)";
  EXPECT_FALSE(model.CheckProxy(1));
  seams.MessageBoxAnswers = {IDYES};
  EXPECT_TRUE(model.ChooseProxy(0));
  EXPECT_EQ(seams.MessageBoxes.back().Text, "Mandatory fields of this proxy server record are not filled "
                                            "in.\nWould you like to delete this proxy server record?");
  EXPECT_EQ(model.Proxies().size(), 1u);
  EXPECT_EQ(model.Connections()[0].ProxyId, "0");
}

// Accept copies the working copy into the shared tables: the blank row is gone, CurrentConnection
// becomes 2 for "Other" counting from 1, and proxy names lose their mark while IsDefault keeps it.
TEST(FTPConnectionsModel, OkReplacesTheSharedTablesWithPlainProxyNames) {
  TSeamRecorder seams;
  TFtpAccountTables shared = SampleTables();
  TFtpConnectionsModel model(shared);
  model.EditedConnection()->Password = "new-pw";
  model.AddProxy();
  model.EditedProxy()->Host = "new.test";
  ASSERT_EQ(model.Accept(shared), TFtpConnectionsOutcome::Accepted);
  EXPECT_TRUE(seams.MessageBoxes.empty());
  ASSERT_EQ(shared.Connections.size(), 2u);
  EXPECT_EQ(shared.Connections[1].Password, "new-pw");
  EXPECT_EQ(shared.CurrentConnection, 2);
  ASSERT_EQ(shared.Proxies.size(), 3u);
  EXPECT_EQ(shared.Proxies[1].Name, "Home");
  EXPECT_EQ(shared.Proxies[1].IsDefault, "Y");
  EXPECT_EQ(shared.Proxies[2].Name, "New FTP Proxy");
}

// Each refusal names the page to show and leaves the shared tables untouched until a later Accept
// succeeds.
TEST(FTPConnectionsModel, OkStopsAtIncompleteAndUnstorableRecords) {
  TSeamRecorder seams;
  TFtpAccountTables shared = SampleTables();
  const TFtpAccountTables before = shared;

  TFtpConnectionsModel model(shared);
  model.EditedConnection()->User.clear();
  seams.MessageBoxAnswers = {IDNO};
  EXPECT_EQ(model.Accept(shared), TFtpConnectionsOutcome::ShowConnections);
  EXPECT_EQ(shared.Connections.size(), before.Connections.size());

  // Yes deletes it; then a new proxy without a host is asked about on its page.
  model.AddProxy();
  // Answers are used in order: Yes deletes the incomplete "Other", and No keeps the new proxy that
  // has no host, so Accept stops on the proxies page.
  seams.MessageBoxAnswers = {IDYES, IDNO};
  EXPECT_EQ(model.Accept(shared), TFtpConnectionsOutcome::ShowProxies);
  EXPECT_EQ(Names(model), std::vector<QString>{"Site"});
  EXPECT_EQ(shared.Connections.size(), before.Connections.size()) << "nothing handed back yet";

  // A value the files cannot hold is reported on the record's page.
  model.EditedProxy()->Host = "proxy.example.com";
  model.ChooseProxy(0);
  model.EditedProxy()->Host = "bad<~>host";
  seams.MessageBoxes.clear();
  EXPECT_EQ(model.Accept(shared), TFtpConnectionsOutcome::ShowProxies);
  ASSERT_EQ(seams.MessageBoxes.size(), 1u);
  EXPECT_EQ(seams.MessageBoxes[0].Text, "The proxy host cannot contain \"<~>\" or a line break.");
  EXPECT_EQ(model.CurrentProxy(), 0);
  model.EditedProxy()->Host = "proxy.example.com";

  // A line break in a connection field is refused the same way, on the connections page.
  model.EditedConnection()->InitialDir = "/a\nb";
  EXPECT_EQ(model.Accept(shared), TFtpConnectionsOutcome::ShowConnections);
  EXPECT_EQ(seams.MessageBoxes.back().Text, "The initial folder cannot contain \"<~>\" or a line break.");
  model.EditedConnection()->InitialDir = "/";

  // With every record valid, the one remaining connection and all three proxies are handed back.
  EXPECT_EQ(model.Accept(shared), TFtpConnectionsOutcome::Accepted);
  EXPECT_EQ(shared.Connections.size(), 1u);
  EXPECT_EQ(shared.Proxies.size(), 3u);
}

// Both delete calls return false once nothing is left; with no answer queued, each deletion goes
// ahead.
TEST(FTPConnectionsModel, OkWithEverythingDeletedEmptiesTheTables) {
  TSeamRecorder seams;
  TFtpAccountTables shared = SampleTables();
  TFtpConnectionsModel model(shared);
  while (model.DeleteConnection()) {}
  while (model.DeleteProxy()) {}
  // With no records, CurrentConnection is -1 and only Add is enabled; the handed-back index is 0.
  EXPECT_EQ(model.CurrentConnection(), -1);
  EXPECT_TRUE(model.Controls().AddConnection);
  EXPECT_FALSE(model.Controls().ConnectionFields);
  EXPECT_FALSE(model.Controls().ProxyFields);
  ASSERT_EQ(model.Accept(shared), TFtpConnectionsOutcome::Accepted);
  EXPECT_TRUE(shared.Connections.empty());
  EXPECT_TRUE(shared.Proxies.empty());
  EXPECT_EQ(shared.CurrentConnection, 0);
}

// The clash check ignores case and surrounding spaces, as " site " against "Site" shows; the typed
// name is kept despite the message.
TEST(FTPConnectionsModel, RenamingToAnotherConnectionsNameIsReportedAndKept) {
  TSeamRecorder seams;
  TFtpConnectionsModel model(SampleTables());
  model.RenameConnection(" site ");
  ASSERT_EQ(seams.MessageBoxes.size(), 1u);
  EXPECT_EQ(seams.MessageBoxes[0].Text, "The connection site already exists.");
  EXPECT_EQ(model.Connections()[1].Name, " site ");
  model.RenameConnection("Other");
  EXPECT_EQ(seams.MessageBoxes.size(), 1u) << "its own name is no clash";
}

// SOCKS 4 uses a user but no password; the user-without-logon, open and pipe kinds use neither;
// every kind uses host and port.
TEST(FTPConnectionsModel, ProxyTypeDecidesWhichFieldsAreUsed) {
  struct Case {
    int Type;
    bool Host, Port, User, Password;
  } cases[] = {
      {fptSocks4, true, true, true, false},       {fptSocks5, true, true, true, true},
      {fptSiteHostname, true, true, true, true},  {fptUserLogon, true, true, true, true},
      {fptUserNoLogon, true, true, false, false}, {fptOpen, true, true, false, false},
      {fptPipe, true, true, false, false},
  };
  for (const Case& c : cases) {
    const TProxyFieldStates states = ProxyFieldStates(c.Type);
    EXPECT_EQ(states.Host, c.Host) << c.Type;
    EXPECT_EQ(states.Port, c.Port) << c.Type;
    EXPECT_EQ(states.User, c.User) << c.Type;
    EXPECT_EQ(states.Password, c.Password) << c.Type;
  }

  // The setters act on the current proxy, "Office": a non-numeric port becomes 21, an empty
  // timeout becomes 30, and leading spaces are trimmed.
  TFtpConnectionsModel model(SampleTables());
  model.SetProxyPort("abc");
  model.SetProxyTimeout("");
  EXPECT_EQ(model.Proxies()[0].Port, "21");
  EXPECT_EQ(model.Proxies()[0].Timeout, "30");
  model.SetProxyPort(" 3128");
  EXPECT_EQ(model.Proxies()[0].Port, "3128");
}

} // namespace
