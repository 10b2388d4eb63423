/*
 * Checks TEasyNotifierList<int>, which keys notifiers by an owner pointer and an optional tag:
 * Notify calls them in registration order, adding an owner again moves it to the end, changes made
 * during a walk take effect at once, and NotifyRemove tells removal observers from last to first.
 * TView logs each call as name:arg into a shared vector so orders can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/base/EasyNotifierList.h"

namespace {

using TList = TEasyNotifierList<int>;

// Records every call as "name:arg" into a shared log.
class TView : public TEasyRemovalObserver {
public:
  TView(std::string name, std::vector<std::string>& log) : FName(std::move(name)), FLog(log) {}
  void Changed(int arg) { FLog.push_back(FName + ":" + std::to_string(arg)); }
  void Notification(const void*) override { FLog.push_back(FName + ":removed"); }

private:
  std::string FName;
  std::vector<std::string>& FLog;
};

} // namespace

TEST(EasyNotifierList, CallsEachMethodOnceInRegistrationOrder) {
  std::vector<std::string> log;
  TView a("a", log), b("b", log), c("c", log);
  TList list;
  list.AddNotifier(&a, &TView::Changed);
  list.AddNotifier(&b, &TView::Changed);
  list.AddNotifier(&c, &TView::Changed);
  list.AddNotifier(&a, &TView::Changed); // moves a to the end
  list.AddNotifier(&b, [&](int arg) { log.push_back("b2:" + std::to_string(arg)); }, 2);
  list.RemoveNotifier(&c, 1); // no such tag
  EXPECT_EQ(list.Count(), 4);
  list.Notify(5);
  // b comes first because re-adding a put it after c; b's tagged entry counts on its own, giving
  // four.
  EXPECT_EQ(log, (std::vector<std::string>{"b:5", "c:5", "a:5", "b2:5"}));

  log.clear();
  // Removing without a tag drops c; the second call finds nothing and changes nothing.
  list.RemoveNotifier(&c);
  list.RemoveNotifier(&c);
  list.Notify(6);
  EXPECT_EQ(log, (std::vector<std::string>{"b:6", "a:6", "b2:6"}));
}

TEST(EasyNotifierList, ChangesDuringAWalkAreSafe) {
  std::vector<std::string> log;
  TList list;
  int later = 0;
  list.AddNotifier(&log, [&](int) {
    log.push_back("first");
    list.RemoveNotifier(&later);       // not yet called: must not be called now
    list.RemoveNotifier(&log);         // itself
    // Added during the walk, so it is not called until the next Notify; the count of 1 is this
    // entry alone.
    list.AddNotifier(&list, [&](int) { log.push_back("added"); });
  });
  list.AddNotifier(&later, [&](int) { log.push_back("later"); });
  list.Notify(1);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_EQ(list.Count(), 1);
  list.Notify(2);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(EasyNotifierList, NotifyRemoveReachesRemovalObserversLastFirst) {
  std::vector<std::string> log;
  TView a("a", log), b("b", log);
  TList list;
  int plain = 0;
  list.AddNotifier(&a, &TView::Changed);
  list.AddNotifier(&plain, [](int) {});
  list.AddNotifier(&b, [&](int) {});
  // A removal observer that unregisters both views while it is told, as a source dropping its parser does.
  class TDropper : public TEasyRemovalObserver {
  public:
    TDropper(TList& list, TView& a, TView& b) : FList(list), FA(a), FB(b) {}
    void Notification(const void*) override {
      FList.RemoveNotifier(&FA);
      FList.RemoveNotifier(&FB);
    }
    TList& FList;
    TView& FA;
    TView& FB;
  } dropper(list, a, b);
  list.AddNotifier(&dropper, [](int) {});
  // The dropper, added last, is told first and removes both views before their turns; plain and
  // dropper remain.
  list.NotifyRemove(&list);
  EXPECT_TRUE(log.empty()) << "views removed before their turn are skipped";
  EXPECT_EQ(list.Count(), 2);

  list.AddNotifier(&a, &TView::Changed);
  list.AddNotifier(&b, &TView::Changed);
  list.RemoveNotifier(&dropper);
  list.NotifyRemove(&list);
  // With the dropper gone and the views re-added after plain, b is told before a.
  EXPECT_EQ(log, (std::vector<std::string>{"b:removed", "a:removed"}));
}
