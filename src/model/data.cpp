/*
 * Gives every drawing object its base behaviour: the record it reads and writes, hit testing
 * against the rotated and widened rectangle, plain rectangle drawing, taking over an interactive
 * edit, and colour, layer and flag access. Read also takes older record versions: up to version 2
 * the colours are RGB numbers in the head, and from version 3 the pen and brush have records of
 * their own. The rectangle's record comes last in every version. New objects start from the shared
 * default pen and brush; without drawing resources, one fallback pair is made for all of them.
 */
#include "model/data.h"

#include <wx/defs.h>

#include <wx/dcgraph.h>

#include "base/command_ids.h"
#include "model/drawing_resources.h"
#include "model/draw_scope.h"
#include "model/draw_work.h"
#include "model/geometry.h"
#include "model/page.h"
#include "model/record.h"
#include "model/stream.h"

namespace {

// Colours of the oldest records: red in the low byte, then green and blue, always opaque.
wxColour ColourFromRgb(uint32_t rgb)
{
    // 0x0000FF gives red 255, green 0, blue 0, always with full alpha.
    return wxColour(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF, wxALPHA_OPAQUE);
}

// Layer number that the oldest records used for "no particular layer".
constexpr uint16_t kOldDefaultLayer = 3;

// Without the program's drawing resources (tools, tests) objects still share one pen and brush.
const TPen& SharedDefaultPen()
{
    // DefaultPen is null when no drawing resources exist. The fallback is made once and never
    // deleted.
    if (DefaultPen) return *DefaultPen;
    static const TPen* const fallback = new TPen();
    return *fallback;
}

const TBrush& SharedDefaultBrush()
{
    if (DefaultBrush) return *DefaultBrush;
    static const TBrush* const fallback = new TBrush();
    return *fallback;
}

} // namespace

// The defaults are shared, not built and then replaced: a document makes one of these per object.
TData::TData() : TRect(0, 0, 10, 10), pen(SharedDefaultPen()), brush(SharedDefaultBrush())
{
    // Derived constructors, such as the group's, overwrite this with their own kind.
    m_kind = KIND_DATA;
}

TData::~TData() = default;

DStreamIn& TData::Read(DStreamIn& in)
{
    int32_t version = 0;
    // A record of another kind leaves the object as constructed.
    if (!ReadRecordHead(in, KIND_DATA, version)) return in;
    uint16_t readFlags = 0;
    in.ReadUShort(readFlags);
    // "Not saved" only means something while the program runs: from a file it would hide the
    // object from the next save. The flags the object's class sets stay whatever the file says.
    constexpr uint16_t kClassFlags = DATA_GROUP | DATA_FIELD_TEXT | DATA_POLYGON;
    // For example, file flags 34 (DATA_NO_DELETE with DATA_NOT_SAVED) on an object whose class set
    // DATA_GROUP (16) give 2 | 16 = 18.
    flags = static_cast<uint16_t>((readFlags & ~DATA_NOT_SAVED) | (flags & kClassFlags));

    int32_t marker = 0;
    if (version < 1) {
        // Version 0 records put more text before a marker number. The marker decides below whether
        // the layer fields are present.
        in.Skip(kRecordSkipBytes, '\n');
        in.ReadInt(marker);
    }
    if (version <= 2) {
        // These RGB numbers are always read as opaque colours.
        uint32_t penRgb = 0;
        uint32_t brushRgb = 0;
        in.ReadULong(penRgb).ReadULong(brushRgb);
        pen.SetColour(ColourFromRgb(penRgb));
        brush.SetColour(ColourFromRgb(brushRgb));
    }
    // Version 0 holds the layer only when its marker is positive; later versions always hold it.
    // The number after the layer is read only to pass over it.
    if (version > 0 || marker > 0) {
        int32_t spare = 0;
        in.ReadUShort(layer).ReadInt(spare);
    }
    // Versions 0 and 1 wrote 3 for no particular layer, so 3 becomes LAYER_DEFAULT.
    if (version <= 1 && layer == kOldDefaultLayer) layer = LAYER_DEFAULT;
    EndRecordHead(in, version, kVersion);
    // From version 3 on, the pen and brush records follow the head and come before the rectangle.
    if (version > 2) {
        pen.Read(in);
        brush.Read(in);
    }
    TRect::Read(in);
    return in;
}

DStreamOut& TData::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA, kVersion);
    // The trailing 0 fills the spare number that Read passes over after the layer.
    out.PutChar(' ').WriteUInt(flags).PutChar(' ').WriteUInt(layer).PutChar(' ').WriteInt(0).PutChar('\n');
    WritePart(out, pen);
    WritePart(out, brush);
    out.PutChar('\t');
    return TRect::Write(out);
}

bool TData::IsKindOf(int kind) const
{
    // True for KIND_DATA and for the object's own kind. A question about KIND_STREAMABLE goes to
    // the base.
    if (kind == KIND_DATA || (kind != KIND_STREAMABLE && kind == m_kind)) return true;
    return TStreamable::IsKindOf(kind);
}

bool TData::HitTest(int x, int y) const
{
    wxPoint p(x, y);
    // The point is turned back about the pivot so that it can be tested against the unturned
    // rectangle.
    if (angle != 0) {
        const wxPoint pivot = GetPivot();
        RotatePoint(&p, pivot.x, pivot.y, -angle);
    }
    TRect widened(*this);
    // Widened by the pen width, so that a click on the line drawn at the edge still counts as a
    // hit.
    widened.Inflate(GetLineWidth());
    return widened.TRect::HitTest(p.x, p.y);
}

