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
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// A measured extent in whole pixels: rounded (adding 0.5, then truncating) or truncated.
int32_t ToPixels(double value, bool round)
{
    if (std::isnan(value)) return 0;
    if (round) value += 0.5;
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, lowest, highest));
}

// Ranges of the text are 32-bit; a longer text is laid out up to that length.
wxString BoundedCopy(const wxString& text)
{
    constexpr size_t maxLength = std::numeric_limits<uint32_t>::max();
    return text.length() <= maxLength ? text : text.Left(maxLength);
}

// Empties a vector and gives it room for exactly count elements, so that a layout holds no more
// than it needs however large its previous text was.
template <typename T> void ResetTo(std::vector<T>& items, size_t count)
{
    if (items.capacity() > count + count / 4) std::vector<T>().swap(items);
    items.clear();
    items.reserve(count);
}

} // namespace

TTextLayout::TTextLayout() : m_measurer(&TTextMeasurer::GetShared()) {}

TTextLayout::TTextLayout(TTextMeasurer* measurer) : m_measurer(measurer) {}

TTextLayout::~TTextLayout() = default;

bool TTextLayout::CanMeasure() const
{
    return m_measurer && m_measurer->IsOk();
}

void TTextLayout::MeasureFontMetrics(bool truncate)
{
    m_lineHeight = ToPixels(m_measurer->GetLineHeight(), !truncate);
    m_spaceWidth = ToPixels(m_measurer->GetSpaceWidth(), !truncate);
}

double TTextLayout::WordWidth(std::wstring_view word) const
{
    return m_text.length() <= kExactMeasureChars ? m_measurer->GetWordWidth(word)
                                                 : m_measurer->GetCharacterSumWidth(word);
}

void TTextLayout::SetWidestLine()
{
    m_width = 0;
    for (const TLayoutLine& line : m_lines)
        m_width = std::max(m_width, line.width);
}

unsigned TTextLayout::Layout(const wxString& text, const wxFont& font, unsigned width)
{
    if (!CanMeasure()) return 0;
    m_measurer->SetFont(font);
    m_font = font;
    m_text = BoundedCopy(text);
    MeasureFontMetrics(false);

    // Every word ends at its delimiter; each further delimiter of a run is a word of its own.
    const wchar_t* chars = m_text.wx_str();
    const size_t length = m_text.length();
    size_t wordCount = 0;
    for (size_t i = 0; i < length; ++i)
        wordCount += IsWordDelimiter(chars[i]);
    if (length > 0 && !IsWordDelimiter(chars[length - 1])) ++wordCount;

    ResetTo(m_words, wordCount);
    int32_t widestWord = 0;
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!IsWordDelimiter(chars[i]) && i + 1 < length) continue;
        TLayoutWord word;
        word.start = static_cast<uint32_t>(start);
        word.length = static_cast<uint32_t>(i + 1 - start);
        word.width = ToPixels(WordWidth(std::wstring_view(chars + start, word.length)), true);
        widestWord = std::max(widestWord, word.width);
        m_words.push_back(word);
        start = i + 1;
    }

    // Greedy lines: a line ends after a word that carries a line feed, or before a word that does
    // not fit. The wrap width grows to the widest word so that every word fits on a line.
    const int64_t wrapWidth = std::max<int64_t>(width, widestWord);
    auto buildLines = [&](auto&& addLine) {
        size_t next = 0;
        int32_t lineIndex = 0;
        while (next < m_words.size()) {
            const uint32_t lineStart = m_words[next].start;
            int64_t lineWidth = 0;
            bool lineFeed = false;
            do {
                TLayoutWord& word = m_words[next++];
                word.line = lineIndex;
                lineWidth += word.width;
                lineFeed = chars[word.start + word.length - 1] == L'\n';
            } while (!lineFeed && next < m_words.size() && lineWidth + m_words[next].width <= wrapWidth);
            const TLayoutWord& last = m_words[next - 1];
            addLine(TLayoutLine{lineStart, last.start + last.length - lineStart, ClampToInt32(lineWidth),
                                lineFeed});
            ++lineIndex;
        }
    };
    size_t lineCount = 0;
    buildLines([&](const TLayoutLine&) { ++lineCount; });
    ResetTo(m_lines, lineCount);
    buildLines([&](const TLayoutLine& line) { m_lines.push_back(line); });

    SetWidestLine();
    return GetLineCount();
}

