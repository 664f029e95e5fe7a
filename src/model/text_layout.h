// The layout of a text in a font: its words measured and broken into lines, either wrapped greedily
// at a width, or as one single line, or measured again in a new font with the line breaks kept.
// A text object owns one and sizes and draws itself from its lines, line height and widest line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <wx/font.h>
#include <wx/string.h>

class TTextMeasurer;

// One measured piece of the text: a word together with the delimiter that ended it (blank, tab,
// carriage return or line feed), as a range of the layout's text.
struct TLayoutWord
{
    uint32_t start = 0;
    uint32_t length = 0;
    int32_t width = 0;
    int32_t line = 0; // the line it was placed on
};

// One line: the range of the layout's text covered by its words, and the sum of their widths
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
    virtual ~TTextLayout();

    // Wraps the text at the width, or at the widest word when that is wider; a line feed ends a
    // line and stays in it as a blank. Answers the number of lines.
    unsigned Layout(const wxString& text, const wxFont& font, unsigned width);
    // Measures the words again in a new font, keeping the line breaks; answers the number of lines.
    unsigned Remeasure(const wxFont& font);
    // The whole text as one word and one line, line feeds included.
    bool LayoutSingleLine(const wxString& text, const wxFont& font);

    unsigned GetLineCount() const { return static_cast<unsigned>(m_lines.size()); }
    // The text of line i (its line feed shown as a blank); empty when i is out of range.
    wxString GetLine(unsigned i) const;
    // 0 when i is out of range.
    int GetLineWidth(unsigned i) const { return i < m_lines.size() ? m_lines[i].width : 0; }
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

    const wxString& GetText() const { return m_text; }
    const std::vector<TLayoutWord>& GetWords() const { return m_words; }
    const std::vector<TLayoutLine>& GetLines() const { return m_lines; }

private:
    bool CanMeasure() const;
    void MeasureFontMetrics(bool truncate);
    void SetWidestLine();
    double WordWidth(std::wstring_view word) const;

    TTextMeasurer* m_measurer;
    wxFont m_font;
    wxString m_text;
    std::vector<TLayoutLine> m_lines;
    std::vector<TLayoutWord> m_words;
    int32_t m_lineHeight = 0;
    int32_t m_spaceWidth = 0;
    int32_t m_width = 0;
};
