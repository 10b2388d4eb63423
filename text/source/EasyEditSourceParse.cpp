// Edit source: the parsing schedule that colours lines lazily and only again when their start state
// changed, with hyperlink and spell-check marks laid over the parser's styles.
#include <algorithm>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/source/EasyEditSource.h"
#include "text/source/EasyEditSourceScopes.h"
#include "text/search/EasyLinks.h"
#include "text/syntax/EasyParser.h"
#include "text/base/EasyUtils.h"

namespace {

// #0 and #2 .. #32; #1 marks a word end of its own.
constexpr TEasyCharSet kDefaultDelimiters = TEasyCharSet().Include(0).Include(2, 32);
constexpr TEasyCharSet kLinkChars = TEasyCharSet(WordChars).Include(UrlChars);

constexpr int kUrlStyleWithParser = 0x7FF7;
constexpr int kUrlStyleWithoutParser = 8;
constexpr std::uint16_t kMisspeltOffset = 0x7FFF;
constexpr std::uint16_t kMisspeltUnstyled = 0xFFFE;

bool IsLinkAnchor(char16_t c) { return c == u'.' || c == u':' || c == u'@'; }

// The first ".", ":" or "@" at or after from (every link holds one), or the text's length when there is none.
std::size_t FindLinkAnchor(std::u16string_view text, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i dot = _mm_set1_epi16(u'.');
  const __m128i colon = _mm_set1_epi16(u':');
  const __m128i at = _mm_set1_epi16(u'@');
  for (; i + 8 <= text.size(); i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, dot), _mm_cmpeq_epi16(units, colon)),
                                      _mm_cmpeq_epi16(units, at));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0)
      return i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
  }
#endif
  while (i < text.size() && !IsLinkAnchor(text[i]))
    ++i;
  return i;
}

} // namespace

void TCustomEasyEditSource::SetParser(TCustomEasyParser* parser) {
  if (parser != FParser) {
    TChangeScope change(*this, ckOther);
    if (FParser)
      FParser->UnregisterClient(this);
    FParser = parser;
    if (FParser)
      FParser->RegisterClient(this, [this](TCustomEasyParser*) { ParserChanged(); });
    MarkChangedRange(0, EasyToEndOfText, false, EasyToEndOfText, 0);
    ParserChanged();
  }
  RefreshTokenIndexes();
}

void TCustomEasyEditSource::Notification(const void* removed) {
  if (removed == FParser && FParser)
    SetParser(nullptr);
}

void TCustomEasyEditSource::ParserChanged() {
  TChangeScope change(*this, ckOther);
  FParsedUpTo = 0;
  FStates |= csParserChanged;
  FLines->ClearParsedFlags(0, EasyToEndOfText);
  RebuildDelimiters();
  RefreshTokenIndexes();
}

void TCustomEasyEditSource::Rehighlight() {
  if (!FStyleRefreshBusy)
    ParserChanged();
}

void TCustomEasyEditSource::RebuildDelimiters() {
  FDelimiters = kDefaultDelimiters;
  if (!FParser)
    return;
  for (const WideChar c : FParser->Delimiters())
    if (c <= 0xFF)
      FDelimiters.Include(static_cast<unsigned char>(c));
}

void TCustomEasyEditSource::RefreshTokenIndexes() {
  FStyleRefreshBusy = true;
  for (TIgnoredToken& token : FIgnoredTokens)
    token.Index = FParser ? FParser->IndexOfToken(Utf8ToWide(token.Name)) : -1;
  FUrlStyle = FParser ? FParser->IndexOfToken(u"turl") : -1;
  FStyleRefreshBusy = false;
}

int TCustomEasyEditSource::GetUrlStyle() const {
  if (FUrlStyle >= 0)
    return FUrlStyle;
  return FParser ? kUrlStyleWithParser : kUrlStyleWithoutParser;
}

bool TCustomEasyEditSource::IsIgnoredStyle(std::uint16_t style) const {
  return std::any_of(FIgnoredTokens.begin(), FIgnoredTokens.end(),
                     [style](const TIgnoredToken& token) { return token.Index >= 0 && token.Index == style; });
}

