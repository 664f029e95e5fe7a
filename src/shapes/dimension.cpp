/*
 * A dimension shape: a line between two end points, an arrow head at each end, and a text showing
 * the line's length. The head points, head size, text and bounds are never edited directly:
 * UpdateDimension derives them all from the two ends, the pen width, the owner and the length
 * formatter. So every change to those inputs (reading, cloning, setting the owner, moving the
 * ends, changing the font or line properties, unit changes) is followed by UpdateDimension. Only
 * MoveBy shifts everything together without rebuilding.
 */
#include "shapes/dimension.h"

#include <algorithm>

#include <wx/dcgraph.h>

#include "base/command_ids.h"
#include "base/dialog_runners.h"
#include "model/data_view.h"
#include "model/drawing_resources.h"
#include "model/draw_scope.h"
#include "model/font.h"
#include "model/geometry.h"
#include "model/pen.h"
#include "model/record.h"
#include "model/stream.h"
#include "shapes/end_cross.h"
#include "shapes/point_math.h"

namespace {

// Half the opening of each head, in degrees.
constexpr double kDimensionHeadHalfAngle = 30.0;

// Shared by every dimension and set by SetDimensionLengthFormatter; while it is null the length is
// written as a plain integer.
TLengthFormatter lengthFormatter = nullptr;

// The pen width within a range where head sizes and offsets cannot overflow.
int BoundedWidth(int width)
{
    // Keeps headSize = 2 * width + 6 within int: at INT32_MAX / 4 it comes to about INT32_MAX / 2.
    return std::clamp(width, -(INT32_MAX / 4), INT32_MAX / 4);
}

} // namespace

void SetDimensionLengthFormatter(TLengthFormatter formatter)
{
    lengthFormatter = formatter;
}

TDataDim::TDataDim()
{
    Initialise();
}

TDataDim::TDataDim(int x1, int y1, int x2, int y2)
{
    Initialise();
    first = wxPoint(x1, y1);
    second = wxPoint(x2, y2);
    UpdateDimension();
}

void TDataDim::Initialise()
{
    m_kind = KIND_DATA_DIM;
    // Each default is taken only when it is set; otherwise the member keeps its own default.
    if (DimensionPen) pen.Assign(*DimensionPen);
    if (DimensionFont) measure.SetFont(*DimensionFont);
    if (DimensionTextColour) measure.SetColour(DATA_COLOUR_LINE, *DimensionTextColour);
    measure.SetLayoutMode(TEXT_LAYOUT_SINGLE_LINE);
    measure.SetSize(1, measure.GetHeight());
}

TDataDim::~TDataDim() = default;

DStreamIn& TDataDim::Read(DStreamIn& in)
{
    int32_t version = 0;
    // A record head that cannot be read leaves the shape as it was, without rebuilding it.
    if (!ReadRecordHead(in, KIND_DATA_DIM, version)) return in;
    // The fields are read in the order Write puts them. headSize is overwritten by UpdateDimension
    // below, and the head points are not stored but rebuilt.
    in.ReadInt(headSize).ReadInt(first.x).ReadInt(first.y).ReadInt(second.x).ReadInt(second.y);
    EndRecordHead(in, version, kVersion);
    measure.Read(in);
    TData::Read(in);
    UpdateDimension();
    return in;
}

DStreamOut& TDataDim::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA_DIM, kVersion);
    out.PutChar(' ').WriteInt(headSize);
    out.PutChar(' ').WriteInt(first.x).PutChar(' ').WriteInt(first.y);
    out.PutChar(' ').WriteInt(second.x).PutChar(' ').WriteInt(second.y).PutChar('\n');
    WritePart(out, measure);
    // The tab separates the text's record from the base record that Read takes after it.
    out.PutChar('\t');
    return TData::Write(out);
}

bool TDataDim::HitTest(int x, int y) const
{
    // Anything the base test rejects is a miss before the text and the segments are looked at.
    if (!TData::HitTest(x, y)) return false;
    if (measure.HitTest(x, y)) return true;
    // A zero or negative pen width still gets a tolerance of one unit.
    const int width = std::max(1, GetLineWidth());
    // The line itself and the four head sides, each running from its tip to a barb.
    const wxPoint segments[5][2] = {
        {first, second}, {first, head1}, {first, head2}, {second, head3}, {second, head4},
    };
    for (const auto& s : segments)
        if (IsPointNearSegment(x, y, s[0].x, s[0].y, s[1].x, s[1].y, width)) return true;
    return false;
}

bool TDataDim::MoveBy(int dx, int dy)
{
    TData::MoveBy(dx, dy);
    // The shape is rigid under a move, so every point and the text shift by the same amount with
    // no rebuild.
    for (wxPoint* p : {&first, &head1, &head2, &second, &head3, &head4})
        ShiftPoint(*p, dx, dy);
    measure.MoveBy(dx, dy);
    return true;
}

