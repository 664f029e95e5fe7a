/*
 * A quadratic Bézier curve object is kept as start, end and control points. UpdateCurve flattens
 * the curve into kSampleCount points to set the bounding box and hasCurve, and it drops the sample
 * copy that GetSamples builds on demand for hit testing and area; MoveBy shifts that copy instead.
 * A drag moves the one point that the edit handle selects, while the position and size dialogs set
 * a box into which ApplyCommand maps all three points.
 */
#include "shapes/bezier.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "base/command_ids.h"
#include "model/data_view.h"
#include "model/draw_scope.h"
#include "model/geometry.h"
#include "model/muldiv.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"
#include "shapes/point_math.h"

namespace {

// Floating noise of the flattening (4.9999999 for 5) would move a truncated bound by a pixel.
double SnapToWhole(double v)
{
    // A value within 1e-9 of a whole number snaps to it: 4.9999999999 becomes 5, while 4.6 is left
    // as it is.
    const double whole = std::round(v);
    return std::fabs(v - whole) < 1e-9 ? whole : v;
}

} // namespace

TDataBezier::TDataBezier(const wxPoint& s, const wxPoint& e, const wxPoint& c)
{
    m_kind = KIND_DATA_BEZIER;
    SetPoints(s, e, c);
}

TDataBezier::TDataBezier()
{
    m_kind = KIND_DATA_BEZIER;
}

TDataBezier::~TDataBezier() = default;

DStreamIn& TDataBezier::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_DATA_BEZIER, version)) return in;
    in.ReadInt(start.x).ReadInt(start.y).ReadInt(end.x).ReadInt(end.y).ReadInt(control.x).ReadInt(control.y);
    in.ReadUShort(reserved);
    EndRecordHead(in, version, kVersion);
    // Records of version 0 hold the pen before the base record.
    if (version == 0) pen.Read(in);
    TData::Read(in);
    UpdateCurve();
    return in;
}

DStreamOut& TDataBezier::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA_BEZIER, kVersion);
    for (int v : {start.x, start.y, end.x, end.y, control.x, control.y})
        out.PutChar(' ').WriteInt(v);
    out.PutChar(' ').WriteUInt(reserved).PutChar('\n').PutChar('\t');
    return TData::Write(out);
}

bool TDataBezier::Flatten(wxRealPoint* out) const
{
    if (FlattenQuadBezierInt(out, kSampleCount, start.x, start.y, end.x, end.y, control.x, control.y) <= 0)
        return false;
    for (int i = 0; i < kSampleCount; ++i)
        out[i] = wxRealPoint(SnapToWhole(out[i].x), SnapToWhole(out[i].y));
    return true;
}

void TDataBezier::UpdateCurve()
{
    // The cached samples are dropped first so they never outlive the points they came from. If
    // flattening fails, hasCurve stays false and the bounds keep their earlier values.
    samples.reset();
    hasCurve = false;
    wxRealPoint made[kSampleCount];
    if (!Flatten(made)) return;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const wxRealPoint& p : made) {
        minX = std::min(minX, TruncateToInt(p.x));
        maxX = std::max(maxX, TruncateToInt(p.x));
        minY = std::min(minY, TruncateToInt(p.y));
        maxY = std::max(maxY, TruncateToInt(p.y));
    }
    hasCurve = true;
    // The box lies one unit outside the truncated sample extent, widened in 64 bits and clamped:
    // samples with x from 10 to 50 give x1 9 and x2 51.
    x1 = ClampToInt32(int64_t(minX) - 1);
    y1 = ClampToInt32(int64_t(minY) - 1);
    x2 = ClampToInt32(int64_t(maxX) + 1);
    y2 = ClampToInt32(int64_t(maxY) + 1);
}

const wxRealPoint* TDataBezier::GetSamples() const
{
    if (!hasCurve) return nullptr;
    // The samples are built on first use. A failed allocation or flattening returns null and
    // leaves the cache empty, so a later call tries again.
    if (!samples) {
        std::unique_ptr<wxRealPoint[]> made(new (std::nothrow) wxRealPoint[kSampleCount]());
        if (!made || !Flatten(made.get())) return nullptr;
        samples = std::move(made);
    }
    return samples.get();
}

void TDataBezier::TurnAbout(int turn, const wxPoint& centre)
{
    // A rotated curve is turned by the base class; an unrotated one turns its three points and
    // rebuilds the curve.
    if (angle != 0) {
        TData::TurnAbout(turn, centre);
        return;
    }
    SetPoints(TurnedPoint(start, turn, centre), TurnedPoint(end, turn, centre),
              TurnedPoint(control, turn, centre));
}

void TDataBezier::SetPoints(const wxPoint& s, const wxPoint& e, const wxPoint& c)
{
    start = s;
    end = e;
    control = c;
    UpdateCurve();
}

void TDataBezier::GetPoints(wxPoint* s, wxPoint* e, wxPoint* c) const
{
    if (s) *s = start;
    if (e) *e = end;
    if (c) *c = control;
}

