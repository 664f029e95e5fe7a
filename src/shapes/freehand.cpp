/*
 * A freehand line is a rounded polyline sampled from a mouse drag. Capture clones the line into a
 * working copy with room for a capture and runs the view's edit loop with ID_RESIZE_DIRECT. Each
 * ResizeBy step either moves the last point or, once it has travelled far enough, leaves a copy
 * behind. During the capture the bounds come from running extremes instead of a pass over all
 * points. When the loop ends, the copy's storage is trimmed and applied to the original.
 */
#include "shapes/freehand.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "base/command_ids.h"
#include "model/data_view.h"
#include "model/geometry.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"

// Only the capture reserves its 1000 points (BeginCapture): a blank or read line keeps storage
// for what it holds, so that documents of many freehand lines stay small.
TDataFreehand::TDataFreehand(const wxPoint* pointList, unsigned n) : TDataPolyLine(pointList, n)
{
    m_kind = KIND_DATA_FREEHAND;
    rounded = 1;
}

TDataFreehand::TDataFreehand(uint32_t capacity) : TDataPolyLine(capacity)
{
    m_kind = KIND_DATA_FREEHAND;
    rounded = 1;
}

DStreamIn& TDataFreehand::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_DATA_FREEHAND, version)) return in;
    EndRecordHead(in, version, kVersion);
    return TDataPolyLine::Read(in);
}

DStreamOut& TDataFreehand::Write(DStreamOut& out) const
{
    // The freehand head comes first, then the plain polyline record, which Read hands on to
    // TDataPolyLine::Read after its own head.
    WriteRecordHead(out, KIND_DATA_FREEHAND, kVersion).PutChar('\n').PutChar('\t');
    return TDataPolyLine::Write(out);
}

bool TDataFreehand::CanResizeBy(const TRect* /*limit*/, int dx, int dy) const
{
    // Any nonzero movement counts as a resize step; a zero one would add nothing.
    return dx != 0 || dy != 0;
}

bool TDataFreehand::ResizeBy(int dx, int dy)
{
    // With marks set, the marked points move as in a polygon instead of the capture sampling.
    if (HasMarks()) return TDataPolygone::ResizeBy(dx, dy);
    const uint32_t n = points.GetCount();
    if (n == 0) return false;
    wxPoint* p = points.GetPointArray();
    const wxPoint next(p[n - 1].x + dx, p[n - 1].y + dy);
    // A line of one point, as made at the clicked spot, gets the dragged end as a second point, so
    // later steps have a last point to move.
    if (n == 1) {
        AppendCapturedPoint(next);
        return true;
    }
    // The last point follows the mouse, and once it is kSampleDistance or more from the point
    // before, a copy is appended that becomes the new moving end. Example: previous (0,0), last
    // moved to (7,0), distance 7 ≥ 7, so (7,0) is appended and the next step moves the copy.
    p[n - 1] = next;
    if (Distance(p[n - 2], p[n - 1]) >= kSampleDistance) AppendCapturedPoint(next);
    return true;
}

void TDataFreehand::BeginCapture(uint32_t capacity)
{
    ReservePoints(capacity);
    const uint32_t n = points.GetCount();
    // The extremes are seeded from the first point, so an empty line does not capture and its
    // points go through AddPoint.
    capturing = n > 0;
    if (!capturing) return;
    const wxPoint* p = points.GetPointArray();
    // One full pass seeds the extremes; after it, AppendCapturedPoint updates them one point at a
    // time.
    minX = maxX = p[0].x;
    minY = maxY = p[0].y;
    for (uint32_t i = 1; i < n; ++i) {
        minX = std::min<int64_t>(minX, p[i].x);
        maxX = std::max<int64_t>(maxX, p[i].x);
        minY = std::min<int64_t>(minY, p[i].y);
        maxY = std::max<int64_t>(maxY, p[i].y);
    }
}

