/*
 * A straight arrow is kept as a tail and a tip, and UpdateHead derives the head size, the head's
 * two back corners and the bounds from them and the pen width. The constructor with points, Read,
 * SetPoints, Clone, BuildFromEnds and the line-properties command each call it after they change
 * the points or the pen. MoveBy instead shifts all four stored points. Drawing strokes the shaft,
 * fills the head as a triangle except while ghosting, and adds the end crosses.
 */
#include "shapes/arrow.h"

#include <algorithm>

#include <wx/dcgraph.h>

#include "base/command_ids.h"
#include "model/data_view.h"
#include "model/draw_scope.h"
#include "model/geometry.h"
#include "model/pen.h"
#include "model/record.h"
#include "model/stream.h"
#include "shapes/end_cross.h"
#include "shapes/point_math.h"

namespace {
// Half the opening of the head, in degrees.
constexpr double kHeadHalfAngle = 30.0;
} // namespace

TDataFleche::TDataFleche()
{
    m_kind = KIND_DATA_FLECHE;
    // Mitred joins keep the head's corners pointed.
    pen.SetJoin(wxJOIN_MITER);
}

TDataFleche::TDataFleche(int tailX, int tailY, int tipX, int tipY) : tail(tailX, tailY), tip(tipX, tipY)
{
    m_kind = KIND_DATA_FLECHE;
    pen.SetJoin(wxJOIN_MITER);
    UpdateHead();
}

TDataFleche::~TDataFleche() = default;

DStreamIn& TDataFleche::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_DATA_FLECHE, version)) return in;
    // Same order as Write. The head corners are not stored, and the stored size is replaced when
    // UpdateHead derives it again from the pen width.
    in.ReadInt(headSize).ReadInt(tail.x).ReadInt(tail.y).ReadInt(tip.x).ReadInt(tip.y);
    EndRecordHead(in, version, kVersion);
    TData::Read(in);
    UpdateHead();
    return in;
}

DStreamOut& TDataFleche::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA_FLECHE, kVersion);
    out.PutChar(' ').WriteInt(headSize);
    out.PutChar(' ').WriteInt(tail.x).PutChar(' ').WriteInt(tail.y);
    out.PutChar(' ').WriteInt(tip.x).PutChar(' ').WriteInt(tip.y).PutChar('\n');
    out.PutChar('\t');
    return TData::Write(out);
}

bool TDataFleche::MoveBy(int dx, int dy)
{
    TData::MoveBy(dx, dy);
    // A move does not change the shape, so the head corners are shifted rather than derived again.
    for (wxPoint* p : {&tail, &head1, &head2, &tip})
        ShiftPoint(*p, dx, dy);
    return true;
}

TRect TDataFleche::LineBox() const
{
    TRect box(tail.x, tail.y, 0, 0);
    for (const wxPoint& p : {head1, head2, tip})
        box.Union(TRect(p.x, p.y, 0, 0));
    return box;
}

void TDataFleche::GetBounds(TRect* out, int mode) const
{
    if (!out) return;
    // The tail is the origin and tip minus tail is the size, which may be negative: tail (10, 20)
    // and tip (4, 30) give a size of (-6, 10). The difference is taken in 64 bits.
    if (mode == BOUNDS_ORIGIN_SIZE) {
        out->x1 = tail.x;
        out->y1 = tail.y;
        out->x2 = static_cast<int32_t>(int64_t(tip.x) - tail.x);
        out->y2 = static_cast<int32_t>(int64_t(tip.y) - tail.y);
        return;
    }
    TData::GetBounds(out, mode);
}

bool TDataFleche::Draw(wxGCDC* dc, int mode, int code, TPage* page)
{
    if (!dc) return false;
    if (page && !IsInDrawArea(page)) return false;
    TDrawScope scope(*dc, mode, pen, brush);
    dc->DrawLine(tail, tip);
    // A ghost shows the shaft only.
    if (mode != DRAW_GHOST) {
        const wxPoint head[3] = {head1, tip, head2};
        dc->DrawPolygon(3, head);
    }
    DrawEndCross(*this, dc, code, tail, tip);
    return true;
}

