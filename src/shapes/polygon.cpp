/*
 * Holds a drawing object made of a list of points, each able to carry a mark, plus a rounding flag
 * and an angle applied about point 0. Each change to the points or the angle is followed by
 * UpdateBounds, so the stored box is always the turned points' extent. Draw sends long lists to
 * the device path and shorter ones to DrawPath, then adds edit crosses. The edit commands work on
 * a Clone inside the view's edit loop, and ApplyCommand copies the edited points back only when
 * they differ. Read and Write carry the rounding flag in the record head, ahead of the points.
 */
#include "shapes/polygon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <vector>

#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "base/command_ids.h"
#include "model/data_view.h"
#include "model/draw_scope.h"
#include "model/draw_work.h"
#include "model/drawing_resources.h"
#include "model/page.h"
#include "model/pen_dashes.h"
#include "model/pen.h"
#include "model/geometry.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"
#include "shapes/angle_status.h"
#include "shapes/device_path.h"

namespace {

// A box from 64-bit extremes, kept inside the 32-bit plane.
wxPoint2DDouble Midpoint(const wxPoint& a, const wxPoint& b)
{
    // The sum is taken in double, so two coordinates near the int limits cannot overflow.
    return wxPoint2DDouble((double(a.x) + b.x) / 2.0, (double(a.y) + b.y) / 2.0);
}

} // namespace

// Copies the n given points and computes the bounds from them at once.
TDataPolygone::TDataPolygone(const wxPoint* pointList, unsigned n) : points(pointList, n)
{
    m_kind = KIND_DATA_POLYGONE;
    SetFlag(DATA_POLYGON, true);
    UpdateBounds();
}

// Only reserves room and computes no bounds, because there are no points yet; Clone assigns the
// points afterwards.
TDataPolygone::TDataPolygone(uint32_t capacity) : points(capacity)
{
    m_kind = KIND_DATA_POLYGONE;
    SetFlag(DATA_POLYGON, true);
}

TDataPolygone::~TDataPolygone() = default;

DStreamIn& TDataPolygone::Read(DStreamIn& in)
{
    int32_t version = 0;
    // A record of another kind or with an unreadable head is left unread.
    if (!ReadRecordHead(in, KIND_DATA_POLYGONE, version)) return in;
    if (version >= 2) {
        int32_t spline = 0;
        in.ReadInt(spline);
        // Any nonzero value stored in the file becomes 1.
        rounded = spline != 0 ? 1 : 0;
    }
    EndRecordHead(in, version, kVersion);
    points.Read(in);
    // The marks belonged to the points that were just replaced, so they are dropped.
    ClearMarks();
    // Version 0 records keep the pen and brush after the points; later versions leave them to
    // TData::Read.
    if (version == 0) {
        pen.Read(in);
        brush.Read(in);
    }
    TData::Read(in);
    return in;
}

DStreamOut& TDataPolygone::Write(DStreamOut& out) const
{
    // Head, rounding flag, points, then TData's part: the order Read expects when the version
    // carries the rounding flag.
    WriteRecordHead(out, KIND_DATA_POLYGONE, kVersion);
    out.PutChar(' ').WriteInt(rounded).PutChar('\n');
    WritePart(out, points);
    out.PutChar('\t');
    return TData::Write(out);
}

// Extremes are gathered in 64 bits over the points as drawn, each turned about point 0, and then
// clamped to int32. Returns false, leaving out untouched, when there are no points.
bool TDataPolygone::GetRotatedPointsBox(TRect* out) const
{
    const uint32_t n = points.GetCount();
    if (n == 0 || !out) return false;
    const wxPoint* p = points.GetPointArray();
    const wxPoint pivot = GetPivot();
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (uint32_t i = 0; i < n; ++i) {
        wxPoint q = p[i];
        if (angle != 0) RotatePoint(&q, pivot.x, pivot.y, angle);
        minX = std::min<int64_t>(minX, q.x);
        maxX = std::max<int64_t>(maxX, q.x);
        minY = std::min<int64_t>(minY, q.y);
        maxY = std::max<int64_t>(maxY, q.y);
    }
    // A side with no extent is widened by one, so the box is never empty: (5,5),(5,9) gives
    // (5,5)-(6,9).
    if (maxX == minX) ++maxX;
    if (maxY == minY) ++maxY;
    out->x1 = ClampToInt32(minX);
    out->y1 = ClampToInt32(minY);
    out->x2 = ClampToInt32(maxX);
    out->y2 = ClampToInt32(maxY);
    return true;
}