void TDataFreehand::AppendCapturedPoint(const wxPoint& p)
{
    // Outside a capture, or on a rotated line, the running box does not hold, so the general
    // AddPoint is used.
    if (!capturing || angle != 0) {
        AddPoint(p);
        return;
    }
    // If the point array refuses the point, the bounds stay as they were.
    if (!points.AddPoint(p)) return;
    // Every point is in the box already but the new one: the box grows by it alone.
    minX = std::min<int64_t>(minX, p.x);
    maxX = std::max<int64_t>(maxX, p.x);
    minY = std::min<int64_t>(minY, p.y);
    maxY = std::max<int64_t>(maxY, p.y);
    const auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
    x1 = clamp(minX);
    y1 = clamp(minY);
    // Points all on one x or one y still get a frame one unit wide. Example: minX = maxX = 5 gives
    // x1 = 5 and x2 = 6. The 64-bit extremes let maxX + 1 pass INT_MAX before the clamp.
    x2 = clamp(maxX == minX ? maxX + 1 : maxX);
    y2 = clamp(maxY == minY ? maxY + 1 : maxY);
}

int TDataFreehand::DoCommand(TClient* view, int command)
{
    if (command == ID_RESIZE_DIRECT) return Capture(view);
    return TDataPolygone::DoCommand(view, command);
}

int TDataFreehand::Capture(TClient* view)
{
    // The capture runs on a clone, so the original is untouched until ApplyCommand and a cancelled
    // drag changes nothing.
    std::unique_ptr<TDataFreehand> copy(dynamic_cast<TDataFreehand*>(Clone(nullptr, 1)));
    if (!copy) return 0;
    copy->BeginCapture();
    const int result = ViewEditLoop(view, copy.get(), ID_RESIZE_DIRECT, this);
    copy->EndCapture();
    // A cancelled loop, a single point or points all on one spot leave the line as it was.
    if (result == 0 || !copy->IsValidCapture()) return 0;
    // Reserving just the point count lets the stored line keep only what it holds, not the
    // capture's room.
    copy->ReservePoints(copy->GetPointCount());
    ApplyCommand(ID_RESIZE_DIRECT, copy.get());
    return ID_RESIZE_DIRECT;
}

uint64_t TDataFreehand::GetCommandMask() const
{
    return CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_SIZE) | CommandBit(COMMAND_BIT_COLOR) |
           CommandBit(COMMAND_BIT_LINE_PROPERTIES) | CommandBit(COMMAND_BIT_ANGLE) |
           CommandBit(COMMAND_BIT_INFORMATIONS) | CommandBit(COMMAND_BIT_LAYER);
}

TData* TDataFreehand::Clone(TData* target, int flag) const
{
    if (!target) target = new TDataFreehand(points.GetPointArray(), points.GetCount());
    return TDataPolyLine::Clone(target, flag);
}

bool TDataFreehand::IsValidCapture() const
{
    const uint32_t n = points.GetCount();
    // The count is capped to fit the int that GetPointsBounds takes.
    return n > 1 && GetPointsBounds(points.GetPointArray(),
                                    static_cast<int>(std::min<uint32_t>(n, INT32_MAX)), nullptr);
}

void TDataFreehand::Register()
{
    RegisterFactory(KIND_DATA_FREEHAND, &TDataFreehand::Create);
}

// Without a view a blank line for the file reader.
TStreamable* TDataFreehand::Create(TClient* view, const wchar_t* /*option*/)
{
    const wxPoint origin(0, 0);
    // The reader's blank line has a single point at the origin, to be replaced by what it reads.
    if (!view) return new TDataFreehand(&origin, 1);
    // With a view, the line starts as one point at the click, and ResizeBy grows it from there.
    return CreateAtClickedPoint(view, ID_RESIZE_DIRECT,
                                [](const wxPoint& first) { return new TDataFreehand(&first, 1); });
}
