// Text measurement for the layout of texts: one measuring graphics context of the toolkit's default
// renderer serves the whole program, and the widths of words are remembered per font, so that laying
// out many texts in the same font measures each distinct word once. Used from the GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/string.h>

class TTextMeasurer
{
public:
    // Past these bounds the remembered widths are dropped and measured afresh, with the same results.
    static constexpr size_t kDefaultMaxWords = 1 << 17;
    static constexpr size_t kDefaultMaxFonts = 256;

    // Takes ownership of the context; with a null context nothing can be measured.
    explicit TTextMeasurer(wxGraphicsContext* context, size_t maxWords = kDefaultMaxWords,
                           size_t maxFonts = kDefaultMaxFonts);
    TTextMeasurer(const TTextMeasurer&) = delete;
    TTextMeasurer& operator=(const TTextMeasurer&) = delete;
    ~TTextMeasurer();

    // The measurer of the whole program, made on first use from the default renderer's measuring
    // context. It loses its context when the toolkit shuts down, and then measures nothing.
    static TTextMeasurer& GetShared();
    // Frees the shared measurer's context and remembered widths (at toolkit shut-down).
    static void ReleaseShared();

    bool IsOk() const { return m_context != nullptr; }
    // Frees the context and the remembered widths; nothing is measured afterwards.
    void ReleaseContext();

    // Selects the font of the measurements that follow (black text); false without a context.
    // A font that is not valid is measured as the toolkit's normal font.
    bool SetFont(const wxFont& font);

    // The width of a word in the current font, in floating-point pixels; remembered per font,
    // the context is asked once per distinct word.
    double GetWordWidth(std::wstring_view word);
    // The width of a text in the current font, as the context measures it whole. A text whose
    // words' widths are known to add up to it is summed from the remembered word widths (its
    // widest paragraph when it holds line feeds): one of at most kSummedTextChars characters,
    // without tabs or other line breaks, made of characters of the Latin blocks that the font
    // lays out side by side with blanks as the context does (tested once per character and font,
    // see AddsUp), and holding at most two words not measured before, which are measured then.
    // Any other text is asked of the context.
    double GetTextWidth(const wxString& text);
    static constexpr size_t kSummedTextChars = 1024;
    // The sum of the widths of the text's characters in the current font, each character asked of
    // the context once per font: no kerning or ligatures, but a cost that stays linear in the
    // length for texts too long to measure word by word.
    double GetCharacterSumWidth(std::wstring_view text);
    // The height of "H" and the width of " " in the current font.
    double GetLineHeight() const;
    double GetSpaceWidth() const;

    // How many word widths and fonts are remembered.
    size_t GetRememberedWordCount() const { return m_rememberedWords; }
    size_t GetRememberedFontCount() const { return m_fonts.size(); }

private:
    // Open-addressing table of word widths; the words' characters live in m_chunks.
    struct WordSlot
    {
        uint64_t hash = 0;
        const wchar_t* chars = nullptr; // null: an empty slot
        size_t length = 0;
        double width = 0;
    };
    class WordWidths
    {
    public:
        const WordSlot* Find(std::wstring_view word, uint64_t hash) const;
        void Insert(std::wstring_view keptWord, uint64_t hash, double width);
        void Clear();

    private:
        void Grow();

        std::vector<WordSlot> m_slots; // a power of two in size, at most half full
        size_t m_count = 0;
    };
    struct FontEntry
    {
        wxFont font;
        wxGraphicsFont graphicsFont;
        double lineHeight = 0;
        double spaceWidth = 0;
        WordWidths wordWidths;
        // Character widths: the first kDirectChars by code, the others by look-up; negative unknown.
        std::vector<double> directCharWidths;
        std::unordered_map<wchar_t, double> otherCharWidths;
        // Per character below kSummableChars: -1 untested, 0 its words do not add up, 1 they do.
        std::vector<int8_t> addsUp;
    };

    // Whether words holding c measure apart as they do side by side in a text of the current font:
    // c next to blanks, and blanks next to each other, measure as the sum of their pieces. A
    // character the font lacks is drawn in another font whose blanks differ, which this finds.
    bool AddsUp(wchar_t c);
    // The sum of the remembered widths of the text's words, or -1 when they may not add up.
    double SummedWidth(std::wstring_view text);

    void Measure(const wxString& text, double& width, double& height) const;
    // The width of a text of any length, measured piecewise when it is long.
    double MeasureWidth(std::wstring_view text) const;
    std::wstring_view KeepChars(std::wstring_view word);
    void ForgetWords();

    wxGraphicsContext* m_context;
    size_t m_maxWords;
    size_t m_maxFonts;
    std::unordered_map<std::wstring, std::unique_ptr<FontEntry>> m_fonts; // by font description
    FontEntry* m_current = nullptr;
    // Storage of the remembered words' characters, in blocks that never move.
    std::vector<std::unique_ptr<wchar_t[]>> m_chunks;
    size_t m_chunkUsed = 0;
    size_t m_rememberedWords = 0;
};
