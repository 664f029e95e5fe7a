#include "model/text_measurer.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <type_traits>

#include <wx/gdicmn.h>
#include <wx/module.h>

static_assert(std::is_same<wxStringCharType, wchar_t>::value, "text views assume wide-character strings");

namespace {

// Longer words are measured every time.
constexpr size_t kMaxRememberedLength = 256;
constexpr size_t kChunkChars = 1 << 15;

constexpr size_t kFirstTableSize = 256;

// The Latin blocks (up to Latin Extended-B): characters past them are measured in whole texts.
constexpr size_t kSummableChars = 0x250;
// A single line holding more words not yet measured is measured whole.
constexpr size_t kMaxNewWords = 2;

// Longer texts go to the context in pieces of about this many characters, and their widths are
// summed: the toolkit shapes a text whole, in time and memory that grow faster than its length.
constexpr size_t kPieceChars = 1024;
// Longer texts are measured in pieces cut anywhere, which summing the words would not match.
static_assert(TTextMeasurer::kSummedTextChars == kPieceChars, "summed texts are measured whole");

// Marks that join the character before them; a piece never begins with one.
bool JoinsPrevious(wchar_t c)
{
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D ||
           (c >= 0xFE00 && c <= 0xFE0F);
}

// FNV-1a over the characters, with a final mix so that the low bits used for the slot vary well.
uint64_t HashWord(std::wstring_view word)
{
    uint64_t hash = 14695981039346656037ULL;
    for (wchar_t c : word)
        hash = (hash ^ static_cast<uint32_t>(c)) * 1099511628211ULL;
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    return hash;
}

TTextMeasurer* sharedMeasurer = nullptr;
bool sharedReleased = false;

// Drops the shared context while the toolkit that made it is still running.
class TTextMeasurerModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    void OnExit() override { TTextMeasurer::ReleaseShared(); }

private:
    wxDECLARE_DYNAMIC_CLASS(TTextMeasurerModule);
};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(TTextMeasurerModule, wxModule);

TTextMeasurer::TTextMeasurer(wxGraphicsContext* context, size_t maxWords, size_t maxFonts)
    : m_context(context), m_maxWords(std::max<size_t>(maxWords, 1)), m_maxFonts(std::max<size_t>(maxFonts, 1))
{
}

TTextMeasurer::~TTextMeasurer()
{
    ReleaseContext();
}

TTextMeasurer& TTextMeasurer::GetShared()
{
    // Never deleted: layouts keep a pointer to it for their whole life, also past shut-down.
    if (!sharedMeasurer) {
        wxGraphicsContext* context = nullptr;
        if (!sharedReleased) {
            if (wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetDefaultRenderer())
                context = renderer->CreateMeasuringContext();
        }
        sharedMeasurer = new TTextMeasurer(context);
    }
    return *sharedMeasurer;
}

void TTextMeasurer::ReleaseShared()
{
    sharedReleased = true;
    if (sharedMeasurer) sharedMeasurer->ReleaseContext();
}

void TTextMeasurer::ReleaseContext()
{
    m_current = nullptr;
    m_fonts.clear();
    ForgetWords();
    delete m_context;
    m_context = nullptr;
}

bool TTextMeasurer::SetFont(const wxFont& requested)
{
    if (!m_context) return false;
    const wxFont& font = requested.IsOk() ? requested : *wxNORMAL_FONT;
    if (m_current && m_current->font.IsSameAs(font)) return true;

    // Widths depend on what the font description holds, so equal descriptions share their widths.
    std::wstring key = font.GetNativeFontInfoDesc().ToStdWstring();
    auto found = m_fonts.find(key);
    if (found == m_fonts.end()) {
        if (m_fonts.size() >= m_maxFonts) {
            m_current = nullptr;
            m_fonts.clear();
            ForgetWords();
        }
        auto entry = std::make_unique<FontEntry>();
        entry->font = font;
        entry->graphicsFont = m_context->CreateFont(font, *wxBLACK);
        m_context->SetFont(entry->graphicsFont);
        double width = 0, height = 0;
        Measure(wxS("H"), width, entry->lineHeight);
        Measure(wxS(" "), entry->spaceWidth, height);
        found = m_fonts.emplace(std::move(key), std::move(entry)).first;
    } else {
        found->second->font = font; // the next call with this very font skips the look-up
        m_context->SetFont(found->second->graphicsFont);
    }
    m_current = found->second.get();
    return true;
}