// The text is left out: it follows the rebuild.
TRect TDataDim::LineBox() const
{
    TRect box(first.x, first.y, 0, 0);
    for (const wxPoint& p : {head1, head2, second, head3, head4})
        box.Union(TRect(p.x, p.y, 0, 0));
    return box;
}

bool TDataDim::ShowStatus(TClient* view, TData* reference, int command)
{
    if (!view) return false;
    wchar_t text[150] = {};
    // 149 leaves the last of the 150 characters for the terminator.
    if (!FormatStatus(text, 149, view, reference, BOUNDS_ENDPOINTS)) return false;
    wxString status(text);
    // The length is added only while sizing.
    if (command == ID_SIZE) {
        wchar_t length[21] = {};
        FormatViewValue(view, length, 20, GetLength(), VIEW_VALUE_LENGTH, false);
        status << wxS("  L= ") << length;
    }
    SetViewStatusText(view, status, 0);
    return true;
}

void TDataDim::SetOwner(TClient* view)
{
    TData::SetOwner(view);
    // The text depends on the owner through the length formatter, so it is formatted again.
    UpdateDimension();
}

bool TDataDim::Draw(wxGCDC* dc, int mode, int code, TPage* page)
{
    if (!dc) return false;
    if (page && !IsInDrawArea(page)) return false;
    TDrawScope scope(*dc, mode, pen, brush);
    dc->DrawLine(first, second);
    // A ghost shows only the line; the filled heads and the text are drawn in the other modes.
    if (mode != DRAW_GHOST) {
        const wxPoint firstHead[3] = {head2, first, head1};
        const wxPoint secondHead[3] = {head4, second, head3};
        dc->DrawPolygon(3, firstHead);
        dc->DrawPolygon(3, secondHead);
        measure.Draw(dc, mode, code, page);
    }
    DrawEndCross(*this, dc, code, first, second);
    return true;
}

int TDataDim::HandleMessage(int code, int, int, void*)
{
    // Field or unit changes alter the formatted text only when an owner is set; 1 reports the
    // message as handled.
    if ((code == ID_UPDATE_FIELDS || code == ID_UNITS_CHANGED) && owner) {
        UpdateDimension();
        return 1;
    }
    return 0;
}

void TDataDim::SetLayer(uint16_t newLayer)
{
    TData::SetLayer(newLayer);
    // The text stays on the shape's layer.
    measure.SetLayer(newLayer);
}

uint64_t TDataDim::GetCommandMask() const
{
    return CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_SIZE) | CommandBit(COMMAND_BIT_CENTER) |
           CommandBit(COMMAND_BIT_COLOR) | CommandBit(COMMAND_BIT_FONT) | CommandBit(COMMAND_BIT_LAYER) |
           CommandBit(COMMAND_BIT_LINE_PROPERTIES) | CommandBit(COMMAND_BIT_TEXT_COLOR);
}

int TDataDim::DoCommand(TClient* view, int command)
{
    if (command == 0) {
        command = ChooseCommand(view);
        if (command == 0) return 0;
    }
    switch (command) {
    case ID_FONT: {
        TFont font(measure.GetFont());
        // A cancelled dialog, or no view, changes nothing and returns 0.
        if (!view || !font.RunDialog(ViewWindow(view))) return 0;
        // The same font again is no change and no undo step.
        if (static_cast<const wxFont&>(font) == static_cast<const wxFont&>(measure.GetFont())) return 0;
        SetTextFont(font);
        return ID_FONT;
    }
    case ID_TEXT_COLOR: {
        wxColour colour = measure.GetColour(DATA_COLOUR_LINE);
        if (!view || !RunColorDialog(ViewWindow(view), colour, false)) return 0;
        if (colour == measure.GetColour(DATA_COLOUR_LINE)) return 0;
        // This goes through SetColour so that the text colour reaches the text and not the line.
        SetColour(DATA_COLOUR_TEXT, colour);
        return ID_TEXT_COLOR;
    }
    case ID_COPY_TO_DEFAULT_FONT:
        if (DefaultFont) DefaultFont->Assign(measure.GetFont());
        // Only the default font changes, not this shape, so 0 is returned.
        return 0;
    case ID_PASTE_DEFAULT_FONT:
        if (!DefaultFont ||
            static_cast<const wxFont&>(*DefaultFont) == static_cast<const wxFont&>(measure.GetFont()))
            return 0;
        SetTextFont(*DefaultFont);
        return ID_PASTE_DEFAULT_FONT;
    default:
        return TData::DoCommand(view, command);
    }
}

int TDataDim::ApplyCommand(int command, TData* edited)
{
    switch (command) {
    case ID_POSITION:
    case ID_SIZE:
        // If the edited shape is not a dimension, nothing is taken but 1 is still returned.
        if (const auto* dimension = dynamic_cast<const TDataDim*>(edited))
            SetEnds(dimension->first, dimension->second);
        return 1;
    case ID_LINE_PROPERTIES:
    case ID_FONT:
    case ID_PASTE_DEFAULT_FONT:
        // The pen width sets the head size, and the font sets the text size and place, so both
        // need a rebuild.
        UpdateDimension();
        return 1;
    default:
        return TData::ApplyCommand(command, edited);
    }
}