wxPoint& TDataBezier::HandlePoint()
{
    return editHandle == kHandleStart ? start : editHandle == kHandleControl ? control : end;
}

const wxPoint& TDataBezier::HandlePoint() const
{
    return editHandle == kHandleStart ? start : editHandle == kHandleControl ? control : end;
}

bool TDataBezier::HitTest(int x, int y) const
{
    if (!hasCurve) return false;
    TRect wide;
    GetBounds(&wide, BOUNDS_ROTATED_WIDE);
    // The wide rotated bounds reject far points before any sample is read.
    if (!wide.TRect::HitTest(x, y)) return false;
    const int width = std::max(1, GetLineWidth());
    wxPoint p(x, y);
    // The point is turned back about the box corner so it can be compared with the unrotated
    // samples. It hits when it lies within the pen width (at least 1) of any segment between
    // consecutive samples.
    if (angle != 0) RotatePoint(&p, x1, y1, -angle);
    const wxRealPoint* s = GetSamples();
    if (!s) return false;
    for (int i = 0; i + 1 < kSampleCount; ++i) {
        if (IsPointNearSegment(p.x, p.y, TruncateToInt(s[i].x), TruncateToInt(s[i].y),
                               TruncateToInt(s[i + 1].x), TruncateToInt(s[i + 1].y), width))
            return true;
    }
    return false;
}

bool TDataBezier::CanResizeBy(const TRect* limit, int dx, int dy) const
{
    if (!limit) return true;
    const wxPoint& p = HandlePoint();
    // Only the dragged handle is checked, only in the direction it moves, in 64 bits: a handle at
    // x 5 moved by -10 against a limit whose x1 is 0 is refused.
    const int64_t x = int64_t(p.x) + dx;
    const int64_t y = int64_t(p.y) + dy;
    if (dx < 0 && x < limit->x1) return false;
    if (dy < 0 && y < limit->y1) return false;
    if (dx > 0 && x > limit->x2) return false;
    if (dy > 0 && y > limit->y2) return false;
    return true;
}

bool TDataBezier::MoveBy(int dx, int dy)
{
    for (wxPoint* p : {&start, &end, &control}) {
        p->x += dx;
        p->y += dy;
    }
    // Cached samples move with the points, so no flattening is needed.
    if (samples) {
        for (int i = 0; i < kSampleCount; ++i) {
            samples[i].x += dx;
            samples[i].y += dy;
        }
    }
    return TRect::MoveBy(dx, dy);
}

bool TDataBezier::ResizeBy(int dx, int dy)
{
    wxPoint& p = HandlePoint();
    p.x += dx;
    p.y += dy;
    // Only the handle point moves; the curve and bounds are rebuilt from the new points.
    UpdateCurve();
    return true;
}

void TDataBezier::MoveTo(int x, int y)
{
    MoveBy(x - x1, y - y1);
}

void TDataBezier::GetBounds(TRect* out, int mode) const
{
    // The start point is the origin, and the box's width and height, clamped to 32 bits, are the
    // size.
    if (out && mode == BOUNDS_ORIGIN_SIZE) {
        out->x1 = start.x;
        out->y1 = start.y;
        out->x2 = ClampToInt32(GetWidth());
        out->y2 = ClampToInt32(GetHeight());
        return;
    }
    TData::GetBounds(out, mode);
}

bool TDataBezier::Draw(wxGCDC* dc, int mode, int code, TPage* page)
{
    wxGraphicsContext* gc = dc ? dc->GetGraphicsContext() : nullptr;
    if (!gc) return false;
    if (page && !IsInDrawArea(page)) return false;
    TDrawScope scope(*dc, mode, pen, brush, TDrawScope::SELECT_ON_CONTEXT);
    scope.Place(x1, y1, angle);
    // scope.Place is given the box corner and the angle, and path points are given relative to
    // that corner.
    const double ox = x1, oy = y1;
    wxGraphicsPath path = gc->CreatePath();
    path.MoveToPoint(start.x - ox, start.y - oy);
    // Without a curve, a straight line joins start and end.
    if (hasCurve)
        path.AddQuadCurveToPoint(control.x - ox, control.y - oy, end.x - ox, end.y - oy);
    else
        path.AddLineToPoint(end.x - ox, end.y - oy);
    gc->StrokePath(path);
    // While ghosting, a large cross marks the start during a move, and the end during a resize
    // unless the control is dragged. The control always gets a small one.
    if (mode == DRAW_GHOST && !TestFlag(DATA_NO_CROSS)) {
        if (code == ID_POSITION) DrawReferenceCross(dc, start.x - x1, start.y - y1, 8);
        if (code == ID_SIZE && editHandle != kHandleControl)
            DrawReferenceCross(dc, end.x - x1, end.y - y1, 8);
        DrawReferenceCross(dc, control.x - x1, control.y - y1, 4);
    }
    return true;
}

