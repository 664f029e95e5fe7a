// Text layout: words measured with the toolkit's renderer and broken into lines. Expected widths are
// measured here through a measuring context of our own, so no pixel count is written down.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <wx/font.h>
#include <wx/graphics.h>

#include "model/text_layout.h"
#include "model/text_measurer.h"
#include "test_util.h"

namespace {

class TextLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetDefaultRenderer();
        ASSERT_NE(renderer, nullptr);
        m_context.reset(renderer->CreateMeasuringContext());
        ASSERT_NE(m_context, nullptr);
        ASSERT_TRUE(m_font.IsOk());
        ASSERT_TRUE(m_bigFont.IsOk());
    }

    double Extent(const wxString& text, const wxFont& font, bool height = false) const
    {
        m_context->SetFont(font, *wxBLACK);
        wxDouble width = 0, textHeight = 0;
        m_context->GetTextExtent(text, &width, &textHeight);
        return height ? textHeight : width;
    }
    // A word's width as the layout rounds it.
    int Width(const wxString& text, const wxFont& font) const
    {
        return static_cast<int>(Extent(text, font) + 0.5);
    }
    int Width(const wxString& text) const { return Width(text, m_font); }
    int WordsWidth(const std::vector<wxString>& words, const wxFont& font) const
    {
        int sum = 0;
        for (const wxString& word : words)
            sum += Width(word, font);
        return sum;
    }

    std::vector<wxString> Lines(const TTextLayout& layout) const
    {
        std::vector<wxString> lines;
        for (unsigned i = 0; i < layout.GetLineCount(); ++i)
            lines.push_back(layout.GetLine(i));
        return lines;
    }

    // Fonts of every family and style the measures must follow.
    std::vector<wxFont> StyledFonts() const
    {
        return {
            m_font,
            m_bigFont,
            wxFont(wxFontInfo(9).Family(wxFONTFAMILY_MODERN).Italic()),
            wxFont(wxFontInfo(30).FaceName("DejaVu Serif").Underlined()),
            wxFont(wxFontInfo(wxSize(0, 14)).Family(wxFONTFAMILY_SWISS).Strikethrough()),
        };
    }

    std::unique_ptr<wxGraphicsContext> m_context;
    wxFont m_font{wxFontInfo(12).Family(wxFONTFAMILY_SWISS)};
    wxFont m_bigFont{wxFontInfo(21).Family(wxFONTFAMILY_ROMAN).Bold()};
};

TEST_F(TextLayoutTest, SharedMeasurerHasAContext)
{
    EXPECT_TRUE(TTextMeasurer::GetShared().IsOk());
    EXPECT_EQ(&TTextMeasurer::GetShared(), &TTextMeasurer::GetShared());
}

TEST_F(TextLayoutTest, EmptyTextHasNoLines)
{
    TTextLayout layout;
    EXPECT_EQ(layout.Layout(wxString(), m_font, 100), 0u);
    EXPECT_EQ(layout.GetLineCount(), 0u);
    EXPECT_TRUE(layout.GetWords().empty());
    EXPECT_EQ(layout.GetWidth(), 0);
    EXPECT_EQ(layout.GetLine(0), wxString());
    // The font is still measured: a text object sizes an empty text from the line height.
    EXPECT_EQ(layout.GetLineHeight(), static_cast<int>(Extent("H", m_font, true) + 0.5));
    EXPECT_EQ(layout.GetSpaceWidth(), Width(" "));
}

// Each line of a case is given by the words (with their delimiters) whose widths it sums.
struct LineCase
{
    const char* name;
    const wchar_t* text;
    // The wrap width, as a sum of measured words (plus an offset), or a wide page when empty.
    std::vector<wxString> widthOfWords;
    int widthOffset;
    std::vector<wxString> lines;
    std::vector<std::vector<wxString>> lineWords;
};

