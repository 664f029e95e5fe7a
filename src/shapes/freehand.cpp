#include "shapes/freehand.h"

#include <algorithm>
#include <cstdint>

#include "model/geometry.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"
#include "shapes/curve_command_bits.h"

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
    WriteRecordHead(out, KIND_DATA_FREEHAND, kVersion).PutChar('\n').PutChar('\t');
    return TDataPolyLine::Write(out);
}

bool TDataFreehand::CanResizeBy(const TRect* /*limit*/, int dx, int dy) const
{
    return dx != 0 || dy != 0;
}

bool TDataFreehand::ResizeBy(int dx, int dy)
{
    if (HasMarks()) return TDataPolygone::ResizeBy(dx, dy);
    const uint32_t n = points.GetCount();
    if (n == 0) return false;
    wxPoint* p = points.GetPointArray();
    const wxPoint next(p[n - 1].x + dx, p[n - 1].y + dy);
    if (n == 1) {
        AddPoint(next);
        return true;
    }
    p[n - 1] = next;
    if (Distance(p[n - 2], p[n - 1]) >= kSampleDistance) AddPoint(next);
    return true;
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
    return n > 1 && GetPointsBounds(points.GetPointArray(),
                                    static_cast<int>(std::min<uint32_t>(n, INT32_MAX)), nullptr);
}

void TDataFreehand::Register()
{
    RegisterFactory(KIND_DATA_FREEHAND, &TDataFreehand::Create);
}

// The mouse capture needs the canvas; a view gives no object yet.
TStreamable* TDataFreehand::Create(TClient* view, const wchar_t* /*option*/)
{
    if (view) return nullptr;
    const wxPoint origin(0, 0);
    return new TDataFreehand(&origin, 1);
}
