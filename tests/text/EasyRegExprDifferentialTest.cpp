// Masks of the flat subset (literals, sets, "*" and "+" on atoms or on groups without inner quantifiers)
// must match exactly as a standard backtracking engine does.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <random>
#include <string>

#include "text/search/EasyRegExpr.h"

namespace {

// The length reported when there is no match.
constexpr int NoMatch = -1;

// Builds random masks in the flat subset together with equivalent standard regexes, and random
// texts to match them against.
class TFlatMaskGenerator {
public:
  explicit TFlatMaskGenerator(unsigned seed) : FRandom(seed) {}

  // Appends one random element to both the mask and its standard-regex translation.
  void Element(std::string& mask, std::string& regex) {
    // One element in four is a group, written "{...}" in the mask and "(?:...)" in the regex, and
    // holds 1 to 3 unquantified atoms.
    if (Pick(4) == 0) {
      mask += '{';
      regex += "(?:";
      for (int n = 1 + Pick(3); n > 0; --n)
        Atom(mask, regex);
      mask += '}';
      regex += ')';
    } else {
      Atom(mask, regex);
    }
    // Two of the four characters are spaces, so half the elements get no quantifier, a quarter get
    // "*" and a quarter get "+".
    const char quantifier = "  *+"[Pick(4)];
    if (quantifier != ' ') {
      mask += quantifier;
      regex += quantifier;
    }
  }

  std::string Text(bool mixedCase) {
    // Texts are 0 to 8 letters long. mixedCase draws from all seven letters, including uppercase;
    // otherwise only "abcx" is used.
    static constexpr char Letters[] = "abcxABC";
    std::string text;
    for (int n = Pick(9); n > 0; --n)
      text += Letters[Pick(mixedCase ? 7 : 4)];
    return text;
  }

  // A uniform value from 0 to n - 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }

private:
  void Atom(std::string& mask, std::string& regex) {
    // Every atom has the same syntax in both languages, so it is copied unchanged.
    static constexpr const char* Atoms[] = {"a", "b", "c", "[ab]", "[a-c]", "[bc]", "[c]", "[a-bx]"};
    const std::string atom = Atoms[Pick(8)];
    mask += atom;
    regex += atom;
  }

  std::mt19937 FRandom;
};

// The reference: an anchored match at offset, its length or NoMatch.
int ReferenceMatchAt(const QRegularExpression& re, const QString& text, int offset) {
  // Anchoring at the offset makes the reference match start exactly there, as MatchAt does.
  const QRegularExpressionMatch m =
      re.match(text, offset, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
  return m.hasMatch() ? static_cast<int>(m.capturedLength()) : NoMatch;
}

} // namespace

TEST(EasyRegExprDifferential, FlatMasksMatchLikeAStandardEngine) {
  // A fixed seed makes any failure repeat on every run.
  TFlatMaskGenerator gen(20240611);
  int compared = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string mask, regex;
    for (int n = 1 + gen.Pick(4); n > 0; --n)
      gen.Element(mask, regex);
    const bool caseSensitive = gen.Pick(2) == 0;
    TEasyRegExpr expr(Utf8ToWide(mask), caseSensitive);
    const QRegularExpression re(QString::fromStdString(regex), caseSensitive
                                                                   ? QRegularExpression::NoPatternOption
                                                                   : QRegularExpression::CaseInsensitiveOption);
    ASSERT_TRUE(re.isValid()) << regex;

    for (int t = 0; t < 4; ++t) {
      const std::string text = gen.Text(true);
      const WideString wide = Utf8ToWide(text);
      const QString qtext = QString::fromStdString(text);
      const std::string where = mask + " on '" + text + "'" + (caseSensitive ? " (case)" : "");

      int len = 0;
      const int reference = ReferenceMatchAt(re, qtext, 0);
      const int actual = expr.MatchAt(wide, 0, true, len) ? len : NoMatch;
      // MatchAt reports a length of at least 1 when it matches, so a reference empty match (such
      // as "a*" on "b") is expected as length 1.
      ASSERT_EQ(actual, reference == NoMatch ? NoMatch : std::max(reference, 1)) << "MatchAt " << where;

      if (text.empty())
        continue;
      const QRegularExpressionMatch first = re.match(qtext);
      // Search positions are 1-based: the search starts at 1, and a match at zero-based offset s
      // is reported as s + 1.
      int pos = 1;
      const bool found = expr.Search(wide, pos, len, true);
      ASSERT_EQ(found, first.hasMatch()) << "forward " << where;
      if (found) {
        ASSERT_EQ(pos, first.capturedStart() + 1) << "forward " << where;
        ASSERT_EQ(len, first.capturedLength()) << "forward " << where;
      }

      // The backward reference is the last offset, scanning down from the final character, where
      // an anchored match exists.
      int lastStart = -1, lastLen = 0;
      for (int s = static_cast<int>(text.size()) - 1; s >= 0 && lastStart < 0; --s)
        if ((lastLen = ReferenceMatchAt(re, qtext, s)) != NoMatch)
          lastStart = s;
      // The backward search starts at the text length, which in 1-based positions is the last
      // character.
      pos = static_cast<int>(text.size());
      ASSERT_EQ(expr.Search(wide, pos, len, false), lastStart >= 0) << "backward " << where;
      if (lastStart >= 0) {
        ASSERT_EQ(pos, lastStart + 1) << "backward " << where;
        ASSERT_EQ(len, lastLen) << "backward " << where;
      }
      ++compared;
    }
  }
  // At most 3000 × 4 = 12000 texts are compared; empty texts skip the count, and more than 9000
  // must be left.
  EXPECT_GT(compared, 9000);
}