double TTextMeasurer::GetWordWidth(std::wstring_view word)
{
    if (!m_context || !m_current) return 0;
    const uint64_t hash = HashWord(word);
    if (const WordSlot* found = m_current->wordWidths.Find(word, hash)) return found->width;

    const double width = MeasureWidth(word);
    if (word.size() <= kMaxRememberedLength) {
        if (m_rememberedWords >= m_maxWords) ForgetWords();
        m_current->wordWidths.Insert(KeepChars(word), hash, width);
        ++m_rememberedWords;
    }
    return width;
}

double TTextMeasurer::GetTextWidth(const wxString& text)
{
    if (!m_context || !m_current) return 0;
    const std::wstring_view whole(text.wx_str(), text.length());
    const double summed = SummedWidth(whole);
    return summed >= 0 ? summed : MeasureWidth(whole);
}

bool TTextMeasurer::AddsUp(wchar_t c)
{
    if (c == L'\n') return true; // a line feed ends the paragraph: nothing is laid out beside it
    const size_t code = static_cast<size_t>(c);
    const bool latin = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && code < kSummableChars);
    if (!latin) return false;
    std::vector<int8_t>& known = m_current->addsUp;
    if (known.empty()) known.assign(kSummableChars, -1);
    if (known[code] < 0) {
        const double blank = MeasureWidth(L" ");
        bool adds = false;
        if (c == L' ') {
            adds = MeasureWidth(L"  ") == 2 * blank && MeasureWidth(L"   ") == 3 * blank;
        } else {
            const wchar_t one[] = {c, 0};
            const wchar_t withBlank[] = {c, L' ', 0};
            const wchar_t blankFirst[] = {L' ', c, 0};
            const wchar_t apart[] = {c, L' ', c, 0};
            const wchar_t twoBlanks[] = {c, L' ', L' ', c, 0};
            const double alone = MeasureWidth(one), before = MeasureWidth(withBlank);
            adds = MeasureWidth(blankFirst) == blank + alone && MeasureWidth(apart) == before + alone &&
                   MeasureWidth(twoBlanks) == before + blank + alone;
        }
        known[code] = adds ? 1 : 0;
    }
    return known[code] == 1;
}

double TTextMeasurer::SummedWidth(std::wstring_view text)
{
    if (text.size() > kSummedTextChars) return -1;
    for (wchar_t c : text)
        if (!AddsUp(c)) return -1;
    // The words as a layout cuts them: each ends at the blank or line feed after it.
    const auto forEachWord = [text](auto&& take) {
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const wchar_t c = text[i];
            if (c != L' ' && c != L'\n' && i + 1 < text.size()) continue;
            take(text.substr(start, i + 1 - start), c == L'\n');
            start = i + 1;
        }
    };
    // Measuring words costs a call each: a text of more new words than kMaxNewWords is asked
    // whole, so that no text costs more calls than one or two.
    size_t newWords = 0;
    forEachWord([&](std::wstring_view word, bool) {
        if (word.size() > kMaxRememberedLength || !m_current->wordWidths.Find(word, HashWord(word)))
            ++newWords;
    });
    if (newWords > kMaxNewWords) return -1;
    double widest = 0, paragraph = 0;
    forEachWord([&](std::wstring_view word, bool endsParagraph) {
        paragraph += GetWordWidth(word);
        if (endsParagraph) {
            widest = std::max(widest, paragraph);
            paragraph = 0;
        }
    });
    return std::max(widest, paragraph);
}

