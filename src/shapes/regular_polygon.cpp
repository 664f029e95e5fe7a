#include "shapes/regular_polygon.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/command_ids.h"
#include "model/geometry.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"

int LastNumberOfSides = 3;

namespace {

constexpr uint32_t kStorage = TDataPolygoneReg::kMaxSides;

int32_t ClampToInt(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

TDataPolygoneReg::TDataPolygoneReg(const wxPoint& c, int r, int sides)
    : TDataPolygone(kStorage), centre(c), radius(r)
{
    m_kind = KIND_DATA_POLYGONE_REG;
    UpdatePoints(false, sides);
}

TDataPolygoneReg::TDataPolygoneReg() : TDataPolygone(kStorage)
{
    m_kind = KIND_DATA_POLYGONE_REG;
}

DStreamIn& TDataPolygoneReg::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_DATA_POLYGONE_REG, version)) return in;
    int32_t cx = 0, cy = 0, r = 0, oldAngle = 0;
    in.ReadInt(cx).ReadInt(cy).ReadInt(r);
    if (version <= 1) in.ReadInt(oldAngle);
    centre = wxPoint(cx, cy);
    radius = r;
    EndRecordHead(in, version, kVersion);
    if (version >= 2) return TDataPolygone::Read(in);
    // Older records held the points and the angle themselves; the points are taken as stored.
    TPolygone stored;
    stored.Read(in);
    TData::Read(in);
    SetAngle(oldAngle, 0);
    points.Assign(stored);
    ClearMarks();
    return in;
}

DStreamOut& TDataPolygoneReg::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA_POLYGONE_REG, kVersion);
    out.PutChar(' ').WriteInt(centre.x).PutChar(' ').WriteInt(centre.y).PutChar(' ').WriteInt(radius);
    out.PutChar('\n').PutChar('\t');
    return TDataPolygone::Write(out);
}

bool TDataPolygoneReg::CanMoveBy(const TRect* limit, int dx, int dy) const
{
    if (!limit) return true;
    return limit->HitTest(ClampToInt(int64_t(centre.x) + dx), ClampToInt(int64_t(centre.y) + dy));
}

bool TDataPolygoneReg::CanResizeBy(const TRect* /*limit*/, int dx, int dy) const
{
    return GetRadiusDelta(dx, dy) != 0;
}

bool TDataPolygoneReg::MoveBy(int dx, int dy)
{
    centre.x += dx;
    centre.y += dy;
    return TDataPolygone::MoveBy(dx, dy);
}

bool TDataPolygoneReg::ResizeBy(int dx, int dy)
{
    const int d = GetRadiusDelta(dx, dy);
    if (d == 0) return false;
    radius = ClampToInt(int64_t(radius) + d);
    UpdatePoints(false, 0);
    return true;
}

void TDataPolygoneReg::MoveTo(int x, int y)
{
    MoveBy(x - centre.x, y - centre.y);
}

wxPoint TDataPolygoneReg::GetPivot() const
{
    return centre;
}

void TDataPolygoneReg::GetBounds(TRect* out, int mode) const
{
    if (out && mode == BOUNDS_ORIGIN_SIZE) {
        out->x1 = centre.x;
        out->y1 = centre.y;
        out->x2 = GetWidth();
        out->y2 = GetHeight();
        return;
    }
    TDataPolygone::GetBounds(out, mode);
}

uint64_t TDataPolygoneReg::GetCommandMask() const
{
    return CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_SIZE) | CommandBit(COMMAND_BIT_COLOR) |
           CommandBit(COMMAND_BIT_LINE_PROPERTIES) | CommandBit(COMMAND_BIT_ANGLE) |
           CommandBit(COMMAND_BIT_BACKGROUND_COLOR) | CommandBit(COMMAND_BIT_INFORMATIONS) |
           CommandBit(COMMAND_BIT_CENTER) | CommandBit(COMMAND_BIT_LAYER) |
           CommandBit(COMMAND_BIT_NUMBER_OF_SIDES);
}

// The point commands of the polygon do not apply: everything goes to the base drawing object.
int TDataPolygoneReg::DoCommand(TClient* view, int command)
{
    if (command == 0) command = ChooseCommand(view);
    if (command == 0) return 0;
    return TData::DoCommand(view, command);
}

int TDataPolygoneReg::ApplyCommand(int command, TData* edited)
{
    switch (command) {
    case ID_POSITION:
    case ID_SIZE:
    case ID_ANGLE:
        if (auto* source = dynamic_cast<TDataPolygoneReg*>(edited)) {
            centre = source->centre;
            radius = source->radius;
            SetAngle(source->angle, ID_ANGLE);
            UpdatePoints(false, static_cast<int>(source->GetPointCount()));
        }
        return 1;
    default:
        return TData::ApplyCommand(command, edited);
    }
}

TData* TDataPolygoneReg::Clone(TData* target, int flag) const
{
    if (!target) target = new TDataPolygoneReg;
    TData::Clone(target, flag);
    if (auto* copy = dynamic_cast<TDataPolygoneReg*>(target)) {
        copy->points.Assign(points);
        copy->ClearMarks();
        copy->centre = centre;
        copy->radius = radius;
        copy->rounded = rounded;
    }
    return target;
}

int TDataPolygoneReg::PlaceAt(const TRect& target, int mode)
{
    if (mode == PLACE_MOVE) MoveBy(target.x1 - centre.x, target.y1 - centre.y);
    return mode;
}

void TDataPolygoneReg::UpdatePoints(bool keep, int sides)
{
    if (keep) {
        UpdateBounds();
        return;
    }
    if (sides == 0) sides = static_cast<int>(std::min<uint32_t>(points.GetCount(), INT_MAX));
    if (sides < kMinSides || sides > kMaxSides) return;
    if (points.GetCapacity() < static_cast<uint32_t>(sides) && !points.SetCapacity(sides)) return;
    wxPoint generated[kMaxSides];
    generated[0] = wxPoint(centre.x, ClampToInt(int64_t(centre.y) - radius));
    for (int i = 1; i < sides; ++i) {
        generated[i] = generated[0];
        RotatePoint(&generated[i], centre.x, centre.y, i * 360.0 / sides);
    }
    points.SetPoints(generated, static_cast<uint32_t>(sides));
    ClearMarks();
    UpdateBounds();
}

int TDataPolygoneReg::GetRadiusDelta(int dx, int dy) const
{
    int64_t d = int64_t(dx) - dy;
    if (d == 0) d = dx;
    if (d == 0) d = -int64_t(dy);
    d /= 2;
    if (d == 0) return 0;
    if (d < 0 && int64_t(radius) + d <= 1) return ClampToInt(2 - int64_t(radius));
    return ClampToInt(d);
}

void TDataPolygoneReg::Register()
{
    RegisterFactory(KIND_DATA_POLYGONE_REG, &TDataPolygoneReg::Create);
}

// The interactive creation needs the canvas; a view gives no object yet.
TStreamable* TDataPolygoneReg::Create(TClient* view, const wchar_t* /*option*/)
{
    if (view) return nullptr;
    return new TDataPolygoneReg;
}