TEST_F(TextLayoutTest, BreaksLinesAtWidthAndLineFeeds)
{
    const std::vector<LineCase> cases = {
        {"two words that fit", L"alpha beta", {"alpha ", "beta"}, 0, {"alpha beta"}, {{"alpha ", "beta"}}},
        {"two words one pixel too wide",
         L"alpha beta",
         {"alpha ", "beta"},
         -1,
         {"alpha ", "beta"},
         {{"alpha "}, {"beta"}}},
        {"line feed between words", L"alpha\nbeta", {}, 0, {"alpha ", "beta"}, {{"alpha\n"}, {"beta"}}},
        {"line feed at the end", L"alpha\n", {}, 0, {"alpha "}, {{"alpha\n"}}},
        {"two line feeds in a row",
         L"alpha\n\nbeta",
         {},
         0,
         {"alpha ", " ", "beta"},
         {{"alpha\n"}, {"\n"}, {"beta"}}},
        {"carriage return stays before the break",
         L"alpha\r\nbeta",
         {},
         0,
         {"alpha\r ", "beta"},
         {{"alpha\r", "\n"}, {"beta"}}},
        {"trailing blanks are kept and measured", L"alpha   ", {}, 0, {"alpha   "}, {{"alpha ", " ", " "}}},
        {"trailing line feeds keep their empty lines",
         L"alpha\n\n\n",
         {},
         0,
         {"alpha ", " ", " "},
         {{"alpha\n"}, {"\n"}, {"\n"}}},
        {"leading blanks and a tab", L"  a\tb", {}, 0, {"  a\tb"}, {{" ", " ", "a\t", "b"}}},
        {"only line feeds", L"\n\n", {}, 0, {" ", " "}, {{"\n"}, {"\n"}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned width =
            c.widthOfWords.empty() ? 10000u : WordsWidth(c.widthOfWords, m_font) + c.widthOffset;
        TTextLayout layout;
        EXPECT_EQ(layout.Layout(c.text, m_font, width), c.lines.size());
        EXPECT_EQ(Lines(layout), c.lines);
        int widest = 0;
        for (size_t i = 0; i < c.lineWords.size(); ++i) {
            const int expected = WordsWidth(c.lineWords[i], m_font);
            EXPECT_EQ(layout.GetLineWidth(static_cast<unsigned>(i)), expected) << "line " << i;
            widest = std::max(widest, expected);
        }
        EXPECT_EQ(layout.GetWidth(), widest);
        EXPECT_EQ(layout.GetLine(layout.GetLineCount()), wxString());
        EXPECT_EQ(layout.GetLineWidth(layout.GetLineCount()), 0);
    }
}

TEST_F(TextLayoutTest, WrapWidthGrowsToTheWidestWord)
{
    const wxString longWord = "Supercalifragilistic ";
    const int wrapWidth = Width(longWord);
    // The short words fit beside each other within the long word's width, not within 1 pixel.
    ASSERT_LE(Width("a ") + Width("bb ") + Width("c"), wrapWidth);

    TTextLayout layout;
    EXPECT_EQ(layout.Layout(longWord + "a bb c", m_font, 1), 2u);
    EXPECT_EQ(Lines(layout), (std::vector<wxString>{longWord, "a bb c"}));
    EXPECT_EQ(layout.GetWidth(), wrapWidth);
    EXPECT_EQ(layout.GetLineWidth(1), Width("a ") + Width("bb ") + Width("c"));

    // Each word on a line of its own once the long word is gone and the width is small.
    EXPECT_EQ(layout.Layout("a bb c", m_font, 1), 3u);
    EXPECT_EQ(Lines(layout), (std::vector<wxString>{"a ", "bb ", "c"}));
    EXPECT_EQ(layout.GetWidth(), Width("bb "));
}

TEST_F(TextLayoutTest, WordsRememberTheirLines)
{
    TTextLayout layout;
    ASSERT_EQ(layout.Layout("one two\nthree", m_font, 10000), 2u);
    const std::vector<TLayoutWord>& words = layout.GetWords();
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].line, 0);
    EXPECT_EQ(words[1].line, 0);
    EXPECT_EQ(words[2].line, 1);
    EXPECT_EQ(words[1].width, Width("two\n"));
}