double TTextMeasurer::GetCharacterSumWidth(std::wstring_view text)
{
    if (!m_context || !m_current) return 0;
    constexpr size_t kDirectChars = 0x3000;
    std::vector<double>& direct = m_current->directCharWidths;
    if (direct.empty()) direct.assign(kDirectChars, -1.0);
    double total = 0, width = 0, height = 0;
    for (wchar_t c : text) {
        const size_t code = static_cast<size_t>(c);
        double* known = nullptr;
        if (code < kDirectChars) {
            known = &direct[code];
        } else {
            auto found = m_current->otherCharWidths.find(c);
            if (found == m_current->otherCharWidths.end())
                found = m_current->otherCharWidths.emplace(c, -1.0).first;
            known = &found->second;
        }
        if (*known < 0) {
            Measure(wxString(1, c), width, height);
            *known = width;
        }
        total += *known;
    }
    return total;
}

double TTextMeasurer::MeasureWidth(std::wstring_view text) const
{
    double total = 0, width = 0, height = 0;
    while (text.size() > kPieceChars) {
        size_t cut = kPieceChars;
        while (cut > kPieceChars / 2 && JoinsPrevious(text[cut]))
            --cut;
        Measure(wxString(text.data(), cut), width, height);
        total += width;
        text.remove_prefix(cut);
    }
    Measure(wxString(text.data(), text.size()), width, height);
    return total + width;
}

double TTextMeasurer::GetLineHeight() const
{
    return m_current ? m_current->lineHeight : 0;
}

double TTextMeasurer::GetSpaceWidth() const
{
    return m_current ? m_current->spaceWidth : 0;
}

void TTextMeasurer::Measure(const wxString& text, double& width, double& height) const
{
    wxDouble w = 0, h = 0;
    m_context->GetTextExtent(text, &w, &h, nullptr, nullptr);
    width = w;
    height = h;
}

std::wstring_view TTextMeasurer::KeepChars(std::wstring_view word)
{
    if (m_chunks.empty() || m_chunkUsed + word.size() > kChunkChars) {
        m_chunks.push_back(std::make_unique<wchar_t[]>(kChunkChars));
        m_chunkUsed = 0;
    }
    wchar_t* kept = m_chunks.back().get() + m_chunkUsed;
    std::copy(word.begin(), word.end(), kept);
    m_chunkUsed += word.size();
    return std::wstring_view(kept, word.size());
}

void TTextMeasurer::ForgetWords()
{
    for (auto& font : m_fonts)
        font.second->wordWidths.Clear();
    m_chunks.clear();
    m_chunkUsed = 0;
    m_rememberedWords = 0;
}

const TTextMeasurer::WordSlot* TTextMeasurer::WordWidths::Find(std::wstring_view word, uint64_t hash) const
{
    if (m_slots.empty()) return nullptr;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const WordSlot& slot = m_slots[i];
        if (!slot.chars) return nullptr;
        if (slot.hash == hash && slot.length == word.size() &&
            std::wmemcmp(slot.chars, word.data(), word.size()) == 0)
            return &slot;
    }
}

void TTextMeasurer::WordWidths::Insert(std::wstring_view keptWord, uint64_t hash, double width)
{
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].chars)
        i = (i + 1) & mask;
    m_slots[i] = WordSlot{hash, keptWord.data(), keptWord.size(), width};
    ++m_count;
}

void TTextMeasurer::WordWidths::Clear()
{
    std::vector<WordSlot>().swap(m_slots);
    m_count = 0;
}

void TTextMeasurer::WordWidths::Grow()
{
    std::vector<WordSlot> old(std::max(kFirstTableSize, m_slots.size() * 2));
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const WordSlot& slot : old) {
        if (!slot.chars) continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].chars)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}
