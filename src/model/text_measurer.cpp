#include "model/text_measurer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include <wx/gdicmn.h>
#include <wx/module.h>

static_assert(std::is_same<wxStringCharType, wchar_t>::value, "text views assume wide-character strings");

namespace {

// Bounds of what is remembered: past them the remembered widths are dropped and measured afresh,
// which gives the same widths again.
constexpr size_t kMaxRememberedWords = 1 << 17;
constexpr size_t kMaxRememberedLength = 256;
constexpr size_t kMaxFonts = 256;
constexpr size_t kChunkChars = 1 << 15;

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

TTextMeasurer::TTextMeasurer(wxGraphicsContext* context) : m_context(context) {}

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
        if (m_fonts.size() >= kMaxFonts) {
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
    auto found = m_current->wordWidths.find(word);
    if (found != m_current->wordWidths.end()) return found->second;

    double width = 0, height = 0;
    Measure(wxString(word.data(), word.size()), width, height);
    if (word.size() <= kMaxRememberedLength) {
        if (m_rememberedWords >= kMaxRememberedWords) ForgetWords();
        m_current->wordWidths.emplace(KeepChars(word), width);
        ++m_rememberedWords;
    }
    return width;
}

double TTextMeasurer::GetTextWidth(const wxString& text)
{
    if (!m_context || !m_current) return 0;
    double width = 0, height = 0;
    Measure(text, width, height);
    return width;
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
        font.second->wordWidths.clear();
    m_chunks.clear();
    m_chunkUsed = 0;
    m_rememberedWords = 0;
}
