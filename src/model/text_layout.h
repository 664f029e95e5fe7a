// The layout of a text in a font: its words measured and broken into lines, either wrapped greedily
// at a width, or as one single line, or measured again in a new font with the line breaks kept.
// A text object owns one and sizes and draws itself from its lines, line height and widest line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <wx/font.h>
#include <wx/string.h>

class TTextMeasurer;

// One measured piece of the text: a word together with the delimiter that ended it (blank, tab,
// carriage return or line feed), as a range of the laid-out text.
struct TLayoutWord
{
    uint32_t start = 0;
    uint32_t length = 0;
    int32_t width = 0;
    int32_t line = 0; // the line it was placed on
};

// One line: the range of the laid-out text covered by its words, and the sum of their widths
// (blanks, tabs and a carriage return before the line feed included).
struct TLayoutLine
{
    uint32_t start = 0;
    uint32_t length = 0;
    int32_t width = 0;
    bool endsWithLineFeed = false; // shown as a blank
};

class TTextLayout
{
public:
    // Texts up to this length have each word measured as the toolkit shapes it; longer ones have
    // their words measured as the sum of their characters, so that laying out a text of any
    // length, whatever its words, takes time and memory in proportion to it.
    static constexpr size_t kExactMeasureChars = 1 << 18;

    // Measures with the program's shared measurer.
    TTextLayout();
    // Measures with the given measurer, which must outlive the layout; with a null measurer, or
    // one without a context, every layout operation does nothing and answers 0 (false).
    explicit TTextLayout(TTextMeasurer* measurer);
    TTextLayout(const TTextLayout&) = delete;
    TTextLayout& operator=(const TTextLayout&) = delete;
    virtual ~TTextLayout();

    // The string its owner keeps the text in. A layout of that very string refers to it instead of
    // keeping a copy: the owner lays the text out again whenever it changes it. Any other text is
    // copied. Null: every text is copied.
    void SetOwnerText(const wxString* ownerText);

    // Wraps the text at the width, or at the widest word when that is wider; a line feed ends a
    // line and stays in it as a blank. Answers the number of lines.
    unsigned Layout(const wxString& text, const wxFont& font, unsigned width);
    // Measures the words again in a new font, keeping the line breaks; answers the number of lines.
    unsigned Remeasure(const wxFont& font);
    // The whole text as one word and one line, line feeds included.
    bool LayoutSingleLine(const wxString& text, const wxFont& font);

    unsigned GetLineCount() const { return m_lineCount; }
    // The text of line i (its line feed shown as a blank); empty when i is out of range.
    wxString GetLine(unsigned i) const;
    // 0 when i is out of range.
    int GetLineWidth(unsigned i) const { return i < m_lineCount ? Lines()[i].width : 0; }
    // Whether the shown text of line i ends with white space (its line feed shown as a blank).
    bool LineEndsWithBlank(unsigned i) const;
    int GetLineHeight() const { return m_lineHeight; }
    int GetSpaceWidth() const { return m_spaceWidth; }
    // The width of the widest line.
    int GetWidth() const { return m_width; }

    // Lines longer than this are drawn in pieces (see ForEachShownPiece).
    static constexpr size_t kLongLineChars = 1024;
    // Calls show(text, x) for what of line i can reach into [fromX, toX] (x from the line's left
    // end; the line feed shown as a blank): a line of up to kLongLineChars characters whole, a
    // longer one word by word and long words in pieces, those wholly outside left out.
    void ForEachShownPiece(unsigned i, double fromX, double toX,
                           const std::function<void(const wxString& text, double x)>& show) const;

    // The text laid out last (empty before the first layout).
    const wxString& GetText() const;
    // The measured words in order. They are not kept but found again in the lines, and measured
    // as the layout measured them.
    std::vector<TLayoutWord> GetWords() const;
    // The range and width of line i; an empty range when i is out of range.
    TLayoutLine GetLineRange(unsigned i) const { return i < m_lineCount ? Lines()[i] : TLayoutLine(); }

private:
    bool CanMeasure() const;
    void MeasureFontMetrics(bool truncate);
    void SetWidestLine();
    // Takes the text to lay out: the owner's without a copy, another one copied.
    void TakeText(const wxString& text);
    const wxString* LaidOutText() const { return m_laidOutCopy ? &m_extras->copiedText : m_ownerText; }
    // The laid-out characters, at most as many as the last layout had (and as the text still has).
    std::wstring_view TextChars() const;
    // The characters of a range, cut to the text.
    std::wstring_view RangeChars(uint32_t start, uint32_t length) const;
    double WordWidth(std::wstring_view word) const;
    // Calls take(word) for the words of line i in order (their widths left 0) while it answers
    // true; false when it stopped.
    template <typename Take> bool ForEachWordOf(uint32_t i, Take&& take) const;
    // Room for count lines, dropping what a larger earlier layout needed.
    TLayoutLine* ResetLines(size_t count);
    // Keeps the words of the long lines (their widths are what places their pieces), or none.
    void KeepLongLineWords(std::vector<TLayoutWord> words);
    const TLayoutLine* Lines() const { return m_lineCount <= 1 ? &m_oneLine : m_manyLines.get(); }
    TLayoutLine* Lines() { return m_lineCount <= 1 ? &m_oneLine : m_manyLines.get(); }

    TTextMeasurer* m_measurer;
    wxFont m_font;
    const wxString* m_ownerText = nullptr;
    // What only some layouts need, apart, so that the layout of an ordinary text stays small.
    struct Extras
    {
        wxString copiedText;                    // a text other than the owner's
        std::vector<TLayoutWord> longLineWords; // the words of the lines of over kLongLineChars
    };
    std::unique_ptr<Extras> m_extras;
    // Most texts have one line, kept here; more lines are kept in m_manyLines, m_lineCount of them.
    TLayoutLine m_oneLine;
    std::unique_ptr<TLayoutLine[]> m_manyLines;
    uint32_t m_lineCount = 0;
    uint32_t m_textLength = 0; // the length of the text laid out last, when it was laid out
    int32_t m_lineHeight = 0;
    int32_t m_spaceWidth = 0;
    int32_t m_width = 0;
    bool m_laidOutCopy = false; // the text laid out last is the copied one, not the owner's
    bool m_singleLine = false;  // laid out as one word and one line
};
