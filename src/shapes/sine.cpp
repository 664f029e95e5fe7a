/*
 * A wave drawn across its rectangle. The shape of the wave comes from two stored values, the
 * number of quarter cycles and the start quadrant. PointAt computes any point from the rectangle's
 * width and height, and UpdateCurve derives the sample count from the width, enlarging a rectangle
 * too small for the curve. HitTest and GetArea step through the samples, while Draw samples afresh
 * per device pixel over the part in view. Every change of the size or of the cycle count has to be
 * followed by UpdateCurve. When the sample count is 0, Draw shows only the frame.
 */
#include "shapes/sine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <wx/intl.h>

#include "base/command_ids.h"
#include "base/prompts.h"
#include "model/draw_scope.h"
#include "model/geometry.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"
#include "shapes/point_math.h"
#include "model/data_view.h"

namespace {

// A quarter period in radians as the format has always computed it.
constexpr double kQuarterPeriod = 1.5707963;

} // namespace

TDataSin::TDataSin(int x, int y, int width, int height)
{
    m_kind = KIND_DATA_SIN;
    x1 = x;
    y1 = y;
    // The corners are summed in 64 bits and clamped, so a corner near the int limit stays in
    // range.
    x2 = ClampToInt32(int64_t(x) + width);
    y2 = ClampToInt32(int64_t(y) + height);
    // Counts the samples and brings a too small rectangle up to the least the curve needs.
    UpdateCurve();
}

TDataSin::TDataSin()
{
    m_kind = KIND_DATA_SIN;
}

TDataSin::~TDataSin() = default;

DStreamIn& TDataSin::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_DATA_SIN, version)) return in;
    int32_t cycles = 4;
    int32_t quadrant = 0;
    in.ReadInt(cycles).ReadInt(quadrant);
    // Values from a file are clamped like the dialog's: 0 becomes 1 and 1000 becomes 400.
    SetQuarterCycles(cycles);
    SetStartQuadrant(quadrant);
    EndRecordHead(in, version, kVersion);
    // Version 0 records hold a pen of their own before the base data.
    if (version == 0) pen.Read(in);
    TData::Read(in);
    // The sample count is never stored, so it is derived again here.
    UpdateCurve();
    return in;
}

DStreamOut& TDataSin::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA_SIN, kVersion);
    // Only the two curve values are written; the samples are not.
    out.PutChar(' ').WriteInt(quarterCycles).PutChar(' ').WriteInt(startQuadrant).PutChar('\n').PutChar('\t');
    return TData::Write(out);
}

void TDataSin::SetQuarterCycles(int n)
{
    quarterCycles = std::clamp(n, kMinQuarterCycles, kMaxQuarterCycles);
}

void TDataSin::SetStartQuadrant(int q)
{
    startQuadrant = std::clamp(q, 0, 3);
}

void TDataSin::UpdateCurve()
{
    // Reset first, so that every early return leaves 0 samples and Draw shows only the frame.
    sampleCount = 0;
    const int q = quarterCycles;
    if (q <= 0) return;
    int64_t w = int64_t(x2) - x1;
    // A width smaller than the quarter-cycle count is widened to that count: with 4 quarter cycles
    // and width 3, x2 becomes x1 + 4.
    if (w / q <= 0) {
        x2 = ClampToInt32(int64_t(x1) + q);
        w = int64_t(x2) - x1;
    }
    // A height of 1 or less becomes 2, so the wave has some amplitude.
    if (int64_t(y2) - y1 <= 1) y2 = ClampToInt32(int64_t(y1) + 2);
    // The clamped x2 can still leave no width when x1 is near the int limit.
    if (w <= 0) return;
    // One sample per pixel of width plus the right end: width 100 gives 101 samples, while width
    // 100000 is capped at 65536.
    sampleCount = static_cast<int32_t>(std::min<int64_t>(w + 1, kMaxSamples));
}

wxRealPoint TDataSin::PointAt(double x) const
{
    const double w = double(x2) - x1;
    const double halfHeight = (double(y2) - y1) / 2.0;
    // The width spans quarterCycles quarter periods, and the start quadrant shifts the phase by
    // whole quarters. The sine is negated because y grows downward. For example, with 4 quarter
    // cycles, start 0 and height 20, the point at a quarter of the width lies 10 above the middle
    // line.
    const double perPixel = quarterCycles * kQuarterPeriod / w;
    return wxRealPoint(x, -std::sin(x * perPixel + startQuadrant * kQuarterPeriod) * halfHeight);
}

wxRealPoint TDataSin::GetSample(int i) const
{
    // An index outside the samples gives (0, 0).
    if (i < 0 || i >= sampleCount) return wxRealPoint();
    const double w = double(x2) - x1;
    // The last sample is taken exactly at the width. The others are floored to whole x values:
    // width 100 with 101 samples puts sample i at x = i.
    if (i == sampleCount - 1) return PointAt(w);
    return PointAt(std::floor(double(i) * (w / double(sampleCount - 1))));
}

