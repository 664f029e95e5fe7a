/*
 * Lays a text out in a font: it splits the text into words, each ending at its delimiter, measures
 * them through a TTextMeasurer and breaks them greedily into lines, or keeps the whole text as one
 * line. Lines are stored only as ranges of either the owner's string or a private copy held in
 * Extras, and m_textLength caps later reads in case the owner's string has since shrunk.
 * Remeasure, GetWords and ForEachShownPiece find the words again by scanning each line's range
 * instead of storing them. The exception is the words of lines longer than kLongLineChars, which
 * are kept with their widths to place drawn pieces. Every measuring path calls SetFont on the
 * measurer first, since the default constructor uses the shared measurer.
 */
#include "model/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "model/geometry.h"
#include "model/text_measurer.h"

namespace {

bool IsWordDelimiter(wchar_t c)
{
    // Layout and ForEachWordOf both cut words at these four characters, so the words found again
    // in the lines match the ones first measured.
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// A measured extent in whole pixels: rounded (adding 0.5, then truncating) or truncated.
int32_t ToPixels(double value, bool round)
{
    // A NaN counts as 0. For example, 12.4 rounded becomes 12.9 and truncates to 12, while 12.5
    // becomes 13.0 and gives 13.
    if (std::isnan(value)) return 0;
    if (round) value += 0.5;
    // Clamping to the int32 range first keeps the cast from overflowing on huge measured extents.
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, lowest, highest));
}

// Ranges of the text are 32-bit; a longer text is laid out up to that length.
uint32_t BoundedLength(const wxString& text)
{
    // A length past the uint32_t maximum is cut, so ranges stored as uint32_t never wrap.
    return static_cast<uint32_t>(std::min<size_t>(text.length(), std::numeric_limits<uint32_t>::max()));
}

} // namespace

TTextLayout::TTextLayout() : m_measurer(&TTextMeasurer::GetShared()) {}

TTextLayout::TTextLayout(TTextMeasurer* measurer) : m_measurer(measurer) {}

TTextLayout::~TTextLayout() = default;

void TTextLayout::SetOwnerText(const wxString* ownerText)
{
    // When the last layout was of a copy, its lines refer to m_extras->copiedText and stay valid,
    // so only lines of the former owner's string are dropped.
    if (!m_laidOutCopy && m_ownerText != ownerText) {
        // The lines were ranges of the former owner's text: they go with it.
        m_lineCount = 0;
        m_textLength = 0;
        m_width = 0;
        m_manyLines.reset();
        m_extras.reset();
    }
    m_ownerText = ownerText;
}

bool TTextLayout::CanMeasure() const
{
    return m_measurer && m_measurer->IsOk();
}

void TTextLayout::MeasureFontMetrics(bool truncate)
{
    // Layout and Remeasure round the metrics; LayoutSingleLine truncates them, as it truncates its
    // width.
    m_lineHeight = ToPixels(m_measurer->GetLineHeight(), !truncate);
    m_spaceWidth = ToPixels(m_measurer->GetSpaceWidth(), !truncate);
}

void TTextLayout::TakeText(const wxString& text)
{
    // This compares addresses: only the owner's very object avoids a copy, and an equal string
    // held elsewhere is still copied. A copy left from an earlier layout is freed here.
    if (m_ownerText && &text == m_ownerText) {
        if (m_extras) wxString().swap(m_extras->copiedText);
        m_laidOutCopy = false;
    } else {
        if (!m_extras) m_extras = std::make_unique<Extras>();
        // Skips assigning the copy to itself, as when GetText() of a copied layout is laid out
        // again.
        if (&text != &m_extras->copiedText) m_extras->copiedText.assign(text, 0, BoundedLength(text));
        m_laidOutCopy = true;
    }
    // The length is recorded now, so later reads never go past what this layout saw.
    m_textLength = BoundedLength(*LaidOutText());
}

void TTextLayout::KeepLongLineWords(std::vector<TLayoutWord> words)
{
    // With no long-line words and no copy, Extras holds nothing needed and is freed; with a copy
    // it must stay, since the copy lives in it.
    if (words.empty() && !m_laidOutCopy) {
        m_extras.reset();
        return;
    }
    if (!m_extras) m_extras = std::make_unique<Extras>();
    m_extras->longLineWords = std::move(words);
}

std::wstring_view TTextLayout::TextChars() const
{
    const wxString* text = LaidOutText();
    if (!text) return std::wstring_view();
    // The min guards against the owner's string having been shortened after the layout.
    return std::wstring_view(text->wx_str(), std::min<size_t>(m_textLength, text->length()));
}

