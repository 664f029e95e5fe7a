#include "model/pen.h"

#include "model/colour.h"
#include "model/read_sharing.h"
#include "model/record_line.h"
#include "model/record.h"
#include "model/stream.h"

namespace {

// Styles a pen can draw without further data; dashes of the user's own and stipples need
// a dash list or a bitmap that no record carries.
bool IsDrawablePenStyle(uint32_t style)
{
    return (style >= wxPENSTYLE_SOLID && style <= wxPENSTYLE_DOT_DASH) || style == wxPENSTYLE_TRANSPARENT ||
           (style >= wxPENSTYLE_FIRST_HATCH && style <= wxPENSTYLE_LAST_HATCH);
}

// Line styles of records written before the toolkit's own numbers were stored.
wxPenStyle PenStyleFromOldCode(uint32_t code)
{
    switch (code) {
    case 1:
        return wxPENSTYLE_SHORT_DASH;
    case 2:
        return wxPENSTYLE_DOT;
    case 3:
    case 4:
        return wxPENSTYLE_DOT_DASH;
    case 5:
        return wxPENSTYLE_TRANSPARENT;
    default:
        return wxPENSTYLE_SOLID;
    }
}

} // namespace

TPen::TPen() : wxPen(wxColour(0, 0, 0, wxALPHA_OPAQUE), 1, wxPENSTYLE_SOLID)
{
    m_kind = KIND_PEN;
}

TPen::TPen(const wxColour& colour, int width, wxPenStyle style) : wxPen(colour, width, style)
{
    m_kind = KIND_PEN;
}

TPen::TPen(const TPen& other) : TStreamable(other), wxPen(other) {}

TPen& TPen::operator=(const TPen& other)
{
    Assign(other);
    return *this;
}

TPen::~TPen() = default;

void TPen::Assign(const TPen& other)
{
    if (&other == this) return;
    wxPen::operator=(other);
    m_kind = other.m_kind;
}

DStreamIn& TPen::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_PEN, version)) return in;
    uint32_t style = 0;
    int32_t width = 0;
    int32_t unusedWidth = 0;
    uint32_t colour = 0;
    in.ReadULong(style).ReadInt(width).ReadInt(unusedWidth).ReadULong(colour);
    if (version >= 1) {
        uint32_t unusedUnsigned = 0;
        int32_t unusedSigned = 0;
        in.ReadULong(unusedUnsigned).ReadLong(unusedSigned);
    }
    uint32_t rgba = 0;
    wxPenStyle penStyle = wxPENSTYLE_SOLID;
    if (version >= 2) {
        rgba = colour;
        penStyle = IsDrawablePenStyle(style) ? static_cast<wxPenStyle>(style) : wxPENSTYLE_SOLID;
    } else {
        rgba = (colour & 0xFFFFFFu) | 0xFF000000u;
        penStyle = PenStyleFromOldCode(style);
    }
    int32_t cap = wxCAP_ROUND;
    int32_t join = wxJOIN_ROUND;
    if (version >= 3) in.ReadInt(cap).ReadInt(join);
    if (cap < wxCAP_ROUND || cap > wxCAP_BUTT) cap = wxCAP_ROUND;
    if (join < wxJOIN_BEVEL || join > wxJOIN_ROUND) join = wxJOIN_ROUND;
    // A negative width would put the cairo context into its error state.
    if (width < 0) width = 1;

    // Pens of equal values read in one document share one toolkit pen.
    TReadSharing* sharing = TReadSharing::Current();
    const bool small = width < (1 << 20);
    const uint64_t key = (uint64_t(rgba) << 32) | (uint64_t(width & 0xFFFFF) << 12) |
                         (uint64_t(penStyle & 0x3FF) << 2) | (uint64_t(cap - wxCAP_ROUND) & 3);
    const uint64_t fullKey = key ^ (uint64_t(join - wxJOIN_BEVEL) << 62);
    if (const wxPen* shared = sharing && small && penStyle < 0x400 ? sharing->FindPen(fullKey) : nullptr) {
        wxPen::operator=(*shared);
    } else {
        // The pen may share its data with others; build the new value on its own data.
        wxPen pen(ColourFromStored(rgba), width, penStyle);
        pen.SetCap(static_cast<wxPenCap>(cap));
        pen.SetJoin(static_cast<wxPenJoin>(join));
        wxPen::operator=(pen);
        if (sharing && small && penStyle < 0x400) sharing->KeepPen(fullKey, pen);
    }
    EndRecordHead(in, version, kVersion);
    return in;
}

DStreamOut& TPen::Write(DStreamOut& out) const
{
    static auto* const written = new TRecordLineCache<wxPen>;
    const std::string* line = written->Find(*this);
    if (!line) {
        const int32_t width = IsOk() ? GetWidth() : 1;
        TRecordLine built;
        built.Head(KIND_PEN, kVersion);
        built.Char(' ').Number(IsOk() ? GetStyle() : wxPENSTYLE_SOLID);
        built.Char(' ').Number(width).Char(' ').Number(width);
        built.Char(' ').Number(IsOk() ? StoredColour(GetColour()) : 0);
        built.Char(' ').Number(0).Char(' ').Number(0);
        built.Char(' ').Number(IsOk() ? GetCap() : wxCAP_ROUND);
        built.Char(' ').Number(IsOk() ? GetJoin() : wxJOIN_ROUND);
        line = &written->Keep(*this, built.Char('\n').Take());
    }
    out.Write(line->data(), line->size());
    return out;
}