bool TDataSin::HitTest(int x, int y) const
{
    // A width of at least 1 is used, so a thin line can still be hit.
    const int width = std::max(1, GetLineWidth());
    TRect wide;
    GetBounds(&wide, BOUNDS_ROTATED_WIDE);
    // A point outside the widened bounds is rejected before any sample is touched, and fewer than
    // two samples form no segment.
    if (!wide.TRect::HitTest(x, y) || sampleCount < 2) return false;
    int px = x, py = y;
    // The point is turned back about (x1, y1), the corner Draw turns the curve about, so it can be
    // compared with unrotated samples.
    if (angle != 0) RotateXY(&px, &py, x1, y1, -angle);
    const int rx = ClampToInt32(int64_t(px) - x1);
    // ry is measured from the middle line, the frame GetSample uses.
    const int ry = ClampToInt32(int64_t(py) - (int64_t(y1) + y2) / 2);
    // Only the part of the curve within a line width of the point can be near it.
    const double w = double(x2) - x1;
    const double step = sampleCount > 1 ? w / double(sampleCount - 1) : 1.0;
    // For example, with step 1, rx 50 and width 2, samples 46 to 54 are checked instead of the
    // whole curve.
    const int64_t first = std::max<int64_t>(0, int64_t(std::floor((double(rx) - width - 1) / step)) - 1);
    const int64_t last =
        std::min<int64_t>(sampleCount - 1, int64_t(std::ceil((double(rx) + width + 1) / step)) + 1);
    for (int64_t i = first; i < last; ++i) {
        const wxRealPoint a = GetSample(static_cast<int>(i));
        const wxRealPoint b = GetSample(static_cast<int>(i + 1));
        // The sample coordinates are truncated to whole numbers for the segment test.
        if (IsPointNearSegment(rx, ry, TruncateToInt(a.x), TruncateToInt(a.y), TruncateToInt(b.x),
                               TruncateToInt(b.y), width))
            return true;
    }
    return false;
}

bool TDataSin::MoveBy(int dx, int dy)
{
    // Only the rectangle moves; the samples are relative to it and need no update.
    return TRect::MoveBy(dx, dy);
}

bool TDataSin::ResizeBy(int dx, int dy)
{
    const int oldWidth = GetWidth(), oldHeight = GetHeight();
    TRect::ResizeBy(dx, dy);
    // UpdateCurve runs only when the size changed; the step is always accepted.
    if (GetWidth() != oldWidth || GetHeight() != oldHeight) UpdateCurve();
    return true;
}

bool TDataSin::Draw(wxGCDC* dc, int mode, int /*code*/, TPage* page)
{
    wxGraphicsContext* gc = dc ? dc->GetGraphicsContext() : nullptr;
    // Without a graphics context nothing is drawn.
    if (!gc) return false;
    // When a page is given and the object lies outside its drawing area, nothing is drawn.
    if (page && !IsInDrawArea(page)) return false;
    const int halfHeight = GetHeight() / 2;
    TDrawScope scope(*dc, mode, pen, brush, TDrawScope::SELECT_ON_CONTEXT);
    scope.Place(x1, y1, angle);
    wxGraphicsPath path = gc->CreatePath();
    if (sampleCount > 0 && mode != DRAW_GHOST) {
        // Sampled once per device pixel, on one grid from the left end whatever part is painted, over
        // the part of the width that can be seen and what the pen reaches into it from outside: parts
        // of a view painted apart draw the same points where they meet, and the work and memory
        // follow what is drawn, whatever width the file gave.
        const double w = double(x2) - x1;
        double from = 0.0, to = w, perUnit = 1.0, top = 0, bottom = 0;
        // GetVisibleBox narrows from and to to the span of the width in view and gives the device
        // pixels per unit. When it reports clipping, the span is widened below by the pen's reach.
        const bool clipped = GetVisibleBox(*dc, from, top, to, bottom, perUnit);
        // One device pixel per step, but never more than kMaxSamples steps over the width. Width
        // 1000 at 2 pixels per unit gives step 0.5, while width 1000000 at 1 pixel per unit gives
        // about 15.26.
        const double step = std::max(1.0 / perUnit, w / (kMaxSamples - 1));
        if (clipped) {
            // A stroke reaches half its width from its line, a mitred corner up to five widths.
            const double reach = 5.0 * std::max(1, GetLineWidth()) + 2.0 / perUnit;
            from = std::max(0.0, from - reach);
            to = std::min(w, to + reach);
        }
        if (from <= to) {
            // The first and last grid indices are counted from the left end. The last point is
            // clamped to the width by the std::min below, so the curve never runs past its right
            // end.
            const double first = std::floor(from / step), last = std::ceil(to / step);
            for (double k = first; k <= last; ++k) {
                const wxRealPoint p = PointAt(std::min(w, k * step));
                if (k == first)
                    path.MoveToPoint(p.x, p.y + halfHeight);
                else
                    path.AddLineToPoint(p.x, p.y + halfHeight);
            }
        }
    } else {
        // While dragged or sized only the frame follows the mouse.
        path.AddRectangle(0, 0, GetWidth(), GetHeight());
    }
    // The path is only stroked, never filled.
    gc->StrokePath(path);
    return true;
}