void TDataPolygone::UpdateBounds()
{
    TRect box;
    // With no points the stored box keeps its last value.
    if (GetRotatedPointsBox(&box)) SetRect(box);
}

bool TDataPolygone::IsClosedFigure() const
{
    if (IsKindOf(KIND_DATA_POLY_LINE) || IsKindOf(KIND_DATA_FREEHAND)) return false;
    const uint32_t n = points.GetCount();
    // A polygon whose last point already equals its first needs no closing edge, so it counts as
    // not closing.
    return n > 0 && points.GetPointArray()[n - 1] != points.GetPointArray()[0];
}

bool TDataPolygone::HitTest(int x, int y) const
{
    const uint32_t n = points.GetCount();
    if (n == 0) return false;
    TRect wide;
    GetBounds(&wide, BOUNDS_ROTATED_WIDE);
    // Cheap rejection first: the wide box already includes the line width.
    if (!wide.TRect::HitTest(x, y)) return false;
    // Width is at least 1, so even a zero-width outline can be hit.
    const int width = std::max(1, GetLineWidth());
    wxPoint p(x, y);
    if (angle != 0) {
        const wxPoint pivot = GetPivot();
        // The click is turned back by -angle into the points' own frame, so the points themselves
        // are never turned.
        RotatePoint(&p, pivot.x, pivot.y, -angle);
    }
    return PointInPolygon(p.x, p.y, points.GetPointArray(), n, width);
}