std::wstring_view TTextLayout::RangeChars(uint32_t start, uint32_t length) const
{
    const std::wstring_view chars = TextChars();
    // A start past the end gives an empty view instead of letting substr throw; substr itself cuts
    // an overlong length.
    if (start >= chars.size()) return std::wstring_view();
    return chars.substr(start, length);
}

const wxString& TTextLayout::GetText() const
{
    static const wxString none;
    const wxString* text = LaidOutText();
    // Before any layout, or after SetOwnerText dropped the lines, the empty static string is
    // answered.
    return text && m_lineCount > 0 ? *text : none;
}

double TTextLayout::WordWidth(std::wstring_view word) const
{
    // The choice depends on the whole text's length, so every word of one text is measured the
    // same way in Layout, Remeasure and GetWords.
    return m_textLength <= kExactMeasureChars ? m_measurer->GetWordWidth(word)
                                              : m_measurer->GetCharacterSumWidth(word);
}

template <typename Take> bool TTextLayout::ForEachWordOf(uint32_t i, Take&& take) const
{
    const TLayoutLine& lineRange = Lines()[i];
    const std::wstring_view line = RangeChars(lineRange.start, lineRange.length);
    // A single-line layout is one word covering the whole line.
    if (m_singleLine)
        return take(TLayoutWord{lineRange.start, static_cast<uint32_t>(line.size()), 0, int32_t(i)});
    // A line is whole words, each ended by its delimiter (the last one of the text maybe not).
    uint32_t start = 0;
    for (uint32_t at = 0; at < line.size(); ++at) {
        // For example, "ab  c" gives the words (0,3) "ab ", (3,1) " " and (4,1) "c": the line's
        // last character closes a word even without a delimiter.
        if (!IsWordDelimiter(line[at]) && at + 1 < line.size()) continue;
        if (!take(TLayoutWord{lineRange.start + start, at + 1 - start, 0, int32_t(i)})) return false;
        start = at + 1;
    }
    return true;
}

TLayoutLine* TTextLayout::ResetLines(size_t count)
{
    // Zero or one line uses m_oneLine. The array is reused only when the count equals the previous
    // m_lineCount, which is compared before it is updated; the caller overwrites its contents.
    if (count <= 1)
        m_manyLines.reset();
    else if (!m_manyLines || count != m_lineCount)
        m_manyLines.reset(new TLayoutLine[count]);
    m_lineCount = static_cast<uint32_t>(count);
    return Lines();
}

void TTextLayout::SetWidestLine()
{
    // With no lines the width stays 0.
    m_width = 0;
    const TLayoutLine* lines = Lines();
    for (uint32_t i = 0; i < m_lineCount; ++i)
        m_width = std::max(m_width, lines[i].width);
}

unsigned TTextLayout::Layout(const wxString& text, const wxFont& font, unsigned width)
{
    if (!CanMeasure()) return 0;
    m_measurer->SetFont(font);
    m_font = font;
    TakeText(text);
    m_singleLine = false;
    MeasureFontMetrics(false);

    // Every word ends at its delimiter; each further delimiter of a run is a word of its own. The
    // words are measured here and found again in the lines when they are needed.
    const std::wstring_view chars = TextChars();
    const size_t length = chars.size();
    size_t wordCount = 0;
    // For example, "ab  c" has 2 delimiters plus a trailing word without one, giving 3, the number
    // the measuring loop below writes.
    for (size_t i = 0; i < length; ++i)
        wordCount += IsWordDelimiter(chars[i]);
    if (length > 0 && !IsWordDelimiter(chars[length - 1])) ++wordCount;
    // Where each word ends and its width; the words of a short text stay on the stack.
    struct MeasuredWord
    {
        uint32_t end;
        int32_t width;
    };
    constexpr size_t kStackWords = 64;
    MeasuredWord stackWords[kStackWords];
    std::vector<MeasuredWord> heapWords;
    if (wordCount > kStackWords) heapWords.resize(wordCount);
    MeasuredWord* const words = wordCount > kStackWords ? heapWords.data() : stackWords;
    int32_t widestWord = 0;
    size_t start = 0, measured = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!IsWordDelimiter(chars[i]) && i + 1 < length) continue;
        const int32_t wordWidth = ToPixels(WordWidth(chars.substr(start, i + 1 - start)), true);
        widestWord = std::max(widestWord, wordWidth);
        words[measured++] = MeasuredWord{static_cast<uint32_t>(i + 1), wordWidth};
        start = i + 1;
    }

    // Greedy lines: a line ends after a word that carries a line feed, or before a word that does
    // not fit. The wrap width grows to the widest word so that every word fits on a line.
    const int64_t wrapWidth = std::max<int64_t>(width, widestWord);
    auto buildLines = [&](auto&& addLine) {
        size_t next = 0;
        uint32_t lineStart = 0;
        while (next < wordCount) {
            const size_t firstWord = next;
            int64_t lineWidth = 0;
            bool lineFeed = false;
            // Each line takes at least one word, so the outer loop always advances. A word ending
            // in a line feed ends the line even when the next word would fit.
            do {
                lineWidth += words[next].width;
                lineFeed = chars[words[next].end - 1] == L'\n';
                ++next;
            } while (!lineFeed && next < wordCount && lineWidth + words[next].width <= wrapWidth);
            const uint32_t lineEnd = words[next - 1].end;
            addLine(TLayoutLine{lineStart, lineEnd - lineStart, ClampToInt32(lineWidth), lineFeed}, firstWord,
                    next);
            lineStart = lineEnd;
        }
    };
    size_t lineCount = 0;
    // The first pass only counts lines so that ResetLines allocates once. Both passes use the same
    // words and wrapWidth, so the second yields exactly that many lines.
    buildLines([&](const TLayoutLine&, size_t, size_t) { ++lineCount; });
    TLayoutLine* lines = ResetLines(lineCount);
    std::vector<TLayoutWord> longLineWords;
    buildLines([&](const TLayoutLine& line, size_t firstWord, size_t endWord) {
        // lines is the write cursor; its offset from Lines() is the index of the line being
        // written.
        const int32_t lineIndex = static_cast<int32_t>(lines - Lines());
        *lines++ = line;
        // Only lines over kLongLineChars keep their words, appended in line order, which the
        // binary search in ForEachShownPiece relies on.
        if (line.length <= kLongLineChars) return;
        for (size_t w = firstWord; w < endWord; ++w) {
            // For the first word of any line after the first, words[w - 1].end equals line.start;
            // for the text's first word there is no w - 1.
            const uint32_t wordStart = w == firstWord ? line.start : words[w - 1].end;
            longLineWords.push_back(
                TLayoutWord{wordStart, words[w].end - wordStart, words[w].width, lineIndex});
        }
    });
    KeepLongLineWords(std::move(longLineWords));

    SetWidestLine();
    return GetLineCount();
}