bool TCustomEasyEditSource::IsLiveSpellActive() {
  return CanHighlightExtras() && HasOption(srLiveSpell) && OnWordSpell != nullptr;
}

bool TCustomEasyEditSource::IsUrlHighlightActive() { return CanHighlightExtras() && HasOption(srHighlightUrls); }

// Scheduling

void TCustomEasyEditSource::ParseToLine(int line) {
  line = std::min(line, FLines->GetCount() - 1);
  if (line < FParsedUpTo)
    return;
  ParseLines(FParsedUpTo, line, false);
  FParsedUpTo = line + 1;
}

void TCustomEasyEditSource::ParseLines(int first, int last, bool force) {
  bool urls = false;
  bool spell = false;
  if (!PrepareColouring(urls, spell))
    return;
  first = std::max(first, 0);
  last = std::min(last, FLines->GetCount() - 1);
  int state = first == 0 ? (FParser ? FParser->InitialState() : 0) : FLines->GetLineState(first - 1);
  WideString scratch;
  for (int line = first; line <= last; ++line) {
    // An unchanged line that starts where it did last time ends where it did: only its state is read.
    if (!force && FLines->IsLineParsed(line) && FLines->GetLineStartState(line) == state) {
      state = FLines->GetLineState(line);
      continue;
    }
    state = HighlightLine(line, state, urls, spell, FTrackBrackets, scratch);
  }
}

bool TCustomEasyEditSource::PrepareColouring(bool& urls, bool& spell) {
  spell = IsLiveSpellActive();
  urls = IsUrlHighlightActive();
  if (!FParser && !spell && !urls && !FTrackBrackets)
    return false;
  if (spell) {
    FSpellDelimiters = FDelimiters;
    FSpellDelimiters.Include(PunctuationChars);
  }
  return true;
}

// The numbers go into the store's cache, where the painter finds the edited line next.
int TCustomEasyEditSource::HighlightLine(int line, int state, bool urls, bool spell, bool brackets,
                                         WideString& scratch) {
  const int startState = state;
  // The word being typed is left alone until the caret leaves it.
  int keptWord = -1;
  if (spell && InChange() && (FStates & csEdit) != 0 && FCaret.Y == line)
    keptWord = GetCaretTextPos();
  const TEasyStringItem* record = FLines->Items(line);
  if (keptWord >= 0) {
    FSpellKeptLine = record;
    FSpellKeptCaret = keptWord;
  } else if (FSpellKeptLine == record) {
    FSpellKeptLine = nullptr;
  }
  const WideString& text = FLines->CopyRaw(line, scratch);
  const std::span<std::uint16_t> styles = FLines->LineStylesForOverwrite(line);
  state = ColourLine(line, text, state, styles, urls, spell, keptWord);
  FLines->SetLineParsed(line, true);
  FLines->SetLineStates(line, startState, state);
  if (brackets)
    ScanBrackets(line, text, styles);
  return state;
}

int TCustomEasyEditSource::ColourLine(int line, const WideString& text, int state, std::span<std::uint16_t> styles,
                                      bool urls, bool spell, int keptWord) {
  // Both ways below write every cell.
  if (FParser)
    state = TokenizeLine(*FParser, line, state, text, styles);
  else
    std::fill(styles.begin(), styles.end(), EasyNoStyle);
  if (urls)
    MarkUrls(text, styles);
  if (spell)
    SpellCheckLine(text, styles, keptWord);
  return state;
}

// A line the pass has not reached reads as the pass would colour it from the state it last started with.
bool TCustomEasyEditSource::ColourLineOnDemand(int line, std::span<std::uint16_t> styles) {
  bool urls = false;
  bool spell = false;
  if (!PrepareColouring(urls, spell))
    return false;
  // A reused record reads unparsed until the pass colours it, which forgets the kept word.
  const int keptWord =
      FSpellKeptLine == FLines->Items(line) && FLines->IsLineParsed(line) ? FSpellKeptCaret : -1;
  WideString scratch;
  ColourLine(line, FLines->CopyRaw(line, scratch), FLines->GetLineStartState(line), styles, urls, spell, keptWord);
  return true;
}