// Simulates the move: only marked points shift, and a point past the end of marks counts as
// unmarked. Accepts the move when the moved box's centre stays in limit. For example, with (0,0)
// marked among (0,0),(10,10) and dx=dy=4, the box becomes 4..10 on both axes and its centre is
// (7,7).
bool TDataPolygone::CanResizeBy(const TRect* limit, int dx, int dy) const
{
    if (marks.empty()) return false;
    const uint32_t n = points.GetCount();
    if (n == 0) return false;
    if (!limit) return true;
    const wxPoint* p = points.GetPointArray();
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (uint32_t i = 0; i < n; ++i) {
        const bool moved = i < marks.size() && marks[i];
        const int64_t x = int64_t(p[i].x) + (moved ? dx : 0);
        const int64_t y = int64_t(p[i].y) + (moved ? dy : 0);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // The sum is taken in 64 bits before halving, so extreme points cannot overflow.
    return limit->HitTest(ClampToInt32((minX + maxX) / 2), ClampToInt32((minY + maxY) / 2));
}

bool TDataPolygone::MoveBy(int dx, int dy)
{
    points.MoveBy(dx, dy);
    UpdateBounds();
    return true;
}

bool TDataPolygone::ResizeBy(int dx, int dy)
{
    if (marks.empty()) return false;
    marks.resize(points.GetCount(), 0); // points appended since the marking do not move
    // Moves each point whose mark is nonzero.
    points.MoveMarkedBy(dx, dy, marks.data());
    UpdateBounds();
    return true;
}

// Shifts the whole figure so that point 0 lands on (x, y).
void TDataPolygone::MoveTo(int x, int y)
{
    const wxPoint pivot = GetPoint(0);
    MoveBy(x - pivot.x, y - pivot.y);
}

wxPoint TDataPolygone::GetPivot() const
{
    // Point 0 is also the turning centre used by GetRotatedPointsBox, HitTest and Draw.
    return GetPoint(0);
}

void TDataPolygone::GetBounds(TRect* out, int mode) const
{
    if (!out) return;
    const uint32_t n = points.GetCount();
    const wxPoint* p = points.GetPointArray();
    switch (mode) {
    // This mode puts the width and height in x2 and y2, not the far corner.
    case BOUNDS_ORIGIN_SIZE: {
        const wxPoint pivot = GetPivot();
        out->x1 = pivot.x;
        out->y1 = pivot.y;
        out->x2 = ClampToInt32(GetWidth());
        out->y2 = ClampToInt32(GetHeight());
        return;
    }
    case BOUNDS_ROTATED_WIDE:
    case BOUNDS_ROTATED:
        // An empty list falls through to TData::GetBounds.
        if (GetRotatedPointsBox(out)) {
            out->Inflate(GetLineWidth());
            return;
        }
        break;
    // The two ends of the last segment; with fewer than two points, out is left untouched.
    case BOUNDS_ENDPOINTS:
        if (n >= 2) {
            out->x1 = p[n - 2].x;
            out->y1 = p[n - 2].y;
            out->x2 = p[n - 1].x;
            out->y2 = p[n - 1].y;
        }
        return;
    // The start of the last segment plus its delta: (2,3) to (7,1) gives x1=2, y1=3, x2=5, y2=-2.
    case BOUNDS_END_VECTOR:
        if (n >= 2) {
            out->x1 = p[n - 2].x;
            out->y1 = p[n - 2].y;
            out->x2 = ClampToInt32(int64_t(p[n - 1].x) - p[n - 2].x);
            out->y2 = ClampToInt32(int64_t(p[n - 1].y) - p[n - 2].y);
        }
        return;
    default:
        break;
    }
    TData::GetBounds(out, mode);
}

uint64_t TDataPolygone::GetDrawWork() const
{
    // Each point, and the length of its outline, up to what a device shows of an edge: stroked and
    // filled, a long edge costs by the pixels it crosses; dashed, by its dashes, a dot every two
    // pixels of a thin pen. A point or a dot cairo strokes costs about four of the units a bounded
    // drawing looks at a point with: two thousand paths of five thousand points drawn whole took 9
    // to 13 s where one unit a point said 2.5.
    constexpr uint64_t kWorkPerPoint = 4, kPixelsPerWork = 32, kLongestEdge = 4096, kLongestDashedEdge = 1024;
    const uint32_t n = points.GetCount();
    const wxPoint* p = points.GetPointArray();
    const wxPenStyle style = pen.GetStyle();
    const bool dashed = style != wxPENSTYLE_SOLID && style != wxPENSTYLE_TRANSPARENT;
    const uint64_t longest = dashed ? kLongestDashedEdge : kLongestEdge;
    uint64_t length = 0;
    // Each edge is measured as |dx|+|dy|, capped at the longest value for its pen.
    for (uint32_t i = 1; i < n; ++i)
        length += std::min<uint64_t>(longest, std::llabs(int64_t(p[i].x) - p[i - 1].x) +
                                                  std::llabs(int64_t(p[i].y) - p[i - 1].y));
    // For a solid pen, three points with edges of 100 and 5000 cost
    // kDrawWorkPerObject+12+(100+4096)/32 = +131. With a dashed pen the cap is 1024, so the cost
    // is (100+1024)*4/2 = 2248.
    return kDrawWorkPerObject + kWorkPerPoint * uint64_t(n) +
           (dashed ? length * kWorkPerPoint / 2 : length / kPixelsPerWork);
}

bool TDataPolygone::Draw(wxGCDC* dc, int mode, int code, TPage* page)
{
    wxGraphicsContext* gc = dc ? dc->GetGraphicsContext() : nullptr;
    // Fails only with no graphics context or no room for points; an empty list draws nothing yet
    // counts as drawn.
    if (!gc || points.GetCapacity() == 0) return false;
    const uint32_t n = points.GetCount();
    if (n == 0) return true;
    if (page && !IsInDrawArea(page)) return false;

    TDrawScope scope(*dc, mode, pen, brush, TDrawScope::SELECT_ON_CONTEXT);
    scope.PushState();
    // Turns the drawing about point 0; the scope's PushState keeps this turn from reaching later
    // objects.
    if (angle != 0) scope.Place(0, 0, angle, GetPivot());

    const wxPoint* const all = points.GetPointArray();
    const bool closing = IsClosedFigure();
    const bool regular = IsKindOf(KIND_DATA_POLYGONE_REG);
    const bool line = IsKindOf(KIND_DATA_POLY_LINE);
    // A long path, or one past what the page's bound leaves it, is drawn as the device shows it,
    // within that.
    const bool long_ = n >= kDevicePathFrom || (page && page->GetObjectDrawBound() < n);
    // When DrawDevicePath declines the path, it is drawn whole through DrawPath.
    if (!long_ || !DrawDevicePath(*gc, DevicePathOf(scope, page, closing, regular, line)))
        DrawPath(*gc, closing, regular, line);

    const bool markerCode = code == ID_POSITION || code == ID_SIZE || code == ID_ADD_DELETE_POINTS ||
                            code == ID_EDIT_POINTS || code == ID_DRAW_OVERLAY;
    if (n >= 2 && markerCode && !TestFlag(DATA_NO_CROSS)) {
        // One path for all the crosses, and none beside the one before (a pixel apart, where the
        // two could not be told apart): a polygon of many points keeps a drag step short.
        wxGraphicsPath crosses = gc->CreatePath();
        auto addCross = [&crosses](const wxPoint& at, int half) {
            crosses.MoveToPoint(at.x - half, at.y);
            crosses.AddLineToPoint(at.x + half, at.y);
            crosses.MoveToPoint(at.x, at.y - half);
            crosses.AddLineToPoint(at.x, at.y + half);
        };
        // marked is the last point given a cross; a point within one pixel of it on both axes is
        // skipped.
        wxPoint marked = all[0];
        addCross(all[0], 4);
        // A long path's crosses, one a few device pixels: as many as the device can show.
        std::unique_ptr<TMarkerCells> cells;
        if (long_) cells = std::make_unique<TMarkerCells>(*gc, 8.0);
        // Only the inner points go through the filters; the first and last always get a cross.
        for (uint32_t i = 1; i + 1 < n; ++i) {
            if (std::abs(int64_t(all[i].x) - marked.x) <= 1 && std::abs(int64_t(all[i].y) - marked.y) <= 1)
                continue;
            if (cells && !cells->Take(all[i])) continue;
            addCross(all[i], 4);
            marked = all[i];
        }
        // While points are entered, the last point is the floating one, and its cross is drawn
        // twice as large.
        addCross(all[n - 1], (code == ID_ADD_DELETE_POINTS || code == ID_EDIT_POINTS) ? 8 : 4);
        // Falls back to a black pen when no cross pen is set.
        gc->SetPen(CrossPen ? CrossPen->ToolkitPen() : *wxBLACK_PEN);
        gc->StrokePath(crosses);
    }
    return true;
}

TDevicePath TDataPolygone::DevicePathOf(const TDrawScope& scope, const TPage* page, bool closing,
                                        bool regular, bool line) const
{
    TDevicePath path;
    path.points = points.GetPointArray();
    path.count = points.GetCount();
    path.closed = closing;
    // Rounding needs three points, the same limit DrawPath applies.
    path.rounded = rounded != 0 && path.count >= 3;
    path.regular = regular;
    const wxPen& pen = scope.GetPen();
    path.stroked = pen.IsOk() && pen.GetStyle() != wxPENSTYLE_TRANSPARENT;
    path.dashed = path.stroked && pen.GetStyle() != wxPENSTYLE_SOLID;
    if (path.dashed) {
        wxGraphicsPenInfo info(pen.GetColour(), pen.GetWidth(), pen.GetStyle());
        wxDash* dashes = nullptr;
        // The pen's own dashes are passed only when it reports some.
        if (const int count = pen.GetDashes(&dashes); count > 0 && dashes) info.Dashes(count, dashes);
        path.dashes = CairoPenDashes(info);
    }
    path.penWidth = path.stroked ? pen.GetWidth() : 0;
    path.ink = pen.GetColour();
    const wxBrush& brush = scope.GetBrush();
    path.brush = brush;
    // A poly line is never filled, whatever its brush.
    path.filled = !line && brush.IsOk() && brush.GetStyle() != wxBRUSHSTYLE_TRANSPARENT;
    // Without a page the bound is kMaxPageDrawWork, and toStop lets the device path give up when
    // the page's drawing is to stop.
    path.most = page ? page->GetObjectDrawBound() : kMaxPageDrawWork;
    path.toStop = [page] { return IsDrawingToStop(page); };
    return path;
}

// With rounding, each inner point is the control of a quadratic curve between the midpoints of its
// two edges, so the curve passes through the midpoints and not the corners. For an open A,B,C:
// move to A, a line to mid(A,B), a curve controlled by B to mid(B,C), then a line to C.
void TDataPolygone::DrawPath(wxGraphicsContext& gc, bool closing, bool regular, bool line) const
{
    const uint32_t pathPoints = points.GetCount();
    const wxPoint* p = points.GetPointArray();
    wxGraphicsPath path = gc.CreatePath();
    if (rounded && pathPoints >= 3) {
        const wxPoint2DDouble m0 = Midpoint(p[0], p[1]);
        // A regular figure starts at the first edge's midpoint; otherwise point 0 stays a sharp
        // corner.
        if (regular) {
            path.MoveToPoint(m0);
        } else {
            path.MoveToPoint(p[0].x, p[0].y);
            path.AddLineToPoint(m0);
        }
        for (uint32_t i = 1; i + 1 < pathPoints; ++i) {
            const wxPoint2DDouble m = Midpoint(p[i], p[i + 1]);
            path.AddQuadCurveToPoint(p[i].x, p[i].y, m.m_x, m.m_y);
        }
        if (closing) {
            const wxPoint2DDouble m = Midpoint(p[pathPoints - 1], p[0]);
            path.AddQuadCurveToPoint(p[pathPoints - 1].x, p[pathPoints - 1].y, m.m_x, m.m_y);
            // A regular figure rounds point 0 too, ending back on the first midpoint.
            if (regular)
                path.AddQuadCurveToPoint(p[0].x, p[0].y, m0.m_x, m0.m_y);
            else
                path.AddLineToPoint(p[0].x, p[0].y);
            path.CloseSubpath();
        } else {
            path.AddLineToPoint(p[pathPoints - 1].x, p[pathPoints - 1].y);
        }
    } else {
        path.MoveToPoint(p[0].x, p[0].y);
        for (uint32_t i = 1; i < pathPoints; ++i)
            path.AddLineToPoint(p[i].x, p[i].y);
        if (closing) {
            path.AddLineToPoint(p[0].x, p[0].y);
            path.CloseSubpath();
        }
    }
    // Lines are only stroked; other figures are filled by the even-odd rule, so areas covered
    // twice by a self-crossing outline stay empty.
    if (line)
        gc.StrokePath(path);
    else
        gc.DrawPath(path, wxODDEVEN_RULE);
}

uint64_t TDataPolygone::GetCommandMask() const
{
    uint64_t mask = CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_SIZE) |
                    CommandBit(COMMAND_BIT_COLOR) | CommandBit(COMMAND_BIT_LINE_PROPERTIES) |
                    CommandBit(COMMAND_BIT_ANGLE) | CommandBit(COMMAND_BIT_BACKGROUND_COLOR) |
                    CommandBit(COMMAND_BIT_INFORMATIONS) | CommandBit(COMMAND_BIT_CENTER) |
                    CommandBit(COMMAND_BIT_LAYER) | CommandBit(COMMAND_BIT_ADD_DELETE_POINTS) |
                    CommandBit(COMMAND_BIT_SWAP_ENDS);
    // Only the rounding command that changes the current state is offered.
    mask |= CommandBit(rounded ? COMMAND_BIT_ROUNDING_OFF : COMMAND_BIT_ROUNDING_ON);
    return mask;
}