unsigned TTextLayout::Remeasure(const wxFont& font)
{
    if (!CanMeasure()) return 0;
    m_measurer->SetFont(font);
    m_font = font;
    MeasureFontMetrics(false);

    TLayoutLine* lines = Lines();
    // The sums are 64-bit so that many words cannot overflow before ClampToInt32.
    std::vector<int64_t> lineWidths(m_lineCount, 0);
    const std::wstring_view chars = TextChars();
    // Kept words come in the order ForEachWordOf yields them, so one forward cursor updates each
    // kept width as its word is met.
    std::vector<TLayoutWord>* longLineWords = m_extras ? &m_extras->longLineWords : nullptr;
    size_t longWord = 0;
    for (uint32_t i = 0; i < m_lineCount; ++i)
        ForEachWordOf(i, [&](const TLayoutWord& word) {
            const int32_t width = ToPixels(WordWidth(chars.substr(word.start, word.length)), true);
            lineWidths[i] += width;
            if (longLineWords && longWord < longLineWords->size() &&
                (*longLineWords)[longWord].line == static_cast<int32_t>(i))
                (*longLineWords)[longWord++].width = width;
            return true;
        });
    for (uint32_t i = 0; i < m_lineCount; ++i)
        lines[i].width = ClampToInt32(lineWidths[i]);

    SetWidestLine();
    return GetLineCount();
}

bool TTextLayout::LayoutSingleLine(const wxString& text, const wxFont& font)
{
    if (!CanMeasure()) return false;
    m_measurer->SetFont(font);
    m_font = font;
    MeasureFontMetrics(true);
    TakeText(text);
    m_singleLine = true;

    const std::wstring_view chars = TextChars();
    const uint32_t length = static_cast<uint32_t>(chars.size());
    double measured = 0;
    // A text over kExactMeasureChars is summed by character. A text laid out at its full length is
    // passed as the string itself, and only a cut text is copied into a new wxString.
    if (length > kExactMeasureChars)
        measured = m_measurer->GetCharacterSumWidth(chars);
    else if (length == LaidOutText()->length())
        measured = m_measurer->GetTextWidth(*LaidOutText());
    else
        measured = m_measurer->GetTextWidth(wxString(chars.data(), length));
    const int32_t width = ToPixels(measured, false);
    *ResetLines(1) = TLayoutLine{0, length, width, false};
    // Passing no words frees Extras unless it holds the copy.
    KeepLongLineWords({}); // the one word is the line
    m_width = width;
    return true;
}