TEST_F(TextLayoutTest, RemeasureKeepsTheBreaks)
{
    const wxString text = "The quick brown fox\njumps over the lazy dog";
    TTextLayout layout;
    const unsigned lineCount = layout.Layout(text, m_font, Width("The quick brown "));
    ASSERT_GE(lineCount, 3u);
    const std::vector<wxString> lines = Lines(layout);

    EXPECT_EQ(layout.Remeasure(m_bigFont), lineCount);
    EXPECT_EQ(Lines(layout), lines);
    EXPECT_EQ(layout.GetLineHeight(), static_cast<int>(Extent("H", m_bigFont, true) + 0.5));
    EXPECT_EQ(layout.GetSpaceWidth(), Width(" ", m_bigFont));
    int widest = 0;
    for (unsigned i = 0; i < lineCount; ++i) {
        int expected = 0;
        for (const TLayoutWord& word : layout.GetWords())
            if (word.line == static_cast<int>(i))
                expected += Width(text.Mid(word.start, word.length), m_bigFont);
        EXPECT_EQ(layout.GetLineWidth(i), expected) << "line " << i;
        EXPECT_GT(layout.GetLineWidth(i), Width(lines[i]));
        widest = std::max(widest, expected);
    }
    EXPECT_EQ(layout.GetWidth(), widest);

    // Back in the first font, the widths are those of the first layout.
    TTextLayout fresh;
    fresh.Layout(text, m_font, Width("The quick brown "));
    layout.Remeasure(m_font);
    for (unsigned i = 0; i < lineCount; ++i)
        EXPECT_EQ(layout.GetLineWidth(i), fresh.GetLineWidth(i));
}

TEST_F(TextLayoutTest, SingleLineKeepsLineFeedsAndTruncates)
{
    const wxString text = "first line\nsecond line";
    TTextLayout layout;
    ASSERT_TRUE(layout.LayoutSingleLine(text, m_bigFont));
    EXPECT_EQ(layout.GetLineCount(), 1u);
    EXPECT_EQ(layout.GetLine(0), text);
    const int width = static_cast<int>(Extent(text, m_bigFont));
    EXPECT_EQ(layout.GetLineWidth(0), width);
    EXPECT_EQ(layout.GetWidth(), width);
    EXPECT_EQ(layout.GetLineHeight(), static_cast<int>(Extent("H", m_bigFont, true)));
    EXPECT_EQ(layout.GetSpaceWidth(), static_cast<int>(Extent(" ", m_bigFont)));
    ASSERT_EQ(layout.GetWords().size(), 1u);
    EXPECT_EQ(layout.GetWords()[0].length, text.length());

    // A wrapped layout after a single line starts afresh.
    EXPECT_EQ(layout.Layout(text, m_font, 10000), 2u);
    EXPECT_EQ(layout.GetLine(0), "first line ");
}

TEST_F(TextLayoutTest, SingleLinesMeasureAsTheToolkitDoesInEveryScriptAndFont)
{
    const std::vector<wxFont> fonts = StyledFonts();
    const wxString texts[] = {
        "Label 417 of the plan",
        "WAVE AVA To. Ty, fi ffl",
        wxString::FromUTF8("caf\xc3\xa9 na\xc3\xafve \xc3\x86sir \xc3\x98re"),
        wxString::FromUTF8("e\xcc\x81 a\xcc\x8a combining marks"),
        wxString::FromUTF8("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 right to left"),
        wxString::FromUTF8("\xe4\xb8\xad\xe6\x96\x87\xe6\xb5\x8b\xe8\xaf\x95"),
        "tab\tinside and a line\nfeed",
        " ",
    };
    for (const wxFont& font : fonts) {
        for (const wxString& text : texts) {
            SCOPED_TRACE(font.GetNativeFontInfoDesc() + " / " + text);
            TTextLayout layout;
            ASSERT_TRUE(layout.LayoutSingleLine(text, font));
            EXPECT_EQ(layout.GetWidth(), static_cast<int>(Extent(text, font)));
            EXPECT_EQ(layout.GetLineHeight(), static_cast<int>(Extent("H", font, true)));
            EXPECT_GT(layout.Layout(text, font, 100000), 0u);
        }
    }
}