int TDataPolygone::DoCommand(TClient* view, int command)
{
    // 0 lets the view choose; a choice of 0 means no command was chosen.
    if (command == 0) command = ChooseCommand(view);
    switch (command) {
    case 0:
        return 0;
    case ID_EDIT_POINTS:
    case ID_ADD_DELETE_POINTS:
        // These paths return from their own routines, which apply the change themselves.
        return EnterPoints(view, command);
    case ID_SIZE:
        return MovePoints(view);
    case ID_SWAP_ENDS: {
        // A list that reads the same both ways is no change.
        const TPolygone before(points);
        ReversePoints();
        bool same = true;
        for (uint32_t i = 0; same && i < points.GetCount(); ++i)
            same = points.GetPointArray()[i] == before.GetPointArray()[i];
        if (same) return 0;
        // The pivot is point 0: the stored bounds follow the figure as it is now drawn.
        UpdateBounds();
        break;
    }
    case ID_ROUNDING_OFF:
        rounded = 0;
        break;
    case ID_ROUNDING_ON:
        rounded = 1;
        break;
    default:
        return TData::DoCommand(view, command);
    }
    // Reached only by swap ends and the two rounding commands; no edited object is passed.
    ApplyCommand(command, nullptr);
    return command;
}

int TDataPolygone::ApplyCommand(int command, TData* edited)
{
    switch (command) {
    case ID_POSITION:
    case ID_SIZE:
    case ID_ADD_DELETE_POINTS:
    case ID_EDIT_POINTS:
    case ID_RESIZE_DIRECT:
        // The points are taken only from a polygon; 1 is returned in either case.
        if (auto* source = dynamic_cast<TDataPolygone*>(edited)) {
            points.Assign(source->points);
            ClearMarks();
            UpdateBounds();
        }
        return 1;
    case ID_ANGLE:
        if (dynamic_cast<TDataPolygone*>(edited)) {
            // The angle is read from the edited object and the bounds are redone for it.
            SetAngle(edited->GetAngle(command), command);
            UpdateBounds();
        }
        return 1;
    default:
        return TData::ApplyCommand(command, edited);
    }
}

