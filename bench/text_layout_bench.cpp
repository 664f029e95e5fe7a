// Lays out text blocks of a few lines each, as a document's text objects would, then measures them
// again in another font and as single lines, then lays out as many single-line labels; for 10,000,
// 100,000 and 1,000,000 texts prints the time of each pass, the heap the layouts hold beyond their
// characters, and the peak memory. Needs a display (run under xvfb-run). Option: --sizes 10000,100000.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <malloc.h>

#include <wx/app.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/init.h>

#include "bench_toolkit.h"
#include "bench_util.h"
#include "model/text_layout.h"
#include "model/text_measurer.h"

namespace {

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

// Single-line labels of three to ten words and numbers, as field texts and dimensions show.
wxString MakeLabel(Sequence& random, const std::vector<wxString>& vocabulary)
{
    wxString text;
    const uint32_t words = 3 + random.Next(8);
    for (uint32_t w = 0; w < words; ++w) {
        if (w > 0) text += ' ';
        if (random.Next(4) == 0)
            text << random.Next(10000);
        else
            text += vocabulary[random.Next(static_cast<uint32_t>(vocabulary.size()))];
    }
    return text;
}

struct LayoutFigures
{
    size_t characters = 0, lines = 0, words = 0;
    long long widthSum = 0, singleWidthSum = 0, labelWidthSum = 0;
    double cold = 0, again = 0, remeasure = 0, single = 0, labels = 0, heapPerText = 0, charsPerText = 0;
};

// Lays out count texts with a measurer of their own, so that each size starts knowing no word.
LayoutFigures LayOut(int count, const wxFont& font, const wxFont& otherFont)
{
    LayoutFigures f;
    Sequence random;
    const std::vector<wxString> vocabulary = MakeVocabulary(random);
    std::vector<wxString> texts, labels;
    texts.reserve(count);
    labels.reserve(count);
    for (int i = 0; i < count; ++i) {
        texts.push_back(MakeText(random, vocabulary));
        f.characters += texts.back().length();
        labels.push_back(MakeLabel(random, vocabulary));
    }
    TTextMeasurer measurer(wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());

    const size_t heapBefore = HeapInUse();
    std::vector<std::unique_ptr<TTextLayout>> layouts;
    layouts.reserve(count);
    BenchTimer layoutTimer;
    for (const wxString& text : texts) {
        layouts.push_back(std::make_unique<TTextLayout>(&measurer));
        f.lines += layouts.back()->Layout(text, font, kWrapWidth);
    }
    f.cold = layoutTimer.Seconds();
    f.heapPerText = static_cast<double>(HeapInUse() - heapBefore) / count;
    f.charsPerText = static_cast<double>(f.characters * sizeof(wchar_t)) / count;
    f.words = measurer.GetRememberedWordCount();

    BenchTimer againTimer;
    for (size_t i = 0; i < layouts.size(); ++i)
        layouts[i]->Layout(texts[i], font, kWrapWidth);
    f.again = againTimer.Seconds();

    BenchTimer remeasureTimer;
    for (auto& layout : layouts) {
        layout->Remeasure(otherFont);
        f.widthSum += layout->GetWidth();
    }
    f.remeasure = remeasureTimer.Seconds();

    BenchTimer singleTimer;
    for (size_t i = 0; i < layouts.size(); ++i) {
        layouts[i]->LayoutSingleLine(texts[i], font);
        f.singleWidthSum += layouts[i]->GetWidth();
    }
    f.single = singleTimer.Seconds();

    // New labels, each in a new layout, in the other font: their words are mostly known by now.
    layouts.clear();
    BenchTimer labelTimer;
    for (const wxString& label : labels) {
        layouts.push_back(std::make_unique<TTextLayout>(&measurer));
        layouts.back()->LayoutSingleLine(label, otherFont);
        f.labelWidthSum += layouts.back()->GetWidth();
    }
    f.labels = labelTimer.Seconds();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<int> sizes = ParseBenchOptions(argc, argv).sizes;
    if (!StartToolkit(1, argv)) return 1;
    {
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
        printf("font system start %.3f s\n", startTimer.Seconds());
        printf("Texts of two to five lines wrapped at %u pixels (cold: no word known yet), again, measured "
               "again in another font, laid out as single lines; then as many new single-line labels in a "
               "new layout each. Seconds.\n",
               kWrapWidth);
        printf("%9s | %7s %7s %7s %7s | %7s | %8s %8s | %7s %7s\n", "texts", "cold", "again", "remeas",
               "single", "labels", "lines", "words", "B/text", "beyond");
        for (int count : sizes) {
            const LayoutFigures f = LayOut(count, font, otherFont);
            printf("%9d | %7.3f %7.3f %7.3f %7.3f | %7.3f | %8zu %8zu | %7.0f %7.0f\n", count, f.cold,
                   f.again, f.remeasure, f.single, f.labels, f.lines, f.words, f.heapPerText,
                   f.heapPerText - f.charsPerText);
            printf("%9s   width sums %lld (wrapped, other font), %lld (single lines), %lld (labels)\n", "",
                   f.widthSum, f.singleWidthSum, f.labelWidthSum);
            fflush(stdout);
        }
        printf("Goals at 100,000 texts: single-line texts laid out under 1 s; every figure linear in the "
               "texts.\n");
        printf("peak memory %.1f MiB\n", PeakMemoryMiB());
    }
    StopToolkit();
    return 0;
}