void TDataDim::SetColour(int which, const wxColour& colour)
{
    if (which == DATA_COLOUR_TEXT)
        measure.SetColour(DATA_COLOUR_LINE, colour);
    else
        TData::SetColour(DATA_COLOUR_LINE, colour);
}

double TDataDim::GetArea() const
{
    const double text = static_cast<double>(measure.GetWidth()) * measure.GetHeight();
    // For example, length 100 with pen width 1 (headSize 8) gives 100 + 16 = 116, added to the
    // text's area.
    return text + (static_cast<double>(GetLength()) + 2.0 * headSize) * std::max(1, GetLineWidth());
}

TData* TDataDim::Clone(TData* target, int flag) const
{
    if (!target) target = new TDataDim;
    TData::Clone(target, flag);
    // When the target is not a dimension, only the base part is copied.
    if (auto* dimension = dynamic_cast<TDataDim*>(target)) {
        dimension->first = first;
        dimension->head1 = head1;
        dimension->head2 = head2;
        dimension->second = second;
        dimension->head3 = head3;
        dimension->head4 = head4;
        dimension->headSize = headSize;
        measure.Clone(&dimension->measure, flag);
        dimension->UpdateDimension();
    }
    return target;
}

int TDataDim::GetLength() const
{
    return Distance(first, second);
}

void TDataDim::UpdateDimension(int /*mode*/)
{
    const int length = GetLength();
    const int width = BoundedWidth(GetLineWidth());
    // For example, width 1 gives 8, and width 0 gives 6.
    headSize = 2 * width + 6;
    GetPointAtAngle(first.x, first.y, second.x, second.y, &head1, headSize, kDimensionHeadHalfAngle);
    GetPointAtAngle(first.x, first.y, second.x, second.y, &head2, headSize, -kDimensionHeadHalfAngle);
    // At the second end the direction runs back toward the first end, so the signs are swapped to
    // mirror head1 and head2.
    GetPointAtAngle(second.x, second.y, first.x, first.y, &head3, headSize, -kDimensionHeadHalfAngle);
    GetPointAtAngle(second.x, second.y, first.x, first.y, &head4, headSize, kDimensionHeadHalfAngle);

    wxString text;
    if (!owner || !lengthFormatter)
        text << length;
    else if (!lengthFormatter(owner, length, &text))
        text = measure.GetText();
    // The text is laid out again only when it changed: measuring is the costly part.
    if (measure.CompareText(text) != 0) measure.SetText(text);

    const int lineAngle = GetVectorAngle(first.x, first.y, second.x, second.y);
    measure.SetAngle(lineAngle, ID_ANGLE);
    // int64_t keeps the sums and products below from overflowing int.
    const int64_t textWidth = measure.GetWidth();
    const int64_t textHeight = measure.GetHeight();
    // The text box is centred along the line and lifted above it by 5/4 of the text height plus
    // half the pen. For example, length 100, text 40 by 16 and pen 1 give (first.x + 30, first.y -
    // 20) before the turn about first.
    wxPoint corner(ShiftClamped(first.x, length / 2 - textWidth / 2),
                   ShiftClamped(first.y, -(5 * textHeight) / 4 - width / 2));
    RotatePoint(&corner, first.x, first.y, lineAngle);
    measure.MoveTo(corner.x, corner.y);

    const wxPoint points[6] = {first, head1, head2, second, head3, head4};
    x1 = x2 = first.x;
    y1 = y2 = first.y;
    for (const wxPoint& p : points) {
        x1 = std::min(x1, p.x);
        x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y);
        y2 = std::max(y2, p.y);
    }
    // NonEmptyEdge is applied because a point-sized dimension, such as a new one, gives x1 == x2.
    x2 = NonEmptyEdge(x1, x2);
    y2 = NonEmptyEdge(y1, y2);
    TRect textBounds;
    measure.GetBounds(&textBounds, BOUNDS_ROTATED);
    // The bounds cover the six points and the text as it is turned.
    Union(textBounds);
}

int TDataDim::SetTextFont(const TFont& font)
{
    measure.SetFont(font);
    UpdateDimension();
    return 1;
}

const wxPoint& TDataDim::GetHeadPoint(int index) const
{
    switch (index) {
    case 1:
        return head1;
    case 2:
        return head2;
    case 3:
        return head3;
    // Every index other than 1, 2 and 3 gives head4.
    default:
        return head4;
    }
}

void TDataDim::SetEnds(const wxPoint& a, const wxPoint& b)
{
    first = a;
    second = b;
    UpdateDimension();
}

TStreamable* CreateTDataDim(TClient* view, const wchar_t* /*option*/)
{
    // Without a view a default dimension is made; with one it starts with zero length at the
    // clicked point and is sized from there.
    if (!view) return new TDataDim;
    return CreateAtClickedPoint(
        view, ID_SIZE, [](const wxPoint& start) { return new TDataDim(start.x, start.y, start.x, start.y); });
}