double TDataPolygone::GetArea() const
{
    return points.GetArea();
}

double TDataPolygone::GetPerimeter() const
{
    // Lines and freehand figures get no closing edge.
    return points.GetLength(!IsKindOf(KIND_DATA_POLY_LINE) && !IsKindOf(KIND_DATA_FREEHAND));
}

TData* TDataPolygone::Clone(TData* target, int flag) const
{
    // A new copy gets the same capacity as this one, so entry room is kept.
    if (!target) {
        auto* copy = new TDataPolygone(points.GetCapacity());
        copy->points.Assign(points);
        target = copy;
    } else if (auto* other = dynamic_cast<TDataPolygone*>(target)) {
        other->points.Assign(points);
        other->ClearMarks();
    }
    // A target that is not a polygon gets only TData's part.
    if (auto* other = dynamic_cast<TDataPolygone*>(target)) other->rounded = rounded;
    return TData::Clone(target, flag);
}

int TDataPolygone::PlaceAt(const TRect& target, int mode)
{
    // Only a move acts, shifting by the gap between target's top-left and the stored x1, y1; other
    // modes change nothing.
    if (mode == PLACE_MOVE) MoveBy(target.x1 - x1, target.y1 - y1);
    return mode;
}

wxPoint TDataPolygone::GetPoint(uint32_t i) const
{
    wxPoint p(0, 0);
    points.GetPoint(i, &p);
    return p;
}