int TData::GetLineWidth() const
{
    return pen.GetWidth();
}

void TData::SetOwner(TClient* view)
{
    owner = view;
}

bool TData::Draw(wxGCDC* dc, int mode, int /*code*/, TPage* /*page*/)
{
    if (!dc) return false;
    // The scope chooses the object's own pen and brush, or the ghost ones, by mode.
    TDrawScope scope(*dc, mode, pen, brush);
    dc->DrawRectangle(x1, y1, GetWidth(), GetHeight());
    return true;
}

int TData::HandleMessage(int /*code*/, int /*a*/, int /*b*/, void* /*data*/)
{
    return 0;
}

void TData::SetLayer(uint16_t newLayer)
{
    layer = newLayer;
}

uint16_t TData::GetLayer() const
{
    return layer;
}

uint64_t TData::GetDrawWork() const
{
    return kDrawWorkPerObject;
}

uint64_t TData::GetCommandMask() const
{
    // Classes with more properties answer their own mask.
    return CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_SIZE) | CommandBit(COMMAND_BIT_COLOR) |
           CommandBit(COMMAND_BIT_LINE_PROPERTIES) | CommandBit(COMMAND_BIT_BACKGROUND_COLOR) |
           CommandBit(COMMAND_BIT_CENTER) | CommandBit(COMMAND_BIT_LAYER);
}

int TData::ApplyCommand(int command, TData* edited)
{
    // Without an edited clone nothing changes, yet the answer is still 1.
    if (!edited) return 1;
    switch (command) {
    case ID_POSITION:
        // Moves by how far the clone's first corner moved: a clone at (30, 40) with the object at
        // (10, 10) moves the object by (20, 30).
        MoveBy(edited->x1 - x1, edited->y1 - y1);
        break;
    case ID_SIZE:
        SetBounds(*edited, PLACE_COPY);
        break;
    case ID_ANGLE:
    case ID_ANGLE_START:
    case ID_ANGLE_END:
        // The command id selects which angle is read from the clone and which is set here, so
        // start and end angles stay apart.
        SetAngle(edited->GetAngle(command), command);
        break;
    default:
        break;
    }
    return 1;
}

void TData::SetColour(int which, const wxColour& colour)
{
    // The background colour also sets the fill style. All four channels 0 means no fill; anything
    // else, even opaque black, gives a solid fill.
    if (which == DATA_COLOUR_BACKGROUND) {
        const bool noColour =
            colour.Red() == 0 && colour.Green() == 0 && colour.Blue() == 0 && colour.Alpha() == 0;
        brush.SetColour(colour);
        brush.SetStyle(noColour ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID);
    } else {
        pen.SetColour(colour);
    }
}

wxColour TData::GetColour(int which) const
{
    return which == DATA_COLOUR_BACKGROUND ? brush.GetColour() : pen.GetColour();
}

double TData::GetArea() const
{
    // Multiplied as doubles, so large rectangles do not overflow int.
    return static_cast<double>(GetWidth()) * GetHeight();
}

double TData::GetPerimeter() const
{
    return 2.0 * (static_cast<double>(GetWidth()) + GetHeight());
}

int TData::ShowInformation(TClient* /*view*/)
{
    return 0;
}

// Copies the rectangle, corner, angle, pen, brush, layer and flags, but not the owner. A null
// target gives a new TData.
TData* TData::Clone(TData* target, int /*flag*/) const
{
    if (!target) target = new TData;
    target->SetRect(*this);
    target->corner = corner;
    target->angle = angle;
    target->pen.Assign(pen);
    target->brush.Assign(brush);
    target->layer = layer;
    target->flags = flags;
    return target;
}

void TData::TurnAbout(int turn, const wxPoint& centre)
{
    // Whole turns, such as 720 or -360, change nothing.
    if (turn % 360 == 0) return;
    const wxPoint pivot = GetPivot();
    wxPoint turned = pivot;
    RotatePoint(&turned, centre.x, centre.y, turn);
    // The pivot is carried round the centre and the object moved after it; then the angle grows by
    // turn.
    MoveBy(turned.x - pivot.x, turned.y - pivot.y);
    SetAngle(GetAngle(ID_ANGLE) + turn, ID_ANGLE);
}

void TData::SetFlag(uint16_t mask, bool set)
{
    if (set)
        flags = static_cast<uint16_t>(flags | mask);
    else
        flags = static_cast<uint16_t>(flags & ~mask);
}

bool TData::IsInDrawArea(const TPage* page) const
{
    // Without a page, nothing is culled.
    if (!page) return true;
    TRect bounds;
    GetBounds(&bounds, BOUNDS_ROTATED_WIDE);
    return page->IsInDrawArea(bounds);
}

void TData::DrawReferenceCross(wxGCDC* dc, int x, int y, int half) const
{
    if (!dc || TestFlag(DATA_NO_CROSS)) return;
    // The device's own pen is put back afterwards.
    const wxPen oldPen = dc->GetPen();
    // Black when no shared cross pen exists.
    dc->SetPen(CrossPen ? CrossPen->ToolkitPen() : *wxBLACK_PEN);
    dc->DrawLine(x - half, y, x + half, y);
    dc->DrawLine(x, y - half, x, y + half);
    dc->SetPen(oldPen);
}
