/*
 * Implements the open multiline on top of the polygon's storage. Both constructors make the brush
 * transparent so the line is never filled. Reading takes this class's own head line, then the
 * polygon record. A flattened copy of the rounded curve is rebuilt after a read, a successful
 * command or a clone. HitTest either checks that kept copy or, when none is kept, walks the curve
 * again.
 */
#include "shapes/polyline.h"

#include <algorithm>
#include <cwchar>

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "base/command_ids.h"
#include "model/data_view.h"
#include "model/drawing_resources.h"
#include "model/geometry.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"

namespace {

// Uses the shared ghost brush when there is one; otherwise only the style changes to transparent.
void MakeTransparent(TBrush& brush)
{
    if (GhostBrush)
        brush.Assign(*GhostBrush);
    else
        brush.SetStyle(wxBRUSHSTYLE_TRANSPARENT);
}

} // namespace

TDataPolyLine::TDataPolyLine(const wxPoint* pointList, unsigned n) : TDataPolygone(pointList, n)
{
    m_kind = KIND_DATA_POLY_LINE;
    MakeTransparent(brush);
}

TDataPolyLine::TDataPolyLine(uint32_t capacity) : TDataPolygone(capacity)
{
    m_kind = KIND_DATA_POLY_LINE;
    MakeTransparent(brush);
}

TDataPolyLine::~TDataPolyLine() = default;

bool TDataPolyLine::ReadPolyLine(DStreamIn& in)
{
    int32_t version = 0;
    // False when the head is not there; nothing more is read, and Read then skips the curve
    // rebuild.
    if (!ReadRecordHead(in, KIND_DATA_POLY_LINE, version)) return false;
    // Version 2 kept the spline switch on this line.
    if (version == 2) {
        int32_t spline = 0;
        in.ReadInt(spline);
        // Any non-zero stored value becomes 1.
        rounded = spline != 0 ? 1 : 0;
    }
    EndRecordHead(in, version, kVersion);
    TDataPolygone::Read(in);
    return true;
}

DStreamIn& TDataPolyLine::Read(DStreamIn& in)
{
    // The curve depends on both the points and the rounding, so it is rebuilt only once the whole
    // record has been read.
    if (ReadPolyLine(in)) UpdateSmoothedPoints();
    return in;
}

DStreamOut& TDataPolyLine::Write(DStreamOut& out) const
{
    // The head line comes first and the polygon's own record follows, which is the order
    // ReadPolyLine expects.
    WriteRecordHead(out, KIND_DATA_POLY_LINE, kVersion).PutChar('\n').PutChar('\t');
    return TDataPolygone::Write(out);
}

void TDataPolyLine::UpdateSmoothedPoints()
{
    UpdateBounds();
    // The old curve is dropped first, so every early return below leaves no curve and HitTest
    // falls back to the walk.
    smoothed.reset();
    smoothedCount = 0;
    const uint32_t n = points.GetCount();
    // The flattening helpers take int counts, hence the INT32_MAX guard.
    if (!rounded || n <= 2 || n > INT32_MAX) return;
    const int count = GetSmoothedPointCount(static_cast<int>(n), kSmoothSteps);
    // A count above 1,048,576 points, which is 16 MB at 16 bytes a point, is not kept.
    if (count == 0 || count > kMaxKeptSmoothedPoints) return;
    wxRealPoint* room = nullptr;
    // The buffer is taken into smoothed only when its size matches the expected count.
    if (AllocSmoothedPoints(&room, static_cast<int>(n), kSmoothSteps) != count) return;
    smoothed.reset(room);
    const int made =
        SmoothPolylineInt(room, count, points.GetPointArray(), static_cast<int>(n), kSmoothSteps);
    // A failed flattening leaves the line without a kept curve.
    if (made <= 0) {
        smoothed.reset();
        return;
    }
    smoothedCount = made;
}