bool TDataPolygone::AddPoint(const wxPoint& p)
{
    // Fails, with the bounds untouched, when the list refuses the point.
    if (!points.AddPoint(p)) return false;
    UpdateBounds();
    return true;
}

bool TDataPolygone::RepeatLastPoint()
{
    // A copy of the last point leaves the extent the same, so the bounds stay.
    points.RepeatLastPoint();
    return true;
}

bool TDataPolygone::RemoveLastPoint()
{
    if (!points.RemoveLastPoint()) return false;
    UpdateBounds();
    return true;
}

void TDataPolygone::ReversePoints()
{
    points.Reverse();
    // Only the span where marks and points overlap is reversed.
    std::reverse(marks.begin(), marks.begin() + std::min<size_t>(marks.size(), points.GetCount()));
}

void TDataPolygone::ReservePoints(uint32_t n)
{
    points.SetCapacity(n);
    // A smaller capacity can drop points, so marks is trimmed to stay no longer than the list.
    if (marks.size() > points.GetCount()) marks.resize(points.GetCount());
}

int TDataPolygone::MarkPointsIn(const TRect& rect)
{
    const uint32_t n = points.GetCount();
    // Resets to one cleared mark per point.
    std::vector<char>(n, 0).swap(marks);
    const wxPoint* p = points.GetPointArray();
    const wxPoint pivot = GetPivot();
    int count = 0;
    for (uint32_t i = 0; i < n; ++i) {
        wxPoint q = p[i];
        if (angle != 0) RotatePoint(&q, pivot.x, pivot.y, angle);
        // Points are tested as drawn, turned about point 0.
        if (rect.TRect::HitTest(q.x, q.y)) {
            marks[i] = 1;
            ++count;
        }
    }
    return count;
}