// Single lines made of words, blanks and line feeds measure as the toolkit measures the whole text,
// also in a font that lacks the letters (they are drawn in another font) and when the words are
// already known from other layouts.
TEST_F(TextLayoutTest, SingleLinesOfWordsMeasureAsTheWholeText)
{
    std::vector<wxFont> fonts = StyledFonts();
    fonts.insert(fonts.end(), {
                                  wxFont(wxFontInfo(12).FaceName("Standard Symbols PS")),
                                  wxFont(wxFontInfo(10).FaceName("Nimbus Sans Narrow").Bold()),
                              });
    const wxString letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?'\"()[]{}-_/\\@#$%&*+=<>|~`^" +
        wxString::FromUTF8("\xc3\xa9\xc3\xa0\xc3\xbc\xc3\x9f\xc5\x93\xc3\x86\xc3\x98\xc2\xb0\xc2\xa0\xc4\x85"
                           "\xc5\x82\xc3\xb1\xc2\xab\xc2\xbb\xc8\x98\xc2\xad");
    uint32_t state = 12;
    const auto next = [&state](uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    std::vector<wxString> texts = {"",
                                   " ",
                                   "  ",
                                   "\n",
                                   "word",
                                   " lead",
                                   "trail ",
                                   "two  blanks",
                                   "a\n\nb",
                                   "ends with a line feed\n",
                                   "WAVE AVA To. Ty, fi ffl"};
    for (int i = 0; i < 120; ++i) {
        wxString text;
        const uint32_t words = 1 + next(12);
        for (uint32_t w = 0; w < words; ++w) {
            if (w > 0) text += next(9) == 0 ? "\n" : next(6) == 0 ? "  " : " ";
            for (uint32_t c = 1 + next(8); c > 0; --c)
                text += letters[next(static_cast<uint32_t>(letters.length()))];
        }
        texts.push_back(text);
    }
    for (const wxFont& font : fonts) {
        int mismatches = 0;
        wxString first;
        for (int pass = 0; pass < 2; ++pass) { // the second time every word is known
            for (const wxString& text : texts) {
                TTextLayout layout;
                if (pass == 0 && next(2) == 0) layout.Layout(text, font, 100);
                ASSERT_TRUE(layout.LayoutSingleLine(text, font));
                if (layout.GetWidth() != static_cast<int>(Extent(text, font))) {
                    if (mismatches++ == 0) first = text;
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << font.GetNativeFontInfoDesc() << ", first: [" << first << "]";
    }
}

// A single line is summed from its words only when at most two of them are new; a line of more new
// words is measured whole, and its words stay unknown. The width is the whole text's either way.
TEST_F(TextLayoutTest, SingleLinesLearnAtMostTwoNewWords)
{
    TTextMeasurer measurer(wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());
    const struct
    {
        const char* text;
        size_t learnt;
    } cases[] = {
        {"alpha beta gamma delta", 0}, // four new words: measured whole
        {"alpha beta", 2},             // "alpha " and "beta"
        {"alpha beta gamma", 2},       // "beta " and "gamma" are new, "alpha " is known
        {"alpha beta gamma delta", 2}, // "gamma " and "delta"
        {"epsilon zeta eta theta iota", 0},
        {"alpha\nbeta gamma", 1}, // "alpha\n"
    };
    for (const auto& c : cases) {
        const size_t before = measurer.GetRememberedWordCount();
        TTextLayout layout(&measurer);
        ASSERT_TRUE(layout.LayoutSingleLine(c.text, m_font));
        EXPECT_EQ(measurer.GetRememberedWordCount() - before, c.learnt) << c.text;
        EXPECT_EQ(layout.GetWidth(), static_cast<int>(Extent(c.text, m_font))) << c.text;
    }
}

TEST_F(TextLayoutTest, WithoutContextNothingIsLaidOut)
{
    TTextLayout none(nullptr);
    EXPECT_EQ(none.Layout("some text", m_font, 100), 0u);
    EXPECT_EQ(none.Remeasure(m_font), 0u);
    EXPECT_FALSE(none.LayoutSingleLine("some text", m_font));
    EXPECT_EQ(none.GetLineCount(), 0u);

    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetDefaultRenderer();
    TTextMeasurer measurer(renderer->CreateMeasuringContext());
    TTextLayout layout(&measurer);
    ASSERT_EQ(layout.Layout("one\ntwo", m_font, 100), 2u);
    const int width = layout.GetWidth();
    measurer.ReleaseContext();
    EXPECT_EQ(layout.Layout("three four five", m_font, 1), 0u);
    EXPECT_EQ(layout.Remeasure(m_bigFont), 0u);
    EXPECT_FALSE(layout.LayoutSingleLine("three", m_font));
    EXPECT_EQ(Lines(layout), (std::vector<wxString>{"one ", "two"}));
    EXPECT_EQ(layout.GetWidth(), width);
}

TEST_F(TextLayoutTest, RememberedWidthsAreThoseOfTheFont)
{
    // Fonts that differ only by a fractional size keep widths of their own.
    wxFont small(wxFontInfo(10.0).Family(wxFONTFAMILY_SWISS));
    wxFont larger(wxFontInfo(10.5).Family(wxFONTFAMILY_SWISS));
    const wxString text = "mmmmmmmmmmmmmmmmmmmm wwwwwwwwwwwwwwwwwwww";
    ASSERT_NE(Width("mmmmmmmmmmmmmmmmmmmm ", small), Width("mmmmmmmmmmmmmmmmmmmm ", larger));
    for (const wxFont& font : {small, larger, small, m_bigFont, larger}) {
        TTextLayout layout;
        layout.Layout(text, font, 10000);
        EXPECT_EQ(layout.GetWidth(),
                  Width("mmmmmmmmmmmmmmmmmmmm ", font) + Width("wwwwwwwwwwwwwwwwwwww", font));
    }

    // A copy of a font with an equal description shares the widths already known.
    TTextLayout layout;
    layout.Layout(text, small, 10000);
    const size_t remembered = TTextMeasurer::GetShared().GetRememberedWordCount();
    wxFont sameAsSmall(wxFontInfo(10.0).Family(wxFONTFAMILY_SWISS));
    TTextLayout other;
    other.Layout(text, sameAsSmall, 10000);
    EXPECT_EQ(TTextMeasurer::GetShared().GetRememberedWordCount(), remembered);
    EXPECT_EQ(other.GetWidth(), layout.GetWidth());
}

// Past its bounds the measurer forgets what it knew; the widths stay those of the renderer.
TEST_F(TextLayoutTest, ForgottenWidthsAreMeasuredAgain)
{
    TTextMeasurer measurer(wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext(), 5, 2);
    const std::vector<wxFont> fonts = {m_font, m_bigFont, wxFont(wxFontInfo(8).Family(wxFONTFAMILY_MODERN))};
    const wxString text = "one two three four five six seven eight nine ten";
    for (int round = 0; round < 2; ++round) {
        for (const wxFont& font : fonts) {
            TTextLayout layout(&measurer);
            ASSERT_EQ(layout.Layout(text, font, 100000), 1u);
            int expected = 0;
            for (const TLayoutWord& word : layout.GetWords()) {
                EXPECT_EQ(word.width, Width(text.Mid(word.start, word.length), font));
                expected += word.width;
            }
            EXPECT_EQ(layout.GetWidth(), expected);
            EXPECT_LE(measurer.GetRememberedWordCount(), 5u);
            EXPECT_LE(measurer.GetRememberedFontCount(), 2u);
        }
    }
}

TEST_F(TextLayoutTest, InvalidFontIsMeasuredAsTheNormalFont)
{
    TTextLayout layout;
    EXPECT_EQ(layout.Layout("alpha beta", wxNullFont, 10000), 1u);
    EXPECT_EQ(layout.GetWidth(), Width("alpha ", *wxNORMAL_FONT) + Width("beta", *wxNORMAL_FONT));
}

// An owner's text is laid out in place: the lines are ranges of it and follow it when it is laid
// out again. Any other text is copied, so that it may go away. Lines never reach past the text,
// even one its owner cut short without laying it out again.
TEST_F(TextLayoutTest, TheOwnersTextIsLaidOutInPlaceAndOthersAreCopied)
{
    wxString owner = "alpha beta\ngamma";
    TTextLayout layout;
    layout.SetOwnerText(&owner);
    ASSERT_EQ(layout.Layout(owner, m_font, 10000), 2u);
    EXPECT_EQ(&layout.GetText(), &owner) << "no copy of the owner's text";
    EXPECT_EQ(Lines(layout), (std::vector<wxString>{"alpha beta ", "gamma"}));

    owner = "delta\nepsilon zeta";
    ASSERT_EQ(layout.Layout(owner, m_font, 10000), 2u);
    EXPECT_EQ(Lines(layout), (std::vector<wxString>{"delta ", "epsilon zeta"}));
    EXPECT_EQ(layout.GetLineWidth(1), Width("epsilon ") + Width("zeta"));
    ASSERT_TRUE(layout.LayoutSingleLine(owner, m_font));
    EXPECT_EQ(&layout.GetText(), &owner);
    EXPECT_EQ(layout.GetLine(0), owner);

    {
        const wxString passing = "eta theta";
        ASSERT_EQ(layout.Layout(passing, m_font, 10000), 1u);
        EXPECT_NE(&layout.GetText(), &passing);
    }
    owner = "changed";
    EXPECT_EQ(Lines(layout), (std::vector<wxString>{"eta theta"})) << "a copied text outlives its source";
    EXPECT_EQ(layout.Remeasure(m_bigFont), 1u);
    EXPECT_EQ(layout.GetWidth(), Width("eta ", m_bigFont) + Width("theta", m_bigFont));

    owner = "iota kappa lambda";
    ASSERT_EQ(layout.Layout(owner, m_font, 10000), 1u);
    owner = "io";
    EXPECT_EQ(layout.GetLine(0), "io");
    EXPECT_FALSE(layout.LineEndsWithBlank(0));
    layout.Remeasure(m_font);
    EXPECT_EQ(layout.GetWidth(), Width("io"));
    for (const TLayoutWord& word : layout.GetWords())
        EXPECT_LE(word.start + word.length, owner.length());
    layout.ForEachShownPiece(0, 0, 10000, [&](const wxString& text, double) { EXPECT_EQ(text, "io"); });
}

// Words are found again in the lines as the layout measured them, for wrapped, remeasured and
// single-line layouts alike; long lines are drawn in pieces at the places of their words.
TEST_F(TextLayoutTest, WordsAndPiecesAreFoundAgainInTheLines)
{
    const wxString text = "one two\tthree\r\n\nfour " + wxString(1500, 'x') + " five";
    TTextLayout layout;
    // The widest word widens the wrap width: only line feeds and that word break the lines.
    ASSERT_EQ(layout.Layout(text, m_font, 1), 5u);
    std::vector<wxString> words;
    int widths = 0;
    for (const TLayoutWord& word : layout.GetWords()) {
        words.push_back(text.Mid(word.start, word.length));
        EXPECT_EQ(word.width, Width(words.back())) << words.back().Left(20);
        widths += word.width;
    }
    EXPECT_EQ(words, (std::vector<wxString>{"one ", "two\t", "three\r", "\n", "\n", "four ",
                                            wxString(1500, 'x') + " ", "five"}));
    int lineWidths = 0;
    for (unsigned i = 0; i < layout.GetLineCount(); ++i)
        lineWidths += layout.GetLineWidth(i);
    EXPECT_EQ(lineWidths, widths);
    EXPECT_EQ(Lines(layout),
              (std::vector<wxString>{"one two\tthree\r ", " ", "four ", wxString(1500, 'x') + " ", "five"}));

    // The long line: its one long word in pieces side by side, up to the right end asked.
    std::vector<std::pair<wxString, double>> pieces;
    layout.ForEachShownPiece(3, 0, 1e9,
                             [&](const wxString& piece, double x) { pieces.emplace_back(piece, x); });
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].second, 0);
    wxString joined;
    for (const auto& piece : pieces)
        joined += piece.first;
    EXPECT_EQ(joined, wxString(1500, 'x') + " ");

    const wxString shortText = "one two\tthree\r\n\nfour five";
    ASSERT_TRUE(layout.LayoutSingleLine(shortText, m_font));
    ASSERT_EQ(layout.GetWords().size(), 1u);
    EXPECT_EQ(layout.GetWords()[0].width, layout.GetWidth());
    layout.Remeasure(m_bigFont);
    EXPECT_EQ(layout.GetLineCount(), 1u);
    EXPECT_EQ(layout.GetWidth(), Width(shortText, m_bigFont)) << "a single line is remeasured as one word";
    EXPECT_EQ(layout.GetWords()[0].width, layout.GetWidth());
}

// A NUL and a lone surrogate cannot be measured as they are; the rest of the text still is.
TEST_F(TextLayoutTest, BrokenCharactersAreLaidOutWithoutHarm)
{
    wxString text = "nul";
    text += wxUniChar(0);
    text += " lone";
    text += wchar_t(0xD800);
    text += "\nend";
    TTextLayout layout;
    EXPECT_EQ(layout.Layout(text, m_font, 10000), 2u);
    EXPECT_EQ(layout.GetLine(1), "end");
    EXPECT_EQ(layout.GetLineWidth(1), Width("end"));
}
} // namespace

namespace {

// The peak resident memory of the process so far, in bytes.
size_t PeakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

TEST_F(TextLayoutTest, OneHugeWordIsMeasuredInLinearTimeAndMemory)
{
    // Ten million characters without a break, wrapped and as a single line.
    wxString word;
    word.reserve(10000000);
    for (int i = 0; i < 10000000; ++i)
        word += wxUniChar(L'a' + (i * 7 + i / 13) % 26);
    const size_t peakBefore = PeakMemory();
    const double start = ProcessorSeconds();
    TTextLayout layout;
    EXPECT_EQ(layout.Layout(word, m_font, 300), 1u);
    const int wrapped = layout.GetWidth();
    ASSERT_TRUE(layout.LayoutSingleLine(word, m_font));
    const double seconds = ProcessorSeconds() - start;

    // The width is that of its pieces: about the mean letter width times the length.
    const double letter = Extent("abcdefghijklmnopqrstuvwxyz", m_font) / 26;
    EXPECT_NEAR(wrapped, letter * 1e7, letter * 1e7 * 0.02);
    EXPECT_NEAR(layout.GetWidth(), wrapped, wrapped * 0.001);
    EXPECT_LT(seconds, 8.0 * kSanitizerSlowdown);
    EXPECT_LT(PeakMemory() - peakBefore, size_t(400) << 20) << "not the whole word shaped at once";
}

TEST_F(TextLayoutTest, ALongTextOfDistinctWordsIsLaidOutInLinearTime)
{
    // Four hundred thousand words, no two alike: too many to ask the toolkit for each.
    wxString text;
    for (int i = 0; i < 400000; ++i) {
        for (int n = i + 1; n > 0; n /= 26)
            text += wxUniChar(L'a' + n % 26);
        text += i % 12 == 11 ? L'\n' : L' ';
    }
    ASSERT_GT(text.length(), TTextLayout::kExactMeasureChars);
    const double start = ProcessorSeconds();
    TTextLayout layout;
    const unsigned lines = layout.Layout(text, m_font, 400);
    const double seconds = ProcessorSeconds() - start;
    EXPECT_GE(lines, 400000u / 12);
    EXPECT_EQ(layout.GetWords().size(), 400000u);
    EXPECT_LE(layout.GetWidth(), 400 + 2 * layout.GetSpaceWidth() + Width("zzzzz", m_font));
    EXPECT_LT(seconds, 5.0 * kSanitizerSlowdown);
}

} // namespace