uint64_t TDataFleche::GetCommandMask() const
{
    return CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_SIZE) | CommandBit(COMMAND_BIT_CENTER) |
           CommandBit(COMMAND_BIT_COLOR) | CommandBit(COMMAND_BIT_LINE_PROPERTIES) |
           CommandBit(COMMAND_BIT_LAYER);
}

int TDataFleche::DoCommand(TClient* view, int command)
{
    if (command == 0) {
        command = ChooseCommand(view);
        if (command == 0) return 0;
    }
    return TData::DoCommand(view, command);
}

int TDataFleche::ApplyCommand(int command, TData* edited)
{
    switch (command) {
    case ID_LINE_PROPERTIES:
        // The pen width may have changed, and the head size follows it.
        UpdateHead();
        return 1;
    case ID_POSITION:
    case ID_SIZE:
        // An edited object that is not an arrow is ignored but still reported as done.
        if (const auto* arrow = dynamic_cast<const TDataFleche*>(edited)) SetPoints(arrow->tail, arrow->tip);
        return 1;
    default:
        return TData::ApplyCommand(command, edited);
    }
}

double TDataFleche::GetArea() const
{
    // Shaft length plus the head's two sides, times a width of at least 1: a shaft of 100 with
    // head size 6 gives 112.
    return (static_cast<double>(Distance(tail, tip)) + 2.0 * headSize) * std::max(1, GetLineWidth());
}

TData* TDataFleche::Clone(TData* target, int flag) const
{
    if (!target) target = new TDataFleche;
    TData::Clone(target, flag);
    if (auto* arrow = dynamic_cast<TDataFleche*>(target)) {
        arrow->tail = tail;
        arrow->head1 = head1;
        arrow->head2 = head2;
        arrow->tip = tip;
        arrow->headSize = headSize;
        arrow->UpdateHead();
    }
    return target;
}

void TDataFleche::UpdateHead(int /*mode*/)
{
    // Wide pens get a larger head so it stays visible beyond the shaft; the width is bounded so a
    // hostile pen cannot overflow the size.
    const int64_t width = std::clamp<int64_t>(GetLineWidth(), INT32_MIN / 4, INT32_MAX / 4);
    // Width 0 gives 6, the default, and width 1 gives 8; the clamp keeps 2 * (width + 3) within 32
    // bits.
    headSize = static_cast<int32_t>(2 * (width + 3));
    if (tip == tail) {
        // A shaft of no length has no direction: the head collapses on the point.
        head1 = head2 = tip;
    } else {
        GetPointAtAngle(tip.x, tip.y, tail.x, tail.y, &head1, headSize, kHeadHalfAngle);
        GetPointAtAngle(tip.x, tip.y, tail.x, tail.y, &head2, headSize, -kHeadHalfAngle);
    }
    const wxPoint points[4] = {tail, head1, head2, tip};
    x1 = x2 = tail.x;
    y1 = y2 = tail.y;
    for (const wxPoint& p : points) {
        x1 = std::min(x1, p.x);
        x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y);
        y2 = std::max(y2, p.y);
    }
    x2 = NonEmptyEdge(x1, x2);
    y2 = NonEmptyEdge(y1, y2);
}

void TDataFleche::SetPoints(const wxPoint& newTail, const wxPoint& newTip)
{
    tail = newTail;
    tip = newTip;
    UpdateHead();
}

TStreamable* CreateTDataFleche(TClient* view, const wchar_t* /*option*/)
{
    if (!view) return new TDataFleche(0, 0, 0, 0);
    // Tail and tip both start at the clicked point.
    return CreateAtClickedPoint(view, ID_SIZE, [](const wxPoint& start) {
        return new TDataFleche(start.x, start.y, start.x, start.y);
    });
}