bool TDataPolygone::MarkLastPoint()
{
    const uint32_t n = points.GetCount();
    // Leaves just the last point marked; for an empty list marks ends empty and the call fails.
    std::vector<char>(n, 0).swap(marks);
    if (n == 0) return false;
    marks[n - 1] = 1;
    return true;
}

void TDataPolygone::Register()
{
    RegisterFactory(KIND_DATA_POLYGONE, &TDataPolygone::Create);
}

// Without a view a blank polygon for the file reader.
TStreamable* TDataPolygone::Create(TClient* view, const wchar_t* option)
{
    // The new polygon starts with a single point at the creation spot.
    return CreateFromFirstPoint(view, option,
                                [](const wxPoint& first) { return new TDataPolygone(&first, 1); });
}

TStreamable* TDataPolygone::CreateFromFirstPoint(TClient* view, const wchar_t* option,
                                                 TDataPolygone* (*make)(const wxPoint& first))
{
    // "Spline" anywhere in the option turns rounding on.
    const bool spline = option && std::wcsstr(option, L"Spline");
    const auto made = [make, spline](const wxPoint& first) -> TData* {
        TDataPolygone* figure = make(first);
        if (spline) figure->SetSpline(true);
        return figure;
    };
    if (!view) return made(wxPoint(0, 0));
    // With a view, creation starts at the clicked point and goes straight into point entry.
    return CreateAtClickedPoint(view, ID_EDIT_POINTS, made);
}

bool TDataPolygone::HasSamePoints(const TDataPolygone& other) const
{
    const uint32_t n = points.GetCount();
    if (other.points.GetCount() != n) return false;
    // The points must match in the same order.
    return std::equal(points.GetPointArray(), points.GetPointArray() + n, other.points.GetPointArray());
}

// Works on a clone whose last point is repeated as a floating point, marked alone so it follows
// the pointer. Results: 1 fixes the floating point, 4 drops a point while more than two remain, 3
// ends, and 0 is Escape. Only a changed, valid figure is applied.
int TDataPolygone::EnterPoints(TClient* view, int command)
{
    const uint32_t n = points.GetCount();
    if (n == 0) return 0;
    std::unique_ptr<TDataPolygone> copy(dynamic_cast<TDataPolygone*>(Clone(nullptr, 1)));
    if (!copy) return 0;
    // Room for the floating point even on a polygon read with more points than the entry can
    // reach: confirming the command must not cut any of them.
    const uint32_t capacity = n < kEntryPoints ? kEntryPoints : n + 1;
    copy->ReservePoints(capacity);
    copy->RepeatLastPoint();
    copy->MarkLastPoint();
    // A line needs two points; other figures need three.
    const uint32_t minimum = IsKindOf(KIND_DATA_POLY_LINE) ? 2 : 3;
    const bool adding = command == ID_ADD_DELETE_POINTS;
    for (bool entering = true; entering;) {
        switch (ViewEditLoop(view, copy.get(), command, nullptr)) {
        case 1: // a click leaves the floating point where it is and takes a new one
            copy->RepeatLastPoint();
            copy->MarkLastPoint();
            break;
        case 4:
            if (copy->GetPointCount() > 2) {
                copy->RemoveLastPoint();
                copy->MarkLastPoint();
            }
            break;
        case 3:
            entering = false;
            break;
        case 0:
            // ESC on a polygon that exists cancels; on a new one it ends with the clicked points.
            if (adding || copy->GetPointCount() <= minimum) return 0;
            entering = false;
            break;
        default:
            break;
        }
    }
    const uint32_t count = copy->GetPointCount();
    // Too few points, or points with no valid bounds, cancel the command.
    if (count < minimum || !GetPointsBounds(copy->GetPointArray(),
                                            static_cast<int>(std::min<uint32_t>(count, INT32_MAX)), nullptr))
        return 0;
    // A full entry keeps the floating point as its last vertex.
    const bool full = capacity == kEntryPoints && count == kEntryPoints;
    // At exactly the minimum, the floating point stays as a vertex: a new line ended at once keeps
    // its click plus the floating point as its two ends.
    if (count > minimum && !full) copy->RemoveLastPoint();
    // The capacity is trimmed to the final count.
    copy->ReservePoints(copy->GetPointCount());
    if (HasSamePoints(*copy)) return 0;
    ApplyCommand(command, copy.get());
    return command;
}