uint64_t TDataBezier::GetCommandMask() const
{
    return CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_SIZE) | CommandBit(COMMAND_BIT_COLOR) |
           CommandBit(COMMAND_BIT_LINE_PROPERTIES) | CommandBit(COMMAND_BIT_LAYER) |
           CommandBit(COMMAND_BIT_CURVE_SHAPE);
}

int TDataBezier::DoCommand(TClient* view, int command)
{
    if (command == 0) command = ChooseCommand(view);
    if (command == 0) return 0;
    if (command != ID_CURVE_SHAPE) return TData::DoCommand(view, command);
    // Only the control point is dragged, so only it is held on the page.
    std::unique_ptr<TData> copy(Clone(nullptr, 1));
    auto* curve = dynamic_cast<TDataBezier*>(copy.get());
    if (!curve) return 0;
    curve->SetEditHandle(kHandleControl);
    if (ViewEditLoop(view, curve, ID_SIZE, nullptr) == 0) return 0;
    ApplyCommand(ID_CURVE_SHAPE, curve);
    return ID_CURVE_SHAPE;
}

int TDataBezier::ApplyCommand(int command, TData* edited)
{
    switch (command) {
    case ID_POSITION:
    case ID_SIZE:
    case ID_CURVE_SHAPE:
        if (auto* source = dynamic_cast<TDataBezier*>(edited)) {
            // The position and size dialogs set the box only: the points follow it, from the box
            // the points make to the box asked for.
            TDataBezier made(source->start, source->end, source->control);
            // The curve's own extent lies one unit inside its box.
            const auto map = [](int value, int from1, int from2, int to1, int to2) {
                // Both ranges are narrowed by one unit at each end. A degenerate source range or a
                // reversed target range only shifts the value; otherwise it is scaled: inner x
                // from 10 to 50 mapped onto 10 to 90 sends 30 to 10 + 20 * 80 / 40 = 50.
                ++from1, --from2, ++to1, --to2;
                if (from2 <= from1 || to2 < to1) return ClampToInt32(int64_t(value) + to1 - from1);
                return ClampToInt32(int64_t(to1) + MulDiv(value - from1, to2 - to1, from2 - from1));
            };
            const auto place = [&](const wxPoint& p) {
                return wxPoint(map(p.x, made.x1, made.x2, source->x1, source->x2),
                               map(p.y, made.y1, made.y2, source->y1, source->y2));
            };
            // A shape edit, or a box left as the points make it, takes the points unchanged.
            if (command == ID_CURVE_SHAPE || (made.x1 == source->x1 && made.y1 == source->y1 &&
                                              made.x2 == source->x2 && made.y2 == source->y2))
                SetPoints(source->start, source->end, source->control);
            else
                SetPoints(place(source->start), place(source->end), place(source->control));
        }
        // An edited object of another type is ignored but still reported as done.
        return 1;
    case ID_LINE_PROPERTIES:
        UpdateCurve();
        return 1;
    default:
        return TData::ApplyCommand(command, edited);
    }
}

double TDataBezier::GetArea() const
{
    const wxRealPoint* s = GetSamples();
    if (!s) return 0.0;
    // Sampled length times a width of at least 1; with no samples the area is 0.
    return SampledLength(s, kSampleCount) * std::max(1, GetLineWidth());
}

TData* TDataBezier::Clone(TData* target, int flag) const
{
    if (!target) target = new TDataBezier;
    TData::Clone(target, flag);
    if (auto* copy = dynamic_cast<TDataBezier*>(target)) copy->SetPoints(start, end, control);
    return target;
}

int TDataBezier::PlaceAt(const TRect& target, int mode)
{
    // Only PLACE_MOVE moves the curve; any other mode is returned without change.
    if (mode == PLACE_MOVE) MoveBy(target.x1 - x1, target.y1 - y1);
    return mode;
}

void TDataBezier::Register()
{
    RegisterFactory(KIND_DATA_BEZIER, &TDataBezier::Create);
}

// Two drags: the end point from the clicked start, then the control point from the middle.
TStreamable* TDataBezier::Create(TClient* view, const wchar_t* /*option*/)
{
    if (!view) return new TDataBezier;
    wxPoint start;
    if (!ViewWaitPosition(view, &start)) return nullptr;
    auto curve = std::make_unique<TDataBezier>(start, start, start);
    PlaceOnView(curve.get(), view);
    curve->SetEditHandle(kHandleEnd);
    if (ViewEditLoop(view, curve.get(), ID_SIZE, nullptr) == 0) return nullptr;
    // The control starts at the midpoint, summed in 64 bits: start (0, 0) and end (100, 40) give
    // (50, 20).
    curve->control = wxPoint(static_cast<int>((int64_t{curve->start.x} + curve->end.x) / 2),
                             static_cast<int>((int64_t{curve->start.y} + curve->end.y) / 2));
    curve->UpdateCurve();
    curve->SetEditHandle(kHandleControl);
    // Cancelling either drag discards the whole curve.
    if (ViewEditLoop(view, curve.get(), ID_SIZE, nullptr) == 0) return nullptr;
    return curve.release();
}
