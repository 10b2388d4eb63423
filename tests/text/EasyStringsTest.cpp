#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/WideString.h"
#include "text/lines/EasyStrings.h"
#include "tests/support/PeakMemory.h"

namespace {

// Records OnChanging as "changing" and OnChange as "change first..last" (the store's range at that time).
struct EventLog {
  explicit EventLog(TEasyStrings& lines) {
    lines.OnChanging = [this](TEasyStrings&) { events.push_back("changing"); };
    lines.OnChange = [this](TEasyStrings& sender) {
      const int to = sender.ChangedTo();
      events.push_back("change " + std::to_string(sender.ChangedFrom()) + ".." +
                       (to == EasyToEndOfText ? std::string("end") : std::to_string(to)));
    };
  }
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

std::vector<std::string> LinesOf(const TEasyStrings& lines) {
  std::vector<std::string> result;
  for (int i = 0; i < lines.GetCount(); ++i)
    result.push_back(WideToUtf8(lines.GetRaw(i)));
  return result;
}

} // namespace

TEST(EasyStrings, EachChangeOutsideAnUpdateFiresChangingThenChangeWithItsRange) {
  TEasyStrings lines;
  lines.SetTextStr(u"a\nb\nc\nd");
  EventLog log(lines);
  int tag = 0;
  const std::vector<std::pair<std::function<void()>, Events>> cases = {
      {[&] { lines.Put(2, u"C"); }, {"changing", "change 2..2"}},
      {[&] { lines.PutObject(1, &tag); }, {"changing", "change 1..1"}},
      {[&] { lines.Insert(1, u"new"); }, {"changing", "change 1..end"}},
      {[&] { lines.Add(u"last"); }, {"changing", "change 5..end"}},
      {[&] { lines.Delete(0); }, {"changing", "change 0..end"}},
      {[&] { lines.Exchange(3, 1); }, {"changing", "change 1..3"}},
      {[&] { lines.Clear(); }, {"changing", "change 0..end"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    lines.ResetChangedRange(); // as the edit source does after reading it
    const std::uint64_t stamp = lines.ChangeStamp();
    cases[i].first();
    EXPECT_EQ(log.Take(), cases[i].second) << "case " << i;
    EXPECT_NE(lines.ChangeStamp(), stamp) << "case " << i;
  }
}

// A reader tells a changed text by its stamp: a change inside an update, silent as it is, takes a new one,
// reads take none, and no other store ever had the stamp.
TEST(EasyStrings, EveryChangeTakesAStampNoOtherStoreOrStateHad) {
  TEasyStrings lines, other;
  EXPECT_NE(lines.ChangeStamp(), other.ChangeStamp());
  lines.SetTextStr(u"\ta\n\t\tb");
  lines.BeginUpdate();
  const std::uint64_t opened = lines.ChangeStamp();
  lines.Put(1, u"\t\tc");
  EXPECT_NE(lines.ChangeStamp(), opened);
  lines.EndUpdate();
  const std::uint64_t stamp = lines.ChangeStamp();
  (void)lines.Get(0);
  (void)lines.GetRaw(1);
  lines.SetLineParsed(0, true);
  EXPECT_EQ(lines.ChangeStamp(), stamp);
  other.SetTextStr(u"x");
  EXPECT_NE(other.ChangeStamp(), stamp);
}

TEST(EasyStrings, BadIndexesReadEmptyAndChangeNothingSilently) {
  TEasyStrings lines;
  lines.SetTextStr(u"only");
  lines.SetCharStyles(0, 1, 5, 1);
  EventLog log(lines);
  for (const int bad : {-1, 1, 100}) {
    EXPECT_EQ(lines.Get(bad), u"");
    EXPECT_EQ(lines.GetRaw(bad), u"");
    EXPECT_EQ(lines.GetObject(bad), nullptr);
    EXPECT_EQ(lines.GetLineState(bad), 0);
    EXPECT_TRUE(lines.GetLineStyles(bad).empty());
    EXPECT_EQ(lines.GetCharStyle(bad, 1), EasyNoStyle);
    EXPECT_FALSE(lines.IsLineReadOnly(bad));
    EXPECT_EQ(lines.Items(bad), nullptr);
    lines.Put(bad, u"x");
    lines.PutObject(bad, &log);
    lines.Delete(bad);
    lines.Exchange(0, bad);
    lines.SetCharStyles(bad, 1, 5, 1);
  }
  lines.Insert(2, u"x"); // count + 1
  lines.Insert(-1, u"x");
  EXPECT_EQ(LinesOf(lines), std::vector<std::string>{"only"});
  EXPECT_TRUE(log.Take().empty());

  lines.Clear();
  log.Take();
  lines.Clear(); // already empty
  EXPECT_TRUE(log.Take().empty());
}

TEST(EasyStrings, NestedUpdatesNotifyOnceWithTheRangeTouchedSinceTheOutermostOpened) {
  TEasyStrings lines;
  for (int i = 0; i < 20; ++i)
    lines.Add(u"line");
  EventLog log(lines);
  lines.BeginUpdate();
  lines.BeginUpdate();
  for (int i = 5; i < 15; ++i)
    lines.Put(i, u"changed");
  lines.EndUpdate();
  EXPECT_EQ(log.Take(), Events{"changing"}); // the inner EndUpdate stays silent
  lines.Put(3, u"changed");
  lines.EndUpdate();
  EXPECT_EQ(log.Take(), Events{"change 3..14"});

  // The range starts afresh with the next outermost update.
  lines.BeginUpdate();
  lines.Put(18, u"x");
  lines.EndUpdate();
  EXPECT_EQ(log.Take(), (Events{"changing", "change 18..18"}));
  lines.EndUpdate(); // unbalanced: ignored
  EXPECT_TRUE(log.Take().empty());
}

// Style numbers were made for a text at its line's start state, so neither line keeps any.
TEST(EasyStrings, ExchangeSwapsTextAndObjectDropsStylesButLeavesTheLinesOwnMarks) {
  TEasyStrings lines;
  lines.SetTextStr(u"first\nsecond");
  int tag = 0;
  lines.PutObject(0, &tag);
  lines.SetCharStyles(0, 1, 7, 5);
  lines.SetCharStyles(1, 1, 8, 6);
  lines.SetLineStates(0, 11, 12);
  lines.SetLineParsed(0, true);
  lines.SetLineReadOnly(0, true);
  lines.SetLineLevel(0, 2);
  lines.SetCollapsedText(0, u"{...}");

  lines.Exchange(0, 1);
  EXPECT_EQ(LinesOf(lines), (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(lines.GetObject(1), &tag);
  EXPECT_TRUE(lines.GetLineStyles(0).empty());
  EXPECT_TRUE(lines.GetLineStyles(1).empty());
  EXPECT_EQ(lines.GetLineStartState(0), 11);
  EXPECT_EQ(lines.GetLineState(0), 12);
  EXPECT_TRUE(lines.IsLineParsed(0));
  EXPECT_FALSE(lines.IsLineParsed(1));
  EXPECT_TRUE(lines.IsLineReadOnly(0));
  EXPECT_EQ(lines.GetLineLevel(0), 2);
  EXPECT_EQ(lines.GetCollapsedText(0), u"{...}");
  EXPECT_EQ(lines.GetCollapsedText(1), u"");
}

TEST(EasyStrings, StyleNumbersAreOnePerCharacterFromPositionOne) {
  TEasyStrings lines;
  lines.SetTextStr(u"abcd");
  EXPECT_EQ(lines.GetCharStyle(0, 1), EasyNoStyle); // not coloured yet
  lines.SetCharStyles(0, 2, 3, 2);
  EXPECT_EQ(std::vector<std::uint16_t>(lines.GetLineStyles(0).begin(), lines.GetLineStyles(0).end()),
            (std::vector<std::uint16_t>{EasyNoStyle, 3, 3, EasyNoStyle}));
  EXPECT_EQ(lines.GetCharStyle(0, 0), EasyNoStyle);
  EXPECT_EQ(lines.GetCharStyle(0, 5), EasyNoStyle); // past the end of the line
  lines.SetCharStyles(0, 4, 9, 10);                 // clipped to the line
  EXPECT_EQ(lines.GetCharStyle(0, 4), 9);
  EXPECT_EQ(lines.GetLineStyles(0).size(), 4u);

  // The numbers belong to the text they were made for.
  lines.Put(0, u"abcdef");
  EXPECT_TRUE(lines.GetLineStyles(0).empty());
  EXPECT_EQ(lines.GetCharStyle(0, 2), EasyNoStyle);
}

TEST(EasyStrings, TheLineFilterSeesReadsAndStoresButNotRawReads) {
  TEasyStrings lines;
  std::vector<std::string> calls;
  lines.OnFilterLine = [&](const TEasyStrings&, WideString& s, bool storing) {
    calls.push_back(std::string(storing ? "store " : "read ") + WideToUtf8(s));
    s = storing ? s + u"+" : u"<" + s + u">";
  };
  lines.Add(u"a");
  lines.Insert(0, u"b");
  lines.Put(1, u"c");
  EXPECT_EQ(LinesOf(lines), (std::vector<std::string>{"b+", "c+"}));
  EXPECT_EQ(lines.Get(0), u"<b+>");
  EXPECT_EQ(lines.Get(5), u""); // no filter call out of range
  EXPECT_EQ(lines.GetTextStr(), u"<b+>\r\n<c+>\r\n");
  EXPECT_EQ(lines.GetRawTextStr(), u"b+\r\nc+\r\n");
  EXPECT_EQ(calls, (std::vector<std::string>{"store a", "store b", "store c", "read b+", "read b+", "read c+"}));
}

// With a filtered unit, only lines holding it are read through the filter, whichever way their text got
// there: added, inserted, put, exchanged, stored before the unit was set, or made by the storing filter.
TEST(EasyStrings, OnlyLinesHoldingTheFilteredUnitAreReadThroughTheFilter) {
  TEasyStrings lines;
  lines.Add(u"a\tb");
  lines.Add(u"plain");
  lines.OnFilterLine = [](const TEasyStrings&, WideString& s, bool storing) {
    if (storing && s == u"make one")
      s = u"made\tone";
    else if (!storing)
      s = u"<" + s + u">";
  };
  lines.SetFilteredUnit(u'\t');
  lines.Add(u"c\td");
  lines.Insert(0, u"no unit here, though it is long enough for a block or two");
  lines.Add(u"make one");
  const auto views = [&] {
    std::vector<std::string> result;
    WideString scratch;
    for (int i = 0; i < lines.GetCount(); ++i) {
      const std::string view = WideToUtf8(WideString(lines.GetView(i, scratch)));
      EXPECT_EQ(view, WideToUtf8(lines.Get(i))) << "line " << i;
      result.push_back(view);
    }
    return result;
  };
  EXPECT_EQ(views(), (std::vector<std::string>{"no unit here, though it is long enough for a block or two", "<a\tb>",
                                               "plain", "<c\td>", "<made\tone>"}));
  lines.Put(1, u"ab");
  lines.Put(2, u"pl\tain");
  lines.Exchange(0, 3);
  EXPECT_EQ(views(), (std::vector<std::string>{"<c\td>", "ab", "<pl\tain>",
                                               "no unit here, though it is long enough for a block or two",
                                               "<made\tone>"}));
  lines.SetFilteredUnit(0);
  EXPECT_EQ(views()[1], "<ab>");
}

TEST(EasyStrings, CapacityGrowsBySmallStepsThenByAQuarterAndNeverDropsLines) {
  TEasyStrings lines;
  std::vector<int> capacities{lines.GetCapacity()};
  for (int i = 0; i < 100; ++i) {
    lines.Add(u"x");
    if (lines.GetCapacity() != capacities.back())
      capacities.push_back(lines.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{0, 4, 8, 12, 28, 44, 60, 76, 95, 118}));
  lines.SetCapacity(10);
  EXPECT_EQ(lines.GetCapacity(), 100);
  EXPECT_EQ(lines.GetCount(), 100);
  lines.Clear();
  EXPECT_EQ(lines.GetCapacity(), 0);
}

TEST(EasyStrings, ClearingAndDeletingNeverFreeTheLinesObjects) {
  struct Probe {
    ~Probe() { *destroyed = true; }
    bool* destroyed;
  };
  bool destroyed = false;
  {
    Probe probe{&destroyed};
    TEasyStrings lines;
    lines.AddObject(u"a", &probe);
    lines.AddObject(u"b", &probe);
    lines.Delete(0);
    lines.Clear();
    lines.AddObject(u"c", &probe);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed); // only by its owner, here
}

TEST(EasyStrings, DestructionFiresNoEvents) {
  int events = 0;
  {
    TEasyStrings lines;
    lines.SetTextStr(u"a\nb");
    lines.OnChanging = [&](TEasyStrings&) { ++events; };
    lines.OnChange = [&](TEasyStrings&) { ++events; };
  }
  EXPECT_EQ(events, 0);
}

// The parsed flags as the colouring pass uses them: set line by line going down, cleared for ranges by
// edits, and carried along when lines are inserted or deleted above them.
TEST(EasyStrings, ParsedFlagsFollowTheirLinesAcrossEditsAndRangeClears) {
  std::mt19937 random(7);
  TEasyStrings lines;
  std::vector<bool> model;
  for (int i = 0; i < 50; ++i) {
    lines.Add(u"x");
    model.push_back(false);
  }
  for (int step = 0; step < 4000; ++step) {
    const int count = lines.GetCount();
    const int line = count == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(count));
    switch (random() % 6) {
    case 0: // the colouring pass walks down from a line
      for (int i = line; i < std::min(count, line + 8); ++i) {
        lines.SetLineParsed(i, true);
        model[static_cast<std::size_t>(i)] = true;
      }
      break;
    case 1: {
      const int last = random() % 2 ? EasyToEndOfText : line + static_cast<int>(random() % 5);
      lines.ClearParsedFlags(line, last);
      for (int i = line; i < count && i <= last; ++i)
        model[static_cast<std::size_t>(i)] = false;
      break;
    }
    case 2:
      lines.Insert(line, u"new");
      model.insert(model.begin() + line, false);
      break;
    case 3:
      if (count > 10) {
        lines.Delete(line);
        model.erase(model.begin() + line);
      }
      break;
    case 4:
      lines.SetLineParsed(line, false);
      if (count > 0)
        model[static_cast<std::size_t>(line)] = false;
      break;
    default:
      lines.Add(u"end");
      model.push_back(false);
      break;
    }
    for (int i = 0; i < lines.GetCount(); ++i)
      ASSERT_EQ(lines.IsLineParsed(i), model[static_cast<std::size_t>(i)]) << "step " << step << " line " << i;
  }
}

// Inserting and deleting anywhere keeps every line in its place, whichever way the gap has to move.
TEST(EasyStrings, RandomEditsMatchAPlainList) {
  std::mt19937 random(3);
  TEasyStrings lines;
  std::vector<std::string> model;
  int next = 0;
  for (int step = 0; step < 5000; ++step) {
    const int count = lines.GetCount();
    const int at = static_cast<int>(random() % static_cast<unsigned>(count + 1));
    const unsigned op = random() % 10;
    if (op < 5 || count == 0) {
      const std::string text = "line " + std::to_string(next++);
      lines.Insert(at, Utf8ToWide(text));
      model.insert(model.begin() + at, text);
    } else if (op < 8 && at < count) {
      lines.Delete(at);
      model.erase(model.begin() + at);
    } else if (op == 8 && at < count) {
      const int other = static_cast<int>(random() % static_cast<unsigned>(count));
      lines.Exchange(at, other);
      std::swap(model[static_cast<std::size_t>(at)], model[static_cast<std::size_t>(other)]);
    } else if (at < count) {
      lines.Put(at, u"put");
      model[static_cast<std::size_t>(at)] = "put";
    }
  }
  EXPECT_EQ(LinesOf(lines), model);
  EXPECT_GE(lines.GetCapacity(), lines.GetCount());
}

// Style numbers are kept by record and records are reused after a line goes: each line must keep its own
// numbers through exchanging and changing texts, and a line made from a freed record must show none.
TEST(EasyStrings, RandomEditsKeepEachLinesOwnStyleNumbers) {
  std::mt19937 random(7);
  TEasyStrings lines;
  std::vector<std::vector<std::uint16_t>> model;
  const auto textOf = [&random] { return WideString(random() % 700, u'x'); };
  for (int step = 0; step < 4000; ++step) {
    const int count = lines.GetCount();
    const int at = static_cast<int>(random() % static_cast<unsigned>(count + 1));
    const unsigned op = random() % 10;
    if (op < 3 || count == 0) {
      lines.Insert(at, textOf());
      model.insert(model.begin() + at, std::vector<std::uint16_t>());
    } else if (op < 5 && at < count) {
      lines.Delete(at);
      model.erase(model.begin() + at);
    } else if (op == 5 && at < count) {
      const int other = static_cast<int>(random() % static_cast<unsigned>(count));
      lines.Exchange(at, other);
      model[static_cast<std::size_t>(at)].clear();
      model[static_cast<std::size_t>(other)].clear();
    } else if (op < 8 && at < count) {
      lines.Put(at, textOf());
      model[static_cast<std::size_t>(at)].clear();
    } else if (at < count) {
      const auto style = static_cast<std::uint16_t>(step);
      const int length = static_cast<int>(lines.GetRaw(at).size());
      lines.SetCharStyles(at, 1, style, length);
      model[static_cast<std::size_t>(at)].assign(static_cast<std::size_t>(length), style);
    }
  }
  ASSERT_EQ(lines.GetCount(), static_cast<int>(model.size()));
  ASSERT_LT(lines.GetCount(), lines.StyleCacheLines()) << "no line's numbers may have been let go";
  EXPECT_TRUE(lines.Check());
  for (int i = 0; i < lines.GetCount(); ++i) {
    const auto styles = lines.GetLineStyles(i);
    EXPECT_EQ(std::vector<std::uint16_t>(styles.begin(), styles.end()), model[static_cast<std::size_t>(i)])
        << "line " << i;
  }
}

// Numbers are kept for the lines read last and made by the hook for any other. Whatever happened to a line
// (text changed, exchanged, deleted and its record reused by a new line, let go as the cache went round), it
// must read the numbers of the text it has now; a line with numbers read again at once is not made again.
TEST(EasyStrings, StyleNumbersReadAreThoseOfTheTextTheLineHasNow) {
  std::mt19937 random(11);
  TEasyStrings lines;
  int made = 0;
  // A line's numbers are its text's units; a line starting with '-' has none.
  lines.OnColourLine = [&made](const TEasyStrings& sender, int index, std::span<std::uint16_t> styles) {
    ++made;
    const WideString& text = sender.GetRaw(index);
    EXPECT_EQ(styles.size(), text.size());
    std::copy(text.begin(), text.end(), styles.begin());
    return text.empty() || text[0] != u'-';
  };
  const auto textOf = [&random] {
    return Utf8ToWide((random() % 5 == 0 ? "-" : "") + std::to_string(random() % 100000));
  };
  const auto expectRead = [&](int at, int step) {
    const WideString& text = lines.GetRaw(at);
    std::vector<std::uint16_t> want(text.begin(), text.end());
    if (!text.empty() && text[0] == u'-')
      want.clear();
    const auto styles = lines.GetLineStyles(at);
    ASSERT_EQ(std::vector<std::uint16_t>(styles.begin(), styles.end()), want) << "step " << step << ", line " << at;
  };
  for (int i = 0; i < 2 * lines.StyleCacheLines(); ++i)
    lines.Add(textOf());
  for (int step = 0; step < 30000; ++step) {
    const int count = lines.GetCount();
    const int at = static_cast<int>(random() % static_cast<unsigned>(count));
    switch (random() % 8) {
    case 0:
      lines.Put(at, textOf());
      break;
    case 1:
      lines.Delete(at);
      lines.Insert(static_cast<int>(random() % static_cast<unsigned>(count)), textOf()); // takes the freed record
      break;
    case 2:
      lines.Exchange(at, static_cast<int>(random() % static_cast<unsigned>(count)));
      break;
    default: {
      expectRead(at, step);
      const int before = made;
      expectRead(at, step);
      if (lines.GetRaw(at)[0] != u'-') {
        ASSERT_EQ(made, before) << "a line read again at once is made again, step " << step;
      }
    }
    }
    if (step % 5000 == 0) {
      for (int i = 0; i < count; ++i) // round the cache
        expectRead(i, step);
      ASSERT_TRUE(lines.Check()) << "step " << step;
    }
  }
}

// Loading a whole text builds the records at once; it must leave exactly what adding the lines one by one
// leaves: texts, count, filtered-unit marks, events and change range, with every kind of line break.
TEST(EasyStrings, LoadingATextAtOnceEqualsAddingItsLinesOneByOne) {
  const std::vector<std::u16string> texts = {
      u"",
      u"one line without a break",
      u"lf\nlines\n",
      u"cr\rlines\rlast",
      u"crlf\r\nlines\r\n\r\nend",
      u"mixed\r\n\tlf\n\t\tcr\r\r\n\n\tx\ty\n\tlast without a break",
      u"<?php\n\tif ($a) {\n\t\techo \"\t\";\n\t}\n",
  };
  for (const int tabWidth : {4, 8}) {
    // Leading tabs are stored as spaces, so only lines with a tab inside keep the filtered unit.
    const auto filter = [tabWidth](const TEasyStrings&, WideString& s, bool storing) {
      if (!storing)
        return;
      std::size_t tabs = 0;
      while (tabs < s.size() && s[tabs] == u'\t')
        ++tabs;
      s.replace(0, tabs, tabs * static_cast<std::size_t>(tabWidth), u' ');
    };
    for (const std::u16string& text : texts) {
      SCOPED_TRACE(WideToUtf8(text) + " at tab width " + std::to_string(tabWidth));
      TEasyStrings bulk;
      TEasyStrings single;
      for (TEasyStrings* lines : {&bulk, &single}) {
        lines->Add(u"old line"); // replaced by the load
        lines->OnFilterLine = filter;
        lines->SetFilteredUnit(u'\t');
      }
      EventLog bulkLog(bulk);
      EventLog singleLog(single);
      bulk.SetTextStr(text);
      single.BeginUpdate();
      single.Clear();
      SplitTextLines(text, [&single](std::u16string_view line) { single.Add(WideString(line)); });
      single.EndUpdate();

      EXPECT_EQ(LinesOf(bulk), LinesOf(single));
      EXPECT_EQ(bulkLog.Take(), singleLog.Take());
      EXPECT_EQ(bulk.ChangedFrom(), single.ChangedFrom());
      EXPECT_EQ(bulk.ChangedTo(), single.ChangedTo());
      for (int i = 0; i < single.GetCount(); ++i) {
        EXPECT_EQ(bulk.Items(i)->Flags, single.Items(i)->Flags) << "line " << i;
        EXPECT_EQ(bulk.Get(i), single.Get(i)) << "line " << i;
        EXPECT_FALSE(bulk.IsLineParsed(i)) << "line " << i;
      }
      EXPECT_TRUE(bulk.Check());
      // The loaded store takes edits as any other.
      bulk.Insert(bulk.GetCount(), u"\tadded");
      bulk.Delete(0);
      single.Insert(single.GetCount(), u"\tadded");
      single.Delete(0);
      EXPECT_EQ(LinesOf(bulk), LinesOf(single));
    }
  }
}

// The object and the collapsed text are kept beside the records; they must still follow the rules of the
// record fields: the object travels with an exchanged text, the collapsed text stays with its index, and
// neither outlives its line.
TEST(EasyStrings, ObjectsAndCollapsedTextsFollowTheirLinesThroughEdits) {
  TEasyStrings lines;
  lines.SetTextStr(u"a\nb\nc\nd");
  int tags[2] = {};
  lines.PutObject(1, &tags[0]);
  lines.SetCollapsedText(1, u"{...}");
  lines.PutObject(3, &tags[1]);
  lines.Insert(0, u"new");
  EXPECT_EQ(lines.GetObject(2), &tags[0]);
  EXPECT_EQ(lines.GetCollapsedText(2), u"{...}");
  lines.Exchange(2, 4);
  EXPECT_EQ(lines.GetObject(2), &tags[1]);
  EXPECT_EQ(lines.GetObject(4), &tags[0]);
  EXPECT_EQ(lines.GetCollapsedText(2), u"{...}");
  EXPECT_EQ(lines.GetCollapsedText(4), u"");
  lines.PutObject(4, nullptr);
  lines.SetCollapsedText(2, u"");
  EXPECT_EQ(lines.GetObject(4), nullptr);
  EXPECT_EQ(lines.GetCollapsedText(2), u"");
  EXPECT_EQ(lines.GetObject(2), &tags[1]);
  lines.Delete(2);
  lines.Insert(2, u"reused record");
  EXPECT_EQ(lines.GetObject(2), nullptr);
  lines.SetCollapsedText(0, u"[...]");
  lines.SetTextStr(u"x\ny");
  EXPECT_EQ(lines.GetObject(0), nullptr);
  EXPECT_EQ(lines.GetCollapsedText(0), u"");
}

// A loaded document's memory is mostly per line: the record and the text; style numbers are kept for a
// bounded number of lines. Lines of 31 units (an average PHP line) must stay within a bound that per-line
// heap records, slack or numbers kept for every line would break.
TEST(EasyStrings, ALoadedAndColouredLineCostsLittleBesideItsText) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer pads every allocation";
#endif
  constexpr int kLines = 100000;
  std::u16string text;
  for (int i = 0; i < kLines; ++i)
    text += u"\t\t$value = $other->method(12);\n";
  const long long growth = testsupport::PeakMemoryGrowth([&text] {
    TEasyStrings lines;
    lines.SetTextStr(text);
    for (int i = 0; i < lines.GetCount(); ++i)
      lines.LineStylesForOverwrite(i);
  });
  ASSERT_GT(growth, 0);
  // 32 bytes for the text's cells (8 bits a character), 24 for the record and 8 in the index with its room to
  // grow; colours are kept only for the lines read last.
  EXPECT_LE(growth / kLines, 80);
}

// Lines are kept with 8 bits a unit where every unit fits and with 16 otherwise; every way of storing a line
// and every way of reading it must give the same units, whichever width the line had before.
TEST(EasyStrings, LinesOfEitherWidthReadBackAsStoredThroughEveryAccessor) {
  const std::vector<WideString> texts = {
      u"\tif ($a) {",
      u"\t\t$s = '\u65E5\u672C';",
      u"\t\u20AC",
      u"\t// \U0001F600 ok",
      WideString(u"\tnul\0and\u00FF", 12),
      u"caf\u00E9",
      u"",
      WideString(4000, u'x') + u"\u65E5",
      WideString(4000, u'\t'),
  };
  std::u16string joined;
  for (const WideString& text : texts)
    joined += text + u"\n";
  const auto check = [&texts](const TEasyStrings& lines, const std::vector<WideString>& expected) {
    ASSERT_EQ(lines.GetCount(), static_cast<int>(expected.size()));
    WideString scratch;
    WideString appended;
    std::u16string all;
    for (int i = 0; i < lines.GetCount(); ++i) {
      const WideString& want = expected[static_cast<std::size_t>(i)];
      EXPECT_EQ(lines.GetRaw(i), want) << "line " << i;
      EXPECT_EQ(lines.Get(i), want) << "line " << i;
      EXPECT_EQ(lines.GetRawView(i, scratch), want) << "line " << i;
      EXPECT_EQ(lines.GetView(i, scratch), want) << "line " << i;
      EXPECT_EQ(lines.GetRawLength(i), static_cast<int>(want.size())) << "line " << i;
      EXPECT_EQ(lines.CopyRaw(i, scratch).c_str()[want.size()], u'\0') << "line " << i;
      for (std::size_t k = 0; k < want.size(); ++k)
        ASSERT_EQ(lines.GetRawUnit(i, static_cast<int>(k)), want[k]) << "line " << i << " unit " << k;
      EXPECT_EQ(lines.GetRawUnit(i, static_cast<int>(want.size())), u'\0');
      appended.clear();
      lines.AppendRaw(i, appended);
      EXPECT_EQ(appended, want) << "line " << i;
      all += want + u"\r\n";
    }
    EXPECT_EQ(lines.GetRawTextStr(), all);
    (void)texts;
  };
  TEasyStrings bulk;
  bulk.SetTextStr(joined);
  check(bulk, texts);

  TEasyStrings single;
  for (const WideString& text : texts)
    single.Add(text);
  check(single, texts);

  // Every line put over every other: the width and the size class change both ways.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::vector<WideString> expected = texts;
    std::rotate(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(i), expected.end());
    for (int k = 0; k < single.GetCount(); ++k)
      single.Put(k, expected[static_cast<std::size_t>(k)]);
    check(single, expected);
  }
  single.Exchange(0, 1);
  single.Insert(1, u"\t\u65E5");
  single.Delete(0);
  EXPECT_EQ(single.GetRaw(0), u"\t\u65E5");
}

// A filtered unit above 0xFF can only be in lines kept with 16 bits; one of 0xFF is looked for in 8-bit lines.
TEST(EasyStrings, AFilteredUnitIsFoundInLinesOfEitherWidth) {
  for (const char16_t unit : {u'\u65E5', u'\u00FF', u'\u01FF'}) {
    TEasyStrings lines;
    lines.OnFilterLine = [](const TEasyStrings&, WideString& s, bool storing) {
      if (!storing)
        s = u"<" + s + u">";
    };
    lines.SetFilteredUnit(unit);
    lines.SetTextStr(u"\t\u65E5\n\t\u00FF\n\t\u01FF\n\tplain");
    std::vector<bool> filtered;
    for (int i = 0; i < lines.GetCount(); ++i)
      filtered.push_back(lines.Get(i).front() == u'<');
    const std::vector<bool> expected = {unit == u'\u65E5', unit == u'\u00FF', unit == u'\u01FF', false};
    EXPECT_EQ(filtered, expected) << "unit " << static_cast<int>(unit);
  }
}

// Lines of both widths and of every size class, edited in random order, reuse each other's freed cells.
TEST(EasyStrings, RandomEditsOfBothWidthsMatchAPlainList) {
  std::mt19937 random(55);
  TEasyStrings lines;
  std::vector<WideString> model;
  const auto randomText = [&random] {
    const std::size_t length = random() % 8 == 0 ? random() % 3000 : random() % 60;
    WideString text(length, u'\t');
    const bool wide = random() % 3 == 0;
    for (std::size_t i = 1; i < length; ++i)
      text[i] = static_cast<char16_t>(wide && random() % 5 == 0 ? 0x65E5 : 0x20 + random() % 0xE0);
    return text;
  };
  for (int step = 0; step < 5000; ++step) {
    const int count = lines.GetCount();
    const int at = static_cast<int>(random() % static_cast<unsigned>(count + 1));
    const unsigned op = random() % 10;
    if (op < 4 || count == 0) {
      const WideString text = randomText();
      lines.Insert(at, text);
      model.insert(model.begin() + at, text);
    } else if (op < 6 && at < count) {
      lines.Delete(at);
      model.erase(model.begin() + at);
    } else if (op == 6 && at < count) {
      const int other = static_cast<int>(random() % static_cast<unsigned>(count));
      lines.Exchange(at, other);
      std::swap(model[static_cast<std::size_t>(at)], model[static_cast<std::size_t>(other)]);
    } else if (op == 7 && at < count) {
      WideString& text = model[static_cast<std::size_t>(at)];
      text.insert(text.size() / 2, 1, random() % 2 ? u'\u65E5' : u'x'); // typing inside the line
      lines.Put(at, text);
    } else if (at < count) {
      const WideString text = randomText();
      lines.Put(at, text);
      model[static_cast<std::size_t>(at)] = text;
    }
  }
  ASSERT_EQ(lines.GetCount(), static_cast<int>(model.size()));
  for (int i = 0; i < lines.GetCount(); ++i)
    ASSERT_EQ(lines.GetRaw(i), model[static_cast<std::size_t>(i)]) << "line " << i;
  lines.SetTextStr(u"\tafter\n\u65E5");
  EXPECT_EQ(LinesOf(lines), (std::vector<std::string>{"\tafter", "\xE6\x97\xA5"}));
}

// A loaded line of 8-bit units costs its units rounded up a little, the record and its place in the index;
// 16 bits a unit, a heap block a line, or cells rounded up to their class would break the bound.
TEST(EasyStrings, ALoadedLineCostsLittleMoreThanItsUnitsInEightBits) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer pads every allocation";
#endif
  // The heap's own count of the bytes in use: exact, where the resident size would count pages freed before.
  const auto inUse = [] {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
  };
  // Each line's units in 8 bits, 24 bytes for the record and 8 in the index; 25 units would take 32 bytes
  // rounded to their class.
  const std::vector<std::pair<std::u16string, long long>> cases = {{u"\t\t$value = $other->method(12);\n", 72},
                                                                   {u"\t\t$value = $other->m(12);\n", 60}};
  for (const auto& [line, bound] : cases) {
    constexpr int kLines = 100000;
    std::u16string text;
    for (int i = 0; i < kLines; ++i)
      text += line;
    const long long before = inUse();
    TEasyStrings lines;
    lines.SetTextStr(text);
    const long long growth = inUse() - before;
    ASSERT_GT(growth, 0);
    EXPECT_LE(growth / kLines, bound) << "lines of " << line.size() - 1 << " units";
  }
}
