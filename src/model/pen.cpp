/*
 * Implements TPen, an object's line values kept as plain numbers. Every constructor marks the
 * object KIND_PEN. Read parses a "TPen" record of any version, turns older colour and style codes
 * into the current ones, and brings the cap, join and width into range. Write builds each distinct
 * record line once through a cache and writes the kept copy after that. ToolkitPen makes the wxPen
 * only when something is drawn.
 */
#include "model/pen.h"

#include <algorithm>

#include "model/colour.h"
#include "model/page.h"
#include "model/record_line.h"
#include "model/record.h"
#include "model/stream.h"

namespace {

// Styles a pen can draw without further data; dashes of the user's own and stipples need
// a dash list or a bitmap that no record carries.
bool IsDrawablePenStyle(uint32_t style)
{
    // Read turns any style outside these ranges into solid. The check relies on the toolkit's
    // style numbers running in a row from solid to dot-dash and from the first hatch to the last.
    return (style >= wxPENSTYLE_SOLID && style <= wxPENSTYLE_DOT_DASH) || style == wxPENSTYLE_TRANSPARENT ||
           (style >= wxPENSTYLE_FIRST_HATCH && style <= wxPENSTYLE_LAST_HATCH);
}

// Line styles of records written before the toolkit's own numbers were stored.
wxPenStyle PenStyleFromOldCode(uint32_t code)
{
    // Old codes 3 and 4 both give dot-dash; 0 and any unknown code give solid.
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

TPen::TPen()
{
    m_kind = KIND_PEN;
}

TPen::TPen(const wxColour& colour, int width, wxPenStyle style)
    : m_rgba(StoredColour(colour)), m_width(width), m_style(static_cast<uint16_t>(style))
{
    m_kind = KIND_PEN;
}

TPen::TPen(const TPen& other) = default;

// Goes through Assign, so assignment also copies the kind, just as the defaulted copy constructor
// does.
TPen& TPen::operator=(const TPen& other)
{
    Assign(other);
    return *this;
}

TPen::~TPen() = default;

void TPen::Assign(const TPen& other)
{
    if (&other == this) return;
    m_kind = other.m_kind;
    m_rgba = other.m_rgba;
    m_width = other.m_width;
    m_style = other.m_style;
    m_cap = other.m_cap;
    m_join = other.m_join;
}

wxColour TPen::GetColour() const
{
    return ColourFromStored(m_rgba);
}

void TPen::SetColour(const wxColour& colour)
{
    m_rgba = StoredColour(colour);
}

wxPen TPen::ToolkitPen() const
{
    wxPen pen(GetColour(), m_width, GetStyle());
    pen.SetCap(GetCap());
    pen.SetJoin(GetJoin());
    return pen;
}

bool TPen::operator==(const TPen& other) const
{
    return m_rgba == other.m_rgba && m_width == other.m_width && m_style == other.m_style &&
           m_cap == other.m_cap && m_join == other.m_join;
}

DStreamIn& TPen::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_PEN, version)) return in;
    uint32_t style = 0;
    int32_t width = 0;
    int32_t unusedWidth = 0;
    uint32_t colour = 0;
    // Fields in order: style, width, a second width that is dropped, colour. Write stores the
    // width in both places.
    in.ReadULong(style).ReadInt(width).ReadInt(unusedWidth).ReadULong(colour);
    // Version 1 and later records carry two more numbers, which are read only to move past them.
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
        // Records before version 2 had no alpha. The low 24 bits are kept and the colour is made
        // opaque: 0x0000FF becomes 0xFF0000FF.
        rgba = (colour & 0xFFFFFFu) | 0xFF000000u;
        penStyle = PenStyleFromOldCode(style);
    }
    int32_t cap = wxCAP_ROUND;
    int32_t join = wxJOIN_ROUND;
    if (version >= 3) in.ReadInt(cap).ReadInt(join);
    // Cap and join from a file outside the toolkit's ranges fall back to round. Records before
    // version 3 get round for both.
    if (cap < wxCAP_ROUND || cap > wxCAP_BUTT) cap = wxCAP_ROUND;
    if (join < wxJOIN_BEVEL || join > wxJOIN_ROUND) join = wxJOIN_ROUND;
    // A negative width would put the cairo context into its error state; no drawing needs a stroke
    // wider than the largest page.
    if (width < 0) width = 1;
    // A width of 250000 is cut to kPageMaxSide, 100000.
    width = std::min(width, kPageMaxSide);

    m_rgba = rgba;
    m_width = width;
    m_style = static_cast<uint16_t>(penStyle);
    m_cap = static_cast<uint8_t>(cap);
    m_join = static_cast<uint8_t>(join);
    EndRecordHead(in, version, kVersion);
    return in;
}

DStreamOut& TPen::Write(DStreamOut& out) const
{
    // The cache is created on first use and is never destroyed. A pen whose values already have a
    // line reuses it instead of rebuilding the text.
    static auto* const written = new TRecordLineCache<TPen>;
    const std::string* line = written->Find(*this);
    if (!line) {
        TRecordLine built;
        built.Head(KIND_PEN, kVersion);
        built.Char(' ').Number(static_cast<int32_t>(m_style));
        built.Char(' ').Number(m_width).Char(' ').Number(m_width);
        built.Char(' ').Number(m_rgba);
        // Two zeros fill the two fields that Read skips for version 1 and later.
        built.Char(' ').Number(0).Char(' ').Number(0);
        built.Char(' ').Number(static_cast<int32_t>(m_cap));
        built.Char(' ').Number(static_cast<int32_t>(m_join));
        line = &written->Keep(*this, built.Char('\n').Take());
    }
    out.Write(line->data(), line->size());
    return out;
}