unsigned TTextLayout::Remeasure(const wxFont& font)
{
    if (!CanMeasure()) return 0;
    m_measurer->SetFont(font);
    m_font = font;
    MeasureFontMetrics(false);

    const wchar_t* chars = m_text.wx_str();
    std::vector<int64_t> lineWidths(m_lines.size(), 0);
    for (TLayoutWord& word : m_words) {
        word.width = ToPixels(WordWidth(std::wstring_view(chars + word.start, word.length)), true);
        if (word.line >= 0 && static_cast<size_t>(word.line) < lineWidths.size())
            lineWidths[word.line] += word.width;
    }
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_lines[i].width = ClampToInt32(lineWidths[i]);

    SetWidestLine();
    return GetLineCount();
}

bool TTextLayout::LayoutSingleLine(const wxString& text, const wxFont& font)
{
    if (!CanMeasure()) return false;
    m_measurer->SetFont(font);
    m_font = font;
    MeasureFontMetrics(true);
    m_text = BoundedCopy(text);

    const uint32_t length = static_cast<uint32_t>(m_text.length());
    const int32_t width =
        ToPixels(m_text.length() <= kExactMeasureChars
                     ? m_measurer->GetTextWidth(m_text)
                     : m_measurer->GetCharacterSumWidth(std::wstring_view(m_text.wx_str(), length)),
                 false);
    ResetTo(m_words, 1);
    m_words.push_back(TLayoutWord{0, length, width, 0});
    ResetTo(m_lines, 1);
    m_lines.push_back(TLayoutLine{0, length, width, false});
    m_width = width;
    return true;
}

wxString TTextLayout::GetLine(unsigned i) const
{
    if (i >= m_lines.size()) return wxString();
    const TLayoutLine& line = m_lines[i];
    wxString text(m_text.wx_str() + line.start, line.length);
    if (line.endsWithLineFeed && !text.empty()) text.Last() = wxS(' ');
    return text;
}

void TTextLayout::ForEachShownPiece(unsigned i, double fromX, double toX,
                                    const std::function<void(const wxString& text, double x)>& show) const
{
    if (i >= m_lines.size()) return;
    const TLayoutLine& line = m_lines[i];
    if (line.length <= kLongLineChars || !CanMeasure()) {
        show(GetLine(i), 0);
        return;
    }
    const wchar_t* chars = m_text.wx_str();
    const uint32_t lineEnd = line.start + line.length;
    auto piece = [&](uint32_t start, uint32_t length, double x) {
        wxString text(chars + start, length);
        if (line.endsWithLineFeed && start + length == lineEnd && !text.empty()) text.Last() = wxS(' ');
        show(text, x);
    };
    // The line's words: those placed on it, found by their line index (words are in line order).
    auto first = std::lower_bound(m_words.begin(), m_words.end(), static_cast<int32_t>(i),
                                  [](const TLayoutWord& word, int32_t index) { return word.line < index; });
    double x = 0;
    for (auto word = first; word != m_words.end() && word->line == static_cast<int32_t>(i); ++word) {
        if (x > toX) return;
        const double right = x + word->width;
        if (right < fromX) {
            x = right;
            continue;
        }
        if (word->length <= kLongLineChars) {
            piece(word->start, word->length, x);
            x = right;
            continue;
        }
        // A long word: pieces placed by the widths of their characters.
        m_measurer->SetFont(m_font);
        for (uint32_t at = word->start, end = word->start + word->length; at < end && x <= toX;) {
            const uint32_t length = std::min<uint32_t>(kLongLineChars, end - at);
            const double width = m_measurer->GetCharacterSumWidth(std::wstring_view(chars + at, length));
            if (x + width >= fromX) piece(at, length, x);
            x += width;
            at += length;
        }
        x = std::max(x, right);
    }
}