std::vector<TLayoutWord> TTextLayout::GetWords() const
{
    std::vector<TLayoutWord> words;
    if (m_lineCount == 0) return words;
    if (m_singleLine) {
        // The one word is the line, as it was measured.
        const TLayoutLine& line = Lines()[0];
        words.push_back(TLayoutWord{
            line.start, static_cast<uint32_t>(RangeChars(line.start, line.length).size()), line.width, 0});
        return words;
    }
    // Counting first lets the vector allocate once.
    size_t count = 0;
    for (uint32_t i = 0; i < m_lineCount; ++i)
        ForEachWordOf(i, [&](const TLayoutWord&) {
            ++count;
            return true;
        });
    words.reserve(count);
    // Without a usable measurer, words keep the width 0 given by ForEachWordOf.
    const bool measure = CanMeasure();
    // The measurer's font may have changed since the layout, so it is set again.
    if (measure) m_measurer->SetFont(m_font);
    const std::wstring_view chars = TextChars();
    for (uint32_t i = 0; i < m_lineCount; ++i)
        ForEachWordOf(i, [&](TLayoutWord word) {
            if (measure) word.width = ToPixels(WordWidth(chars.substr(word.start, word.length)), true);
            words.push_back(word);
            return true;
        });
    return words;
}

wxString TTextLayout::GetLine(unsigned i) const
{
    if (i >= m_lineCount) return wxString();
    const TLayoutLine& line = Lines()[i];
    const std::wstring_view chars = RangeChars(line.start, line.length);
    wxString text(chars.data(), chars.size());
    // The line feed is shown as a blank; in "\r\n" the carriage return before it stays.
    if (line.endsWithLineFeed && !text.empty()) text.Last() = wxS(' ');
    return text;
}

bool TTextLayout::LineEndsWithBlank(unsigned i) const
{
    if (i >= m_lineCount) return false;
    const TLayoutLine& line = Lines()[i];
    if (line.endsWithLineFeed) return true;
    const std::wstring_view chars = RangeChars(line.start, line.length);
    return !chars.empty() && wxIsspace(chars.back());
}

void TTextLayout::ForEachShownPiece(unsigned i, double fromX, double toX,
                                    const std::function<void(const wxString& text, double x)>& show) const
{
    if (i >= m_lineCount) return;
    const TLayoutLine& line = Lines()[i];
    // Short lines, and any line when nothing can be measured, are shown whole at x 0.
    if (line.length <= kLongLineChars || !CanMeasure()) {
        show(GetLine(i), 0);
        return;
    }
    const std::wstring_view chars = TextChars();
    const uint32_t lineEnd = line.start + line.length;
    auto piece = [&](uint32_t start, uint32_t length, double x) {
        wxString text(chars.data() + start, length);
        // Only the piece that ends the line gets its line feed turned into a blank.
        if (line.endsWithLineFeed && start + length == lineEnd && !text.empty()) text.Last() = wxS(' ');
        show(text, x);
    };
    // The line's words at the widths the layout gave them, until the shown part is passed.
    double x = 0;
    auto showWord = [&](const TLayoutWord& word) {
        // Answering false stops the walk once a word would start right of toX.
        if (x > toX) return false;
        const double right = x + word.width;
        // For example, with fromX 300, a word at x 250 of width 40 ends at 290 < 300, so it is
        // skipped but x still moves on.
        if (right < fromX) {
            x = right;
            return true;
        }
        if (word.length <= kLongLineChars) {
            piece(word.start, word.length, x);
            x = right;
            return true;
        }
        // A long word: pieces placed by the widths of their characters.
        m_measurer->SetFont(m_font);
        // Pieces of up to kLongLineChars characters are placed at the sum of their character
        // widths, and pieces wholly left of fromX are not shown.
        for (uint32_t at = word.start, end = word.start + word.length; at < end && x <= toX;) {
            const uint32_t length = std::min<uint32_t>(kLongLineChars, end - at);
            const double width = m_measurer->GetCharacterSumWidth(chars.substr(at, length));
            if (x + width >= fromX) piece(at, length, x);
            x += width;
            at += length;
        }
        // The piece widths may sum to less than the word's layout width; x moves on from the
        // larger, so the next word is not drawn over this one.
        x = std::max(x, right);
        return true;
    };
    if (m_singleLine) {
        showWord(TLayoutWord{line.start, static_cast<uint32_t>(RangeChars(line.start, line.length).size()),
                             line.width, static_cast<int32_t>(i)});
        return;
    }
    if (!m_extras) return;
    // The words kept are in line order.
    const std::vector<TLayoutWord>& words = m_extras->longLineWords;
    // Kept words are sorted by line, so this finds the first word of line i.
    auto word = std::lower_bound(words.begin(), words.end(), static_cast<int32_t>(i),
                                 [](const TLayoutWord& kept, int32_t index) { return kept.line < index; });
    for (; word != words.end() && word->line == static_cast<int32_t>(i); ++word)
        if (word->start + uint64_t{word->length} > chars.size() || !showWord(*word)) return;
}
