#include "model/brush.h"

#include "model/colour.h"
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
    wxColour brushColour;
    wxBrushStyle brushStyle = wxBRUSHSTYLE_SOLID;
    if (version >= 1) {
        brushColour = ColourFromStored(colour);
        brushStyle = IsDrawableBrushStyle(style) ? static_cast<wxBrushStyle>(style) : wxBRUSHSTYLE_SOLID;
    } else {
        brushColour = OpaqueColourFromStored(colour);
        brushStyle = style != 0 ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID;
    }
    // The brush may share its data with others; replace it rather than change it.
    wxBrush::operator=(wxBrush(brushColour, brushStyle));
    EndRecordHead(in, version, kVersion);
    return in;
}

DStreamOut& TBrush::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_BRUSH, kVersion);
    out.PutChar(' ').WriteLong(IsOk() ? GetStyle() : wxBRUSHSTYLE_TRANSPARENT);
    out.PutChar(' ').WriteULong(IsOk() ? StoredColour(GetColour()) : 0);
    out.PutChar(' ').WriteLong(0).PutChar('\n');
    return out;
}
