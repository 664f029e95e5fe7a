#include "shapes/sine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "base/command_ids.h"
#include "model/draw_scope.h"
#include "model/geometry.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"
#include "shapes/point_math.h"

namespace {

// A quarter period in radians as the format has always computed it.
constexpr double kQuarterPeriod = 1.5707963;

int32_t ClampToInt(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int Truncate(double v)
{
    return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

} // namespace

TDataSin::TDataSin(int x, int y, int width, int height)
{
    m_kind = KIND_DATA_SIN;
    x1 = x;
    y1 = y;
    x2 = ClampToInt(int64_t(x) + width);
    y2 = ClampToInt(int64_t(y) + height);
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
    in.ReadInt(quarterCycles).ReadInt(startQuadrant);
    EndRecordHead(in, version, kVersion);
    if (version == 0) pen.Read(in);
    TData::Read(in);
    UpdateCurve();
    return in;
}

DStreamOut& TDataSin::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA_SIN, kVersion);
    out.PutChar(' ').WriteInt(quarterCycles).PutChar(' ').WriteInt(startQuadrant).PutChar('\n').PutChar('\t');
    return TData::Write(out);
}

void TDataSin::UpdateCurve()
{
    samples.reset();
    sampleCount = 0;
    const int q = quarterCycles;
    if (q <= 0) return;
    int64_t w = int64_t(x2) - x1;
    if (w / q <= 0) {
        x2 = ClampToInt(int64_t(x1) + q);
        w = int64_t(x2) - x1;
    }
    if (int64_t(y2) - y1 <= 1) y2 = ClampToInt(int64_t(y1) + 2);
    const double halfHeight = (double(y2) - y1) / 2.0;
    if (w <= 0) return;
    // One sample per pixel; a file may hold a width no screen shows, sampled more coarsely.
    const int64_t count = std::min<int64_t>(w + 1, kMaxSamples);
    std::unique_ptr<wxRealPoint[]> made(new (std::nothrow) wxRealPoint[static_cast<size_t>(count)]);
    if (!made) return;
    const double step = double(w) / double(count - 1);
    const double perPixel = q * kQuarterPeriod / double(w);
    const double phase = startQuadrant * kQuarterPeriod;
    for (int64_t i = 0; i < count; ++i) {
        const double x = i == count - 1 ? double(w) : std::floor(double(i) * step);
        made[i] = wxRealPoint(x, -std::sin(x * perPixel + phase) * halfHeight);
    }
    samples = std::move(made);
    sampleCount = static_cast<int32_t>(count);
}

bool TDataSin::HitTest(int x, int y) const
{
    const int width = std::max(1, GetLineWidth());
    TRect wide;
    GetBounds(&wide, BOUNDS_ROTATED_WIDE);
    if (!wide.TRect::HitTest(x, y) || sampleCount < 2) return false;
    int px = x, py = y;
    if (angle != 0) RotateXY(&px, &py, x1, y1, -angle);
    const int rx = ClampToInt(int64_t(px) - x1);
    const int ry = ClampToInt(int64_t(py) - (int64_t(y1) + y2) / 2);
    const wxRealPoint* s = samples.get();
    for (int i = 0; i + 1 < sampleCount; ++i) {
        if (IsPointNearSegment(rx, ry, Truncate(s[i].x), Truncate(s[i].y), Truncate(s[i + 1].x),
                               Truncate(s[i + 1].y), width))
            return true;
    }
    return false;
}

bool TDataSin::MoveBy(int dx, int dy)
{
    return TRect::MoveBy(dx, dy);
}

bool TDataSin::ResizeBy(int dx, int dy)
{
    const int oldWidth = GetWidth(), oldHeight = GetHeight();
    TRect::ResizeBy(dx, dy);
    if (GetWidth() != oldWidth || GetHeight() != oldHeight) UpdateCurve();
    return true;
}

bool TDataSin::Draw(wxGCDC* dc, int mode, int /*code*/, TPage* page)
{
    wxGraphicsContext* gc = dc ? dc->GetGraphicsContext() : nullptr;
    if (!gc) return false;
    if (page && !IsInDrawArea(page)) return false;
    const int halfHeight = GetHeight() / 2;
    TDrawScope scope(*dc, mode, pen, brush, TDrawScope::SELECT_ON_CONTEXT);
    scope.Place(x1, y1, angle);
    wxGraphicsPath path = gc->CreatePath();
    if (sampleCount > 0 && mode != DRAW_GHOST) {
        const wxRealPoint* s = samples.get();
        path.MoveToPoint(s[0].x, s[0].y + halfHeight);
        for (int i = 1; i < sampleCount; ++i)
            path.AddLineToPoint(s[i].x, s[i].y + halfHeight);
    } else {
        // While dragged or sized only the frame follows the mouse.
        path.AddRectangle(0, 0, GetWidth(), GetHeight());
    }
    gc->StrokePath(path);
    return true;
}

uint64_t TDataSin::GetCommandMask() const
{
    return CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_SIZE) | CommandBit(COMMAND_BIT_COLOR) |
           CommandBit(COMMAND_BIT_LINE_PROPERTIES) | CommandBit(COMMAND_BIT_ANGLE) |
           CommandBit(COMMAND_BIT_LAYER) | CommandBit(COMMAND_BIT_CURVE_SHAPE) |
           CommandBit(COMMAND_BIT_NUMBER_OF_CYCLES) | CommandBit(COMMAND_BIT_START_POSITION);
}

int TDataSin::DoCommand(TClient* view, int command)
{
    if (command == 0) command = ChooseCommand(view);
    if (command == 0) return 0;
    return TData::DoCommand(view, command);
}

int TDataSin::ApplyCommand(int command, TData* edited)
{
    switch (command) {
    case ID_POSITION:
    case ID_SIZE:
        if (edited) {
            SetRect(*edited);
            UpdateCurve();
        }
        return 1;
    default:
        return TData::ApplyCommand(command, edited);
    }
}

double TDataSin::GetArea() const
{
    if (sampleCount < 2) return 0.0;
    return SampledLength(samples.get(), sampleCount) * std::max(1, GetLineWidth());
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

// The interactive sizing needs the canvas; a view gives no object yet.
TStreamable* TDataSin::Create(TClient* view, const wchar_t* /*option*/)
{
    if (view) return nullptr;
    return new TDataSin(0, 0, 10, 10);
}
