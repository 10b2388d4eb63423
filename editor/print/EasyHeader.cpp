// Headers and footers: their texts and font, macro expansion, fitting with an ellipsis, drawing.
#include "editor/print/EasyHeader.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/qt/Canvas.h"
#include "platform/qt/SystemColors.h"
#include "text/search/EasyRegExpr.h"

namespace {

// Kept between two texts that share the width; both side texts and the centre text give up this
// much beside the space they leave to another text.
constexpr int kHeaderGap = 8;       // kept between two texts that share the width
constexpr int kHeaderEdgeIndent = 2; // between a text and the text rectangle's left or right edge
constexpr std::u16string_view kEllipsis = u"...";

// These are the UTF-16 surrogate ranges: a high half (D800–DBFF) comes first in a pair and a low
// half (DC00–DFFF) second.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Never cut a surrogate pair in two.
std::size_t HeadEnd(const WideString& s, std::size_t count) {
  // Cutting after Count units would leave a lone high half when unit Count-1 starts a pair, so the
  // cut moves one unit back. For example, Count 3 with s[2] a high surrogate gives 2. A Count of
  // 0, or one at or past the size, is kept as given.
  return count > 0 && count < s.size() && IsHighSurrogate(s[count - 1]) ? count - 1 : count;
}
std::size_t TailStart(const WideString& s, std::size_t start) {
  // A tail that starts on a low half would begin with half a pair, so it starts one unit later and
  // the whole pair is dropped. A start of 0, or one at or past the end, stays as given.
  return start > 0 && start < s.size() && IsLowSurrogate(s[start]) ? start + 1 : start;
}

// The largest Count in 0..Limit for which Make(Count) still fits; -1 when not even Make(0) fits.
template <typename TMake>
int LargestFitting(int limit, int maxWidth, const TEasyTextMeasure& measure, TMake make) {
  // Make(0) is the shortest candidate, so if it is too wide no Count can help.
  if (measure(make(0)) > maxWidth)
    return -1;
  int low = 0;
  int high = limit;
  // This is a binary search over Count that relies on the width never shrinking as Count grows.
  // Mid rounds up so that low = mid always moves: with low 4 and high 5, mid is 5, and either low
  // becomes 5 or high becomes 4, which ends the loop.
  while (low < high) {
    const int mid = low + (high - low + 1) / 2;
    if (measure(make(mid)) <= maxWidth)
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

QString ToQString(const WideString& s) { return QString::fromStdU16String(s); }

WideString UserName() {
  // getpwuid_r is the reentrant lookup and writes the entry's strings into Buffer. A failed call,
  // a missing entry or a missing name all give an empty name.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
    return {};
  return Utf8ToWide(found->pw_name);
}

} // namespace

// TEasyHeader

TEasyHeader::TEasyHeader(WideString leftText, WideString centerText, WideString rightText)
    : FLeftText(leftText), FCenterText(centerText), FRightText(rightText),
      FDefaults{std::move(leftText), std::move(centerText), std::move(rightText)} {
  FFont.SetColor(clBtnShadow);
  // Font changes pass through the header's own Changed, so the owner hears of them just like
  // changes to the texts.
  FFont.OnChange = [this] { Changed(); };
}

void TEasyHeader::Store(WideString& field, const WideString& value) {
  // An unchanged value raises no OnChange, so setting the same text again causes no repaint.
  if (value == field)
    return;
  field = value;
  Changed();
}

void TEasyHeader::SetLeftText(const WideString& value) { Store(FLeftText, value); }
void TEasyHeader::SetCenterText(const WideString& value) { Store(FCenterText, value); }
void TEasyHeader::SetRightText(const WideString& value) { Store(FRightText, value); }

void TEasyHeader::Assign(const TEasyHeader& source) {
  if (&source == this)
    return;
  // Each setter notifies only for a text that differs. Assign may therefore raise OnChange up to
  // three times for the texts, plus any changes raised through the font's OnChange.
  SetLeftText(source.FLeftText);
  SetCenterText(source.FCenterText);
  SetRightText(source.FRightText);
  FFont.Assign(source.FFont.Description());
  FFont.SetColor(source.FFont.Color());
}

void TEasyHeader::GetProperties(TEasyPropertyList& list) {
  // Registers one string property per text. The getter, setter and Stored test hold references to
  // this header's fields, so the list must not be used after the header is gone.
  const auto text = [&](const char* name, WideString& field, const WideString& declared,
                        void (TEasyHeader::*set)(const WideString&)) {
    TEasyProperty p;
    p.Name = name;
    p.Kind = TEasyPropertyKind::String;
    p.GetString = [&field] { return field; };
    p.SetString = [this, set](const WideString& v) { (this->*set)(v); };
    // Written whenever it differs from the starting text, so an emptied footer stays empty when read back.
    p.Stored = [&field, &declared] { return field != declared; };
    list.Add(std::move(p));
  };
  text("LeftText", FLeftText, FDefaults[0], &TEasyHeader::SetLeftText);
  text("CenterText", FCenterText, FDefaults[1], &TEasyHeader::SetCenterText);
  text("RightText", FRightText, FDefaults[2], &TEasyHeader::SetRightText);
  list.Object("Font", [this] { return &FFont; });
}

void TEasyHeader::Changed() {
  if (OnChange)
    OnChange();
}

// Macros

TEasyMacroValues CurrentMacroValues(int pageIndex, int pageCount) {
  const QLocale locale = QLocale::system();
  TEasyMacroValues values;
  // PageIndex is 0-based: index 0 of 3 pages gives Page "1" and Pages "3".
  values.Page = Utf8ToWide(std::to_string(pageIndex + 1));
  values.Pages = Utf8ToWide(std::to_string(pageCount));
  values.Date = locale.toString(QDate::currentDate(), QLocale::ShortFormat).toStdU16String();
  values.Time = locale.toString(QTime::currentTime(), QLocale::LongFormat).toStdU16String();
  values.UserName = UserName();
  return values;
}

WideString ExpandPageMacros(const WideString& text, TEasyRegExpr& mask, const TEasyMacroValues& values) {
  const std::array<std::pair<std::u16string_view, const WideString*>, 5> macros{{
      {u"PAGE", &values.Page},
      {u"PAGES", &values.Pages},
      {u"DATE", &values.Date},
      {u"TIME", &values.Time},
      {u"USERNAME", &values.UserName},
  }};
  WideString s = text;
  // Pos is 1-based, as the pos - 1 in the substr and replace calls shows; Len receives each
  // match's length.
  int pos = 1;
  int len = 0;
  // A zero-length match would never move Pos forward, so it ends the loop.
  while (pos <= static_cast<int>(s.size()) && mask.Search(s, pos, len, true) && len > 0) {
    // The match is "\[" name "]".
    WideString name = s.substr(static_cast<std::size_t>(pos - 1 + 2), static_cast<std::size_t>(len - 3));
    // Skipping the two-unit "\[" and dropping the "]" leaves len - 3 units. For example, "\[Page]"
    // (len 7) gives "Page", which is upper-cased to "PAGE" so the lookup ignores case.
    std::transform(name.begin(), name.end(), name.begin(), UpCaseChar);
    const auto macro = std::find_if(macros.begin(), macros.end(), [&](const auto& m) { return m.first == name; });
    if (macro == macros.end()) {
      // An unknown name is stepped over whole, so it stays as written.
      pos += len;
      continue;
    }
    s.replace(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len), *macro->second);
    // The search resumes right after the inserted value, so a value that itself contains a macro
    // is not expanded.
    pos += static_cast<int>(macro->second->size());
  }
  return s;
}

// Fitting and drawing

WideString ShortenWithEllipsis(const WideString& text, int maxWidth, const TEasyTextMeasure& measure) {
  if (measure(text) <= maxWidth)
    return text;
  const WideString dots(kEllipsis);
  // A separator at index 0, as in "/file", leaves no head to shorten, so such text goes straight
  // to the middle cut.
  const std::size_t separator = text.find_last_of(u"\\/");
  if (separator != WideString::npos && separator > 0) {
    // The tail keeps the separator itself. For "C:\dir\file.txt" it is "\file.txt", and the
    // candidates run from "...\file.txt" up to "C:\dir...\file.txt".
    const WideString tail = text.substr(separator);
    const auto make = [&](int head) { return text.substr(0, HeadEnd(text, head)) + dots + tail; };
    const int head = LargestFitting(static_cast<int>(separator), maxWidth, measure, make);
    // When even "..." plus the tail is too wide, LargestFitting gives -1 and the middle cut below
    // is tried instead.
    if (head >= 0)
      return make(head);
  }
  const int n = static_cast<int>(text.size());
  // Keep counts the original units shown, with the head taking the odd one: keep 5 on "abcdefghij"
  // gives "abc" + "..." + "ij". The limit n - 1 makes at least one unit give way, and the
  // surrogate checks may drop one more.
  const auto make = [&](int keep) {
    const auto headCount = static_cast<std::size_t>((keep + 1) / 2);
    const std::size_t tailStart = TailStart(text, static_cast<std::size_t>(n - keep / 2));
    return text.substr(0, HeadEnd(text, headCount)) + dots + text.substr(tailStart);
  };
  const int keep = LargestFitting(n - 1, maxWidth, measure, make);
  if (keep >= 0)
    return make(keep);
  // Not even the ellipsis fits: as much of it as does.
  WideString part = dots;
  // Dots are dropped from the end; if not even one fits, the result is empty.
  while (!part.empty() && measure(part) > maxWidth)
    part.pop_back();
  return part;
}

TEasyHeaderWidths HeaderAvailableWidths(int width, std::optional<int> left, std::optional<int> center,
                                        std::optional<int> right) {
  // A negative width is treated as 0, and the final clamps keep every result at 0 or more.
  const int w = std::max(width, 0);
  // Gives the width for the left or right text. With a centre text it gives up half the centre's
  // width (at most a third of W) plus the gap. Otherwise, with a text on the other side, it gives
  // up that text's width (at most half of W) plus the gap; alone it takes all of W. For W 600, no
  // centre, left 100 and right 400: Left is 600 - 300 - 8 = 292 and Right is 600 - 100 - 8 = 492.
  const auto beside = [&](std::optional<int> other) {
    if (center)
      return w - std::min(w / 3, *center / 2) - kHeaderGap;
    if (other)
      return w - std::min(w / 2, *other) - kHeaderGap;
    return w;
  };
  TEasyHeaderWidths widths;
  widths.Left = beside(right);
  widths.Right = beside(left);
  // The centre gives up the wider side text's width, at most a third of W, plus the gap. With W
  // 600 and sides of 100 and 400 it gets 600 - 200 - 8 = 392.
  widths.Center = left || right ? w - std::min(std::max(left.value_or(0), right.value_or(0)), w / 3) - kHeaderGap : w;
  widths.Left = std::max(widths.Left, 0);
  widths.Right = std::max(widths.Right, 0);
  widths.Center = std::max(widths.Center, 0);
  return widths;
}

void PaintHeaderText(Canvas& canvas, const TEasyHeader& header, const TRect& paper, const TRect& text, bool footer,
                     const std::function<WideString(const WideString&)>& expand) {
  const WideString* sources[3] = {&header.LeftText(), &header.CenterText(), &header.RightText()};
  // When all three texts are empty, nothing is drawn and the canvas is not touched.
  if (sources[0]->empty() && sources[1]->empty() && sources[2]->empty())
    return;
  canvas.Save();
  canvas.SetFont(header.Font().Description());
  canvas.SetTextColor(ColorToQColor(header.Font().Color()));
  canvas.SetBackgroundMode(TBackgroundMode::Transparent);
  // The measure is made after the font is set, so the widths come from the canvas in the header's
  // font.
  const TEasyTextMeasure measure = [&canvas](const WideString& s) { return canvas.TextWidth(ToQString(s)); };

  WideString texts[3];
  std::optional<int> widths[3];
  for (int i = 0; i < 3; ++i)
    if (!sources[i]->empty()) {
      texts[i] = expand ? expand(*sources[i]) : *sources[i];
      widths[i] = measure(texts[i]);
    }
  const int w = text.Right - text.Left;
  const TEasyHeaderWidths available = HeaderAvailableWidths(w, widths[0], widths[1], widths[2]);
  const int limits[3] = {available.Left, available.Center, available.Right};

  const int height = canvas.FontMetrics().Height;
  // Each text is centred vertically in the band between the text rectangle and the paper edge. A
  // header with paper top 0, text top 48 and font height 16 is drawn at y = (48 - 16) / 2 = 16.
  const int y = footer ? text.Bottom + (paper.Bottom - text.Bottom - height) / 2
                       : paper.Top + (text.Top - paper.Top - height) / 2;
  for (int i = 0; i < 3; ++i) {
    if (!widths[i])
      continue;
    // Only a text wider than its share is shortened, and the width of what is shown then sets its
    // x position.
    const WideString shown = *widths[i] > limits[i] ? ShortenWithEllipsis(texts[i], limits[i], measure) : texts[i];
    const int shownWidth = measure(shown);
    // The left text starts 2 pixels inside the left edge, the centre text is centred on the full
    // width, and the right text ends 2 pixels inside the right edge.
    int x = text.Left + kHeaderEdgeIndent;
    if (i == 1)
      x = text.Left + (w - shownWidth) / 2;
    else if (i == 2)
      x = text.Right - kHeaderEdgeIndent - shownWidth;
    canvas.TextOut(QPoint(x, y), ToQString(shown));
  }
  canvas.Restore();
}