int TDataPolygone::MovePoints(TClient* view)
{
    std::unique_ptr<TDataPolygone> copy(dynamic_cast<TDataPolygone*>(Clone(nullptr, 1)));
    // A failed clone returns before the highlight is set, so the highlight is always cleared once
    // set.
    if (!copy || !view) return 0;
    ViewSetHighlight(view, copy.get());
    TData band;
    int result = 0;
    // Each step must succeed in turn: a band drawn, a point inside it, an edit not cancelled, and
    // points that actually moved.
    if (ViewWaitRubberBand(view, &band, _("Surround points to move...")) && copy->MarkPointsIn(band) > 0 &&
        ViewEditLoop(view, copy.get(), ID_SIZE, this) != 0 && !HasSamePoints(*copy)) {
        ApplyCommand(ID_SIZE, copy.get());
        result = ID_SIZE;
    }
    ViewSetHighlight(view, nullptr);
    return result;
}

bool TDataPolygone::ChangeShowsInBounds(int command) const
{
    // Points can move inside the same box.
    return command != ID_SIZE;
}

bool TDataPolygone::ShowStatus(TClient* view, TData* reference, int command)
{
    if (!view) return false;
    const uint32_t n = points.GetCount();
    // The extra text shows only while points are entered, because it describes the last segment.
    if (n < 2 || (command != ID_EDIT_POINTS && command != ID_ADD_DELETE_POINTS))
        return TData::ShowStatus(view, reference, command);
    wchar_t text[150] = {};
    // 149 leaves room for the terminator in the 150-character buffer.
    if (!FormatStatus(text, 149, view, nullptr, BOUNDS_ENDPOINTS)) return false;
    const wxPoint* p = points.GetPointArray();
    // The direction of the last segment, from its start to the floating point.
    const double direction = GetVectorAngleD(p[n - 2].x, p[n - 2].y, p[n - 1].x, p[n - 1].y);
    const wxString length = FormatViewMeasure(view, GetPerimeter(), VIEW_MEASURE_LENGTH);
    // Read as UTF-8 whatever the C library's locale, for the degree sign.
    const wxString format =
        wxGetTranslation(wxString::FromUTF8(wxTRANSLATE(" Angle = %3.1lfº Total length = %s")));
    wxString part = wxString::Format(format, direction, length);
    UseDecimalSeparator(part);
    wxString status(text);
    status += part;
    status.Truncate(499);
    SetViewStatusText(view, status, 0);
    return true;
}

int TDataPolygone::ShowInformation(TClient* view)
{
    // The position shown is point 0, the figure's pivot.
    const wxPoint pivot = GetPivot();
    wxString text;
    text << _("Position : ") << FormatViewMeasure(view, pivot.x, VIEW_MEASURE_LENGTH) << ", "
         << FormatViewMeasure(view, pivot.y, VIEW_MEASURE_LENGTH) << "\n";
    text << _("Area : ") << FormatViewMeasure(view, GetArea(), VIEW_MEASURE_AREA) << "\n";
    text << _("Perimeter : ") << FormatViewMeasure(view, points.GetLength(true), VIEW_MEASURE_LENGTH) << "\n";
    text << _("Angle : ") << angle << wxString::FromUTF8("\xc2\xba") << "\n";
    wxMessageBox(text, GetKindDisplayName(m_kind), wxOK | wxICON_INFORMATION, ViewWindow(view));
    return 1;
}