bool TDataPolyLine::HitTest(int x, int y) const
{
    const uint32_t n = points.GetCount();
    if (n == 0) return false;
    TRect wide;
    // Quick rejection by the rotated bounds, widened before any segment is tested.
    GetBounds(&wide, BOUNDS_ROTATED_WIDE);
    if (!wide.TRect::HitTest(x, y)) return false;
    int width = GetLineWidth();
    // A width of 0 or 1 is raised to 2 so that thin lines stay clickable.
    if (width <= 1) width = 2;
    wxPoint p(x, y);
    // The points are not turned; instead the click is turned back by -angle about the pivot, into
    // the points' own frame.
    if (angle != 0) {
        const wxPoint pivot = GetPivot();
        RotatePoint(&p, pivot.x, pivot.y, -angle);
    }
    const wxPoint* q = points.GetPointArray();
    // These are the same conditions under which UpdateSmoothedPoints builds a curve.
    if (rounded && n > 2 && n <= INT32_MAX) {
        const auto nearRun = [&](const wxRealPoint* s, int count) {
            for (int i = 0; i + 1 < count; ++i) {
                if (IsPointNearSegment(p.x, p.y, static_cast<int>(s[i].x), static_cast<int>(s[i].y),
                                       static_cast<int>(s[i + 1].x), static_cast<int>(s[i + 1].y), width))
                    return true;
            }
            return false;
        };
        if (smoothedCount > 1) return nearRun(smoothed.get(), smoothedCount);
        // A segment is near only within its box widened by the margin, and its ends, truncated,
        // within a pixel of the corner's triangle.
        const double reach = width / 2 + 2;
        const SmoothedCornerFilter aroundPoint = [&](const wxRealPoint& a, const wxRealPoint& b,
                                                     const wxRealPoint& c) {
            return p.x >= std::min({a.x, b.x, c.x}) - reach && p.x <= std::max({a.x, b.x, c.x}) + reach &&
                   p.y >= std::min({a.y, b.y, c.y}) - reach && p.y <= std::max({a.y, b.y, c.y}) + reach;
        };
        bool hit = false;
        // Corners the filter rejects are never flattened, and the callback returning false stops
        // the walk at the first hit.
        WalkSmoothedPolyline(
            q, static_cast<int>(n), kSmoothSteps,
            [&](const wxRealPoint* s, int count) {
                hit = nearRun(s, count);
                return !hit;
            },
            &aroundPoint);
        return hit;
    }
    // A single point is tested as a zero-length segment.
    if (n == 1) return IsPointNearSegment(p.x, p.y, q[0].x, q[0].y, q[0].x, q[0].y, width);
    // Only consecutive pairs are tested; there is no edge from the last point back to point 0.
    for (uint32_t i = 0; i + 1 < n; ++i) {
        if (IsPointNearSegment(p.x, p.y, q[i].x, q[i].y, q[i + 1].x, q[i + 1].y, width)) return true;
    }
    return false;
}

uint64_t TDataPolyLine::GetCommandMask() const
{
    // The background colour is dropped from the mask, since the line is never filled.
    return TDataPolygone::GetCommandMask() & ~CommandBit(COMMAND_BIT_BACKGROUND_COLOR);
}

int TDataPolyLine::ApplyCommand(int command, TData* edited)
{
    const int result = TDataPolygone::ApplyCommand(command, edited);
    // A command may have changed the points or the rounding, so the curve is rebuilt.
    if (result) UpdateSmoothedPoints();
    return result;
}

TData* TDataPolyLine::Clone(TData* target, int flag) const
{
    if (!target) target = new TDataPolyLine(points.GetPointArray(), points.GetCount());
    TDataPolygone::Clone(target, flag);
    // A target of another class gets no curve rebuild.
    if (auto* copy = dynamic_cast<TDataPolyLine*>(target)) copy->UpdateSmoothedPoints();
    return target;
}

void TDataPolyLine::Register()
{
    RegisterFactory(KIND_DATA_POLY_LINE, &TDataPolyLine::Create);
}

// Without a view a blank multiline for the file reader.
TStreamable* TDataPolyLine::Create(TClient* view, const wchar_t* option)
{
    return CreateFromFirstPoint(
        view, option, [](const wxPoint& first) -> TDataPolygone* { return new TDataPolyLine(&first, 1); });
}

int TDataPolyLine::ShowInformation(TClient* view)
{
    const wxPoint pivot = GetPivot();
    const uint32_t n = points.GetCount();
    wxString text;
    text << _("Position : ") << pivot.x << ", " << pivot.y << "\n";
    text << _("Segments : ") << (n > 0 ? n - 1 : 0) << "\n";
    // The length is measured with false, that is, without a closing edge; 5 points give 4
    // segments.
    text << _("Total Length : ") << FormatViewMeasure(view, points.GetLength(false), VIEW_MEASURE_LENGTH)
         << "\n";
    text << _("Angle : ") << angle << wxString::FromUTF8("\xc2\xba") << "\n";
    wxMessageBox(text, GetKindDisplayName(m_kind), wxOK | wxICON_INFORMATION, ViewWindow(view));
    return 1;
}
