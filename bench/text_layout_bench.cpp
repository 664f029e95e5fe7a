// Lays out 100,000 text blocks of a few lines each, as a document's text objects would, then measures
// them again in another font and as single lines; prints the time of each pass, the heap the layouts
// hold beyond their characters, and the peak memory. Needs a display (run under xvfb-run).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <malloc.h>

#include <wx/app.h>
#include <wx/font.h>
#include <wx/init.h>

#include "bench_toolkit.h"
#include "bench_util.h"
#include "model/text_layout.h"
#include "model/text_measurer.h"

namespace {

constexpr int kTexts = 100000;
constexpr unsigned kWrapWidth = 220;

// Deterministic pseudo-random numbers, so every run lays out the same texts.
class Sequence
{
public:
    uint32_t Next(uint32_t bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(m_state >> 33) % bound;
    }

private:
    uint64_t m_state = 12345;
};

std::vector<wxString> MakeVocabulary(Sequence& random)
{
    static const char* const syllables[] = {"ka",  "lo",  "mi",  "ne",  "ra", "tu",  "si",
                                            "ven", "dor", "al",  "eth", "in", "qua", "ber",
                                            "sol", "om",  "pri", "ta",  "ux", "de"};
    std::vector<wxString> words;
    for (int i = 0; i < 4000; ++i) {
        wxString word;
        const uint32_t count = 1 + random.Next(4);
        for (uint32_t s = 0; s < count; ++s)
            word += syllables[random.Next(20)];
        if (random.Next(8) == 0) word[0] = wxToupper(word[0]);
        words.push_back(word);
    }
    return words;
}

// A label of two to five lines: words, a number here and there, and line feeds between paragraphs.
wxString MakeText(Sequence& random, const std::vector<wxString>& vocabulary)
{
    wxString text;
    const uint32_t paragraphs = 1 + random.Next(3);
    for (uint32_t p = 0; p < paragraphs; ++p) {
        if (p > 0) text += '\n';
        const uint32_t words = 3 + random.Next(8);
        for (uint32_t w = 0; w < words; ++w) {
            if (w > 0) text += ' ';
            if (random.Next(10) == 0)
                text << random.Next(10000);
            else
                text += vocabulary[random.Next(static_cast<uint32_t>(vocabulary.size()))];
        }
    }
    return text;
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

} // namespace

int main(int argc, char** argv)
{
    if (!StartToolkit(argc, argv)) return 1;
    {
        Sequence random;
        const std::vector<wxString> vocabulary = MakeVocabulary(random);
        std::vector<wxString> texts;
        texts.reserve(kTexts);
        size_t characters = 0, lines = 0;
        for (int i = 0; i < kTexts; ++i) {
            texts.push_back(MakeText(random, vocabulary));
            characters += texts.back().length();
        }
        const wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
        const wxFont otherFont(wxFontInfo(14).Family(wxFONTFAMILY_ROMAN).Bold());
        if (!TTextMeasurer::GetShared().IsOk()) {
            fprintf(stderr, "The toolkit has no graphics renderer to measure with\n");
            return 1;
        }

        // The font system loads its configuration on first use; that is the program's start-up, not
        // the layout of its texts.
        BenchTimer startTimer;
        {
            TTextLayout first;
            first.Layout("Start", font, kWrapWidth);
            first.Layout("Start", otherFont, kWrapWidth);
        }
        const double startSeconds = startTimer.Seconds();

        const size_t heapBefore = HeapInUse();
        std::vector<std::unique_ptr<TTextLayout>> layouts;
        layouts.reserve(kTexts);
        BenchTimer layoutTimer;
        for (const wxString& text : texts) {
            layouts.push_back(std::make_unique<TTextLayout>());
            lines += layouts.back()->Layout(text, font, kWrapWidth);
        }
        const double layoutSeconds = layoutTimer.Seconds();
        const size_t heapHeld = HeapInUse() - heapBefore;
        const size_t remembered = TTextMeasurer::GetShared().GetRememberedWordCount();

        BenchTimer againTimer;
        for (size_t i = 0; i < layouts.size(); ++i)
            layouts[i]->Layout(texts[i], font, kWrapWidth);
        const double againSeconds = againTimer.Seconds();

        BenchTimer remeasureTimer;
        long long widthSum = 0;
        for (auto& layout : layouts) {
            layout->Remeasure(otherFont);
            widthSum += layout->GetWidth();
        }
        const double remeasureSeconds = remeasureTimer.Seconds();

        BenchTimer singleTimer;
        for (size_t i = 0; i < layouts.size(); ++i)
            layouts[i]->LayoutSingleLine(texts[i], font);
        const double singleSeconds = singleTimer.Seconds();

        const double perText = static_cast<double>(heapHeld) / kTexts;
        const double charsPerText = static_cast<double>(characters * sizeof(wchar_t)) / kTexts;
        printf("texts               %d (%zu characters, %zu lines, %zu distinct words measured, width sum "
               "%lld)\n",
               kTexts, characters, lines, remembered, widthSum);
        printf("font system start   %.3f s\n", startSeconds);
        printf("layout (cold)       %.3f s\n", layoutSeconds);
        printf("layout (again)      %.3f s\n", againSeconds);
        printf("remeasure           %.3f s\n", remeasureSeconds);
        printf("single line         %.3f s\n", singleSeconds);
        printf("heap per layout     %.0f bytes, %.0f beyond its characters (%.0f bytes)\n", perText,
               perText - charsPerText, charsPerText);
        printf("peak memory         %.1f MiB\n", PeakMemoryMiB());
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
