/*
 * Keeps a fill as a stored colour number and a style number, and makes a toolkit brush from them
 * only when one is asked for. Read accepts version 0 records, which hold an RGB colour and a
 * transparency switch, as well as later ones, which hold the full colour with alpha and the style
 * itself. Write builds a record line once, keeps it in a cache shared by every brush, and writes
 * the kept line when Find returns one for this brush's values.
 */
#include "model/brush.h"

#include "model/colour.h"
#include "model/record_line.h"
#include "model/record.h"
#include "model/stream.h"

namespace {

// Stipples need a bitmap that no record carries.
bool IsDrawableBrushStyle(uint32_t style)
{
    // Solid, transparent and the hatch range are the only styles accepted; Read turns any other
    // stored style number into solid.
    return style == wxBRUSHSTYLE_SOLID || style == wxBRUSHSTYLE_TRANSPARENT ||
           (style >= wxBRUSHSTYLE_FIRST_HATCH && style <= wxBRUSHSTYLE_LAST_HATCH);
}

} // namespace

TBrush::TBrush(const wxColour& colour, wxBrushStyle style)
    : m_rgba(StoredColour(colour)), m_style(static_cast<uint32_t>(style))
{
    // Read checks record heads against this kind, and Assign copies it.
    m_kind = KIND_BRUSH;
}

TBrush::TBrush(const TBrush& other) = default;

TBrush& TBrush::operator=(const TBrush& other)
{
    // Assign copies the kind as well as the values, and does nothing when a brush is assigned to
    // itself.
    Assign(other);
    return *this;
}

TBrush::~TBrush() = default;

void TBrush::Assign(const TBrush& other)
{
    if (&other == this) return;
    m_kind = other.m_kind;
    m_rgba = other.m_rgba;
    m_style = other.m_style;
}

wxColour TBrush::GetColour() const
{
    return ColourFromStored(m_rgba);
}

void TBrush::SetColour(const wxColour& colour)
{
    m_rgba = StoredColour(colour);
}

wxBrush TBrush::ToolkitBrush() const
{
    return wxBrush(GetColour(), GetStyle());
}

DStreamIn& TBrush::Read(DStreamIn& in)
{
    int32_t version = 0;
    // A head that does not match leaves the brush's values as they were.
    if (!ReadRecordHead(in, KIND_BRUSH, version)) return in;
    uint32_t style = 0;
    uint32_t colour = 0;
    int32_t unused = 0;
    // The third number is read only to pass over it; Write always puts 0 there.
    in.ReadUInt(style).ReadULong(colour).ReadLong(unused);
    uint32_t rgba = 0;
    wxBrushStyle brushStyle = wxBRUSHSTYLE_SOLID;
    if (version >= 1) {
        rgba = colour;
        brushStyle = IsDrawableBrushStyle(style) ? static_cast<wxBrushStyle>(style) : wxBRUSHSTYLE_SOLID;
    } else {
        // In version 0 only the low three bytes are colour, and they are made opaque: 0x12345678
        // becomes 0xFF345678. Any non-zero style means no fill.
        rgba = (colour & 0xFFFFFFu) | 0xFF000000u;
        brushStyle = style != 0 ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID;
    }
    m_rgba = rgba;
    m_style = static_cast<uint32_t>(brushStyle);
    EndRecordHead(in, version, kVersion);
    return in;
}

DStreamOut& TBrush::Write(DStreamOut& out) const
{
    // Made once for all brushes and never deleted.
    static auto* const written = new TRecordLineCache<TBrush>;
    const std::string* line = written->Find(*this);
    if (!line) {
        TRecordLine built;
        built.Head(KIND_BRUSH, kVersion);
        built.Char(' ').Number(m_style);
        built.Char(' ').Number(m_rgba);
        built.Char(' ').Number(0);
        line = &written->Keep(*this, built.Char('\n').Take());
    }
    out.Write(line->data(), line->size());
    return out;
}