// No "Curve Shape": a wave has no control point, and a command that changes nothing would only
// record an empty undo step.
uint64_t TDataSin::GetCommandMask() const
{
    return CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_SIZE) | CommandBit(COMMAND_BIT_COLOR) |
           CommandBit(COMMAND_BIT_LINE_PROPERTIES) | CommandBit(COMMAND_BIT_ANGLE) |
           CommandBit(COMMAND_BIT_LAYER) | CommandBit(COMMAND_BIT_NUMBER_OF_CYCLES) |
           CommandBit(COMMAND_BIT_START_POSITION);
}

int TDataSin::DoCommand(TClient* view, int command)
{
    if (command == 0) command = ChooseCommand(view);
    if (command == 0) return 0;
    switch (command) {
    case ID_NUMBER_OF_CYCLES: {
        // The dialog keeps the count within 1 to 400. UpdateCurve follows because more quarter
        // cycles may need a wider rectangle.
        int cycles = quarterCycles;
        if (AskInteger(ViewWindow(view), cycles, kMinQuarterCycles, kMaxQuarterCycles, _("Cycles Count"),
                       _("Cycle Quarters"), 3) != wxID_OK)
            return 0;
        SetQuarterCycles(cycles);
        UpdateCurve();
        return command;
    }
    case ID_START_POSITION: {
        // The dialog shows quadrants 1 to 4, while 0 to 3 are stored: entering 2 stores 1. The
        // sample count does not depend on the quadrant, so no UpdateCurve is needed.
        int quadrant = startQuadrant + 1;
        if (AskInteger(ViewWindow(view), quadrant, 1, 4, _("Cycle Start"), _("Quadrant"), 3) != wxID_OK)
            return 0;
        SetStartQuadrant(quadrant - 1);
        return command;
    }
    default:
        return TData::DoCommand(view, command);
    }
}

int TDataSin::ApplyCommand(int command, TData* edited)
{
    switch (command) {
    case ID_POSITION:
    case ID_SIZE:
        if (edited) {
            // The sample count depends on the new width, so it is derived again.
            SetRect(*edited);
            UpdateCurve();
        }
        return 1;
    case ID_NUMBER_OF_CYCLES:
    case ID_START_POSITION:
        // Both values are taken over whichever of the two commands was applied.
        if (auto* source = dynamic_cast<TDataSin*>(edited)) {
            SetQuarterCycles(source->quarterCycles);
            SetStartQuadrant(source->startQuadrant);
            UpdateCurve();
        }
        return 1;
    default:
        return TData::ApplyCommand(command, edited);
    }
}

double TDataSin::GetArea() const
{
    // Fewer than two samples have no length and give 0.
    if (sampleCount < 2) return 0.0;
    double length = 0.0;
    wxRealPoint previous = GetSample(0);
    for (int i = 1; i < sampleCount; ++i) {
        const wxRealPoint next = GetSample(i);
        length += DistanceD(previous.x, previous.y, next.x, next.y);
        previous = next;
    }
    // The polyline's length times the line width (at least 1): for example, a length of 150 with
    // width 2 gives 300.
    return length * std::max(1, GetLineWidth());
}

TData* TDataSin::Clone(TData* target, int flag) const
{
    if (!target) target = new TDataSin;
    TData::Clone(target, flag);
    if (auto* copy = dynamic_cast<TDataSin*>(target)) {
        copy->quarterCycles = quarterCycles;
        copy->startQuadrant = startQuadrant;
        // Working copies of interactive edits show only the frame: no samples needed.
        if (flag == 0) copy->UpdateCurve();
    }
    return target;
}

void TDataSin::Register()
{
    RegisterFactory(KIND_DATA_SIN, &TDataSin::Create);
}

// A 10 x 10 wave at the clicked corner, then sized with the mouse.
TStreamable* TDataSin::Create(TClient* view, const wchar_t* /*option*/)
{
    // Without a view, a 10 x 10 wave at the origin for the file reader.
    if (!view) return new TDataSin(0, 0, 10, 10);
    return CreateAtClickedPoint(
        view, ID_SIZE, [](const wxPoint& corner) { return new TDataSin(corner.x, corner.y, 10, 10); });
}
