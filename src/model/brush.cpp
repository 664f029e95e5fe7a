#include "model/brush.h"

#include "model/colour.h"
#include "model/read_sharing.h"
#include "model/record_line.h"
#include "model/record.h"
#include "model/stream.h"

namespace {

// Stipples need a bitmap that no record carries.
bool IsDrawableBrushStyle(uint32_t style)
{
    return style == wxBRUSHSTYLE_SOLID || style == wxBRUSHSTYLE_TRANSPARENT ||
           (style >= wxBRUSHSTYLE_FIRST_HATCH && style <= wxBRUSHSTYLE_LAST_HATCH);
}

} // namespace

TBrush::TBrush(const wxColour& colour, wxBrushStyle style) : wxBrush(colour, style)
{
    m_kind = KIND_BRUSH;
}

TBrush::TBrush(const TBrush& other) : TStreamable(other), wxBrush(other) {}

TBrush& TBrush::operator=(const TBrush& other)
{
    Assign(other);
    return *this;
}

TBrush::~TBrush() = default;

void TBrush::Assign(const TBrush& other)
{
    if (&other == this) return;
    wxBrush::operator=(other);
    m_kind = other.m_kind;
}

DStreamIn& TBrush::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_BRUSH, version)) return in;
    uint32_t style = 0;
    uint32_t colour = 0;
    int32_t unused = 0;
    in.ReadUInt(style).ReadULong(colour).ReadLong(unused);
    uint32_t rgba = 0;
    wxBrushStyle brushStyle = wxBRUSHSTYLE_SOLID;
    if (version >= 1) {
        rgba = colour;
        brushStyle = IsDrawableBrushStyle(style) ? static_cast<wxBrushStyle>(style) : wxBRUSHSTYLE_SOLID;
    } else {
        rgba = (colour & 0xFFFFFFu) | 0xFF000000u;
        brushStyle = style != 0 ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID;
    }
    // Brushes of equal values read in one document share one toolkit brush; the brush may share
    // its data with others, so it is replaced rather than changed.
    TReadSharing* sharing = TReadSharing::Current();
    const uint64_t key = (uint64_t(rgba) << 32) | uint32_t(brushStyle);
    if (const wxBrush* shared = sharing ? sharing->FindBrush(key) : nullptr) {
        wxBrush::operator=(*shared);
    } else {
        const wxBrush brush(ColourFromStored(rgba), brushStyle);
        wxBrush::operator=(brush);
        if (sharing) sharing->KeepBrush(key, brush);
    }
    EndRecordHead(in, version, kVersion);
    return in;
}

DStreamOut& TBrush::Write(DStreamOut& out) const
{
    static auto* const written = new TRecordLineCache<wxBrush>;
    const std::string* line = written->Find(*this);
    if (!line) {
        TRecordLine built;
        built.Head(KIND_BRUSH, kVersion);
        built.Char(' ').Number(IsOk() ? GetStyle() : wxBRUSHSTYLE_TRANSPARENT);
        built.Char(' ').Number(IsOk() ? StoredColour(GetColour()) : 0);
        built.Char(' ').Number(0);
        line = &written->Keep(*this, built.Char('\n').Take());
    }
    out.Write(line->data(), line->size());
    return out;
}