bool TCustomEasyEditSource::ReparseLine(int line) {
  if (line < 0 || line >= FLines->GetCount())
    return false;
  const std::int32_t oldEnd = FLines->GetLineState(line);
  ParseLine(line, true);
  return FLines->GetLineState(line) != oldEnd;
}

void TCustomEasyEditSource::ReparseEditedLine(int line) {
  if (ReparseLine(line))
    MarkChangedRange(0, EasyToEndOfText, true, EasyToEndOfText, line);
}

void TCustomEasyEditSource::RecheckSpelling(int line) {
  if (HasOption(srLiveSpell))
    ParseLine(line, true);
}

void TCustomEasyEditSource::ClearParsedFlags(int first, int last) {
  if (FParser || IsLiveSpellActive() || IsUrlHighlightActive())
    FLines->ClearParsedFlags(first, last);
  FLines->ResetChangedRange();
}

// Marks laid over the styles

void TCustomEasyEditSource::MarkUrls(std::u16string_view text, std::span<std::uint16_t> styles) {
  const std::size_t length = text.size();
  const auto style = static_cast<std::uint16_t>(GetUrlStyle());
  // Without an application test, only a run with one of these can be a link, so the line is searched for
  // them and only the runs around them are looked at.
  const bool testEveryRun = HasIsUrlHook();
  std::string run;
  std::size_t i = 0;
  while (i < length) {
    std::size_t start = i;
    if (testEveryRun) {
      if (!kLinkChars.Contains(text[i])) {
        ++i;
        continue;
      }
    } else {
      const std::size_t anchor = FindLinkAnchor(text, i);
      if (anchor == length)
        break;
      // The run holding the anchor; a run never reaches back past i, where the last one ended.
      start = anchor;
      while (start > i && kLinkChars.Contains(text[start - 1]))
        --start;
      i = anchor;
    }
    while (i < length && kLinkChars.Contains(text[i]))
      ++i;
    run.assign(text.begin() + static_cast<std::ptrdiff_t>(start),
               text.begin() + static_cast<std::ptrdiff_t>(i)); // link characters are all ASCII
    if (IsUrl(run))
      std::fill(styles.begin() + static_cast<std::ptrdiff_t>(start), styles.begin() + static_cast<std::ptrdiff_t>(i),
                style);
  }
}

void TCustomEasyEditSource::SpellCheckLine(std::u16string_view text, std::span<std::uint16_t> styles, int keptWord) {
  if (text.empty())
    return;
  const int length = static_cast<int>(text.size());
  for (int i = 0; i < length;) {
    if (FSpellDelimiters.Contains(text[static_cast<std::size_t>(i)])) {
      ++i;
      continue;
    }
    const int a = i + 1; // the word is [a, b], 1-based
    while (i < length && !FSpellDelimiters.Contains(text[static_cast<std::size_t>(i)]))
      ++i;
    const int b = i;
    if (keptWord >= 0 && a <= keptWord && keptWord <= b)
      continue;
    const std::uint16_t firstStyle = styles[static_cast<std::size_t>(a - 1)];
    if (FParser && firstStyle != EasyNoStyle && !IsIgnoredStyle(firstStyle))
      continue;
    if (DoWordSpell(WideString(text.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1)))))
      continue;
    for (int k = a - 1; k < b; ++k) {
      std::uint16_t& style = styles[static_cast<std::size_t>(k)];
      style = style == EasyNoStyle ? kMisspeltUnstyled : static_cast<std::uint16_t>(style + kMisspeltOffset);
    }
  }
}

bool TCustomEasyEditSource::DoWordSpell(const WideString& word) {
  if (!OnWordSpell)
    return true;
  const WideString trimmed = TrimWordForSpelling(word);
  bool correct = true;
  if (!trimmed.empty())
    OnWordSpell(*this, trimmed, correct);
  return correct;
}
