/*
 * Keeps a centre and a radius next to the polygon's points and generates the points from them.
 * UpdatePoints generates the points whenever the centre, radius or number of sides changes. MoveBy
 * shifts the centre and the points together. ResizeBy turns a drag step into a radius change
 * through GetRadiusDelta, then generates the points again or, for a count outside 3 to 20, scales
 * them about the centre. A version 2 record holds only centre and radius and leaves the points and
 * angle to the polygon's record; older records are converted on reading. The number-of-sides
 * command asks for a count and reports whether the points changed.
 */
#include "shapes/regular_polygon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include <wx/intl.h>

#include "base/command_ids.h"
#include "base/prompts.h"
#include "model/data_view.h"
#include "model/geometry.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"

// Shared by Create and the creation lambda: AskNumberOfSides updates it only when confirmed, and
// the lambda reads it afterwards.
int LastNumberOfSides = 3;

namespace {

// Both constructors give this to the polygon base; UpdatePoints still checks the capacity and
// enlarges it when a count needs more.
constexpr uint32_t kStorage = TDataPolygoneReg::kMaxSides;

} // namespace

TDataPolygoneReg::TDataPolygoneReg(const wxPoint& c, int r, int sides)
    : TDataPolygone(kStorage), centre(c), radius(r)
{
    m_kind = KIND_DATA_POLYGONE_REG;
    // The centre and radius are already set here because the points are generated from them; a
    // count outside 3 to 20 generates nothing.
    UpdatePoints(false, sides);
}

// Centre (0, 0), radius 0 and no generated points: Read or Clone fill it.
TDataPolygoneReg::TDataPolygoneReg() : TDataPolygone(kStorage)
{
    m_kind = KIND_DATA_POLYGONE_REG;
}

DStreamIn& TDataPolygoneReg::Read(DStreamIn& in)
{
    int32_t version = 0;
    // A record of another kind leaves the object untouched.
    if (!ReadRecordHead(in, KIND_DATA_POLYGONE_REG, version)) return in;
    int32_t cx = 0, cy = 0, r = 0, oldAngle = 0;
    in.ReadInt(cx).ReadInt(cy).ReadInt(r);
    // Records of version 1 and earlier store an angle after the radius; it is applied only once
    // the base data has been read.
    if (version <= 1) in.ReadInt(oldAngle);
    centre = wxPoint(cx, cy);
    radius = r;
    EndRecordHead(in, version, kVersion);
    // From version 2 on, the polygon's own record follows; it reads the points, the angle and the
    // base data.
    if (version >= 2) return TDataPolygone::Read(in);
    // Older records held the points and the angle themselves; the points are taken as stored.
    TPolygone stored;
    stored.Read(in);
    // SetAngle runs before the stored points are assigned, so the points end up exactly as read,
    // whatever SetAngle does to the points held at that moment.
    TData::Read(in);
    SetAngle(oldAngle, 0);
    points.Assign(stored);
    ClearMarks();
    return in;
}

DStreamOut& TDataPolygoneReg::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA_POLYGONE_REG, kVersion);
    // Only the centre and the radius go in this head. The points and the angle are left to the
    // polygon's record, which is why a version 2 record reads them there.
    out.PutChar(' ').WriteInt(centre.x).PutChar(' ').WriteInt(centre.y).PutChar(' ').WriteInt(radius);
    out.PutChar('\n').PutChar('\t');
    return TDataPolygone::Write(out);
}

bool TDataPolygoneReg::CanMoveBy(const TRect* limit, int dx, int dy) const
{
    // Without a limit every move is allowed. Otherwise only the centre's new position is tested:
    // it is summed in 64 bits and clamped, and the points are not tested.
    if (!limit) return true;
    return limit->HitTest(ClampToInt32(int64_t(centre.x) + dx), ClampToInt32(int64_t(centre.y) + dy));
}

namespace {

bool IsGeneratedCount(uint32_t n)
{
    // The counts UpdatePoints can generate, 3 to 20.
    return n >= uint32_t(TDataPolygoneReg::kMinSides) && n <= uint32_t(TDataPolygoneReg::kMaxSides);
}

} // namespace

bool TDataPolygoneReg::CanResizeBy(const TRect* /*limit*/, int dx, int dy) const
{
    // Points that cannot be generated are scaled about the centre, which needs a radius.
    if (!IsGeneratedCount(points.GetCount()) && radius <= 0) return false;
    // The limit is not consulted: a step is allowed whenever it gives a nonzero radius change.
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
    // For example, radius 10 with a step of dx 10, dy -4 gives d = 7, so the radius becomes 17.
    const int d = GetRadiusDelta(dx, dy);
    if (d == 0) return false;
    const uint32_t n = points.GetCount();
    if (IsGeneratedCount(n)) {
        // The same number of sides is generated again around the same centre with the new radius.
        radius = ClampToInt32(int64_t(radius) + d);
        UpdatePoints(false, 0);
        return true;
    }
    // A record may hold more points than a regular polygon is generated with: they move with
    // the radius, scaled about the centre.
    if (radius <= 0 || n == 0) return false;
    const int newRadius = ClampToInt32(int64_t(radius) + d);
    // For example, radius 10 growing to 15 gives scale 1.5: a point 20 to the right of the centre
    // moves to 30 to the right.
    const double scale = double(newRadius) / radius;
    wxPoint* p = points.GetPointArray();
    for (uint32_t i = 0; i < n; ++i) {
        p[i].x = ClampToInt32(std::llround(centre.x + (double(p[i].x) - centre.x) * scale));
        p[i].y = ClampToInt32(std::llround(centre.y + (double(p[i].y) - centre.y) * scale));
    }
    radius = newRadius;
    // The points moved, so marks and bounds made from the old points are dropped and recomputed.
    ClearMarks();
    UpdateBounds();
    return true;
}

void TDataPolygoneReg::MoveTo(int x, int y)
{
    // The offset is chosen so that the centre lands on (x, y); the points follow through MoveBy.
    MoveBy(x - centre.x, y - centre.y);
}

wxPoint TDataPolygoneReg::GetPivot() const
{
    return centre;
}

void TDataPolygoneReg::GetBounds(TRect* out, int mode) const
{
    // In this mode the first corner holds the centre, not a corner, and the second holds the width
    // and height.
    if (out && mode == BOUNDS_ORIGIN_SIZE) {
        out->x1 = centre.x;
        out->y1 = centre.y;
        out->x2 = ClampToInt32(GetWidth());
        out->y2 = ClampToInt32(GetHeight());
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

// The point commands of the polygon do not apply: everything else goes to the base drawing
// object.
int TDataPolygoneReg::DoCommand(TClient* view, int command)
{
    // A command of 0 asks the user through ChooseCommand; 0 again means nothing was chosen.
    if (command == 0) command = ChooseCommand(view);
    if (command == 0) return 0;
    if (command != ID_NUMBER_OF_SIDES) return TData::DoCommand(view, command);
    // The dialog offers the current count, kept within int range.
    int sides = static_cast<int>(std::min<uint32_t>(points.GetCount(), INT_MAX));
    if (!AskNumberOfSides(sides)) return 0;
    // A snapshot of the points: the command returns 0 when the new points equal the old ones, for
    // example when the same count is confirmed.
    const TPolygone before(points);
    UpdatePoints(false, sides);
    bool same = before.GetCount() == points.GetCount();
    for (uint32_t i = 0; same && i < points.GetCount(); ++i)
        same = before.GetPointArray()[i] == points.GetPointArray()[i];
    return same ? 0 : ID_NUMBER_OF_SIDES;
}

int TDataPolygoneReg::ApplyCommand(int command, TData* edited)
{
    switch (command) {
    case ID_POSITION:
    case ID_SIZE:
    case ID_ANGLE:
        // The copy's points are taken as they are: they were generated from its centre and
        // radius, or scaled with them when there are more than can be generated.
        if (auto* source = dynamic_cast<TDataPolygoneReg*>(edited)) {
            centre = source->centre;
            radius = source->radius;
            // The points are assigned after SetAngle, so the object holds the copy's points as
            // they are.
            SetAngle(source->angle, ID_ANGLE);
            points.Assign(source->points);
            ClearMarks();
            UpdateBounds();
        }
        // Returns 1 even when the edited object is not a regular polygon and nothing was taken
        // over.
        return 1;
    default:
        return TData::ApplyCommand(command, edited);
    }
}

TData* TDataPolygoneReg::Clone(TData* target, int flag) const
{
    // A target of another type still receives the TData part, but none of the fields below.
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
    // Only PLACE_MOVE acts, and it puts the centre on the target's first corner; every mode is
    // returned unchanged.
    if (mode == PLACE_MOVE) MoveBy(target.x1 - centre.x, target.y1 - centre.y);
    return mode;
}

void TDataPolygoneReg::UpdatePoints(bool keep, int sides)
{
    if (keep) {
        UpdateBounds();
        return;
    }
    // With 0 and no points the count is 0, which the range check below rejects.
    if (sides == 0) sides = static_cast<int>(std::min<uint32_t>(points.GetCount(), INT_MAX));
    if (sides < kMinSides || sides > kMaxSides) return;
    // If the capacity cannot be enlarged, the points stay as they were.
    if (points.GetCapacity() < static_cast<uint32_t>(sides) && !points.SetCapacity(sides)) return;
    wxPoint generated[kMaxSides];
    // The first vertex lies one radius straight above the centre. Each further vertex is that
    // point turned by i times 360/sides degrees about the centre, so 4 sides give turns of 90, 180
    // and 270.
    generated[0] = wxPoint(centre.x, ClampToInt32(int64_t(centre.y) - radius));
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
    // The drag direction decides the sign: dx 10, dy -4 gives 14, then 7 after halving. When dx
    // equals dy, dx is used: dx 6, dy 6 gives 3.
    int64_t d = int64_t(dx) - dy;
    if (d == 0) d = dx;
    // With dx 0, -dy is used, so dragging up grows the radius.
    if (d == 0) d = -int64_t(dy);
    // The halving turns a step of one pixel into 0, which refuses the step.
    d /= 2;
    if (d == 0) return 0;
    // A shrink never takes the radius below 2: radius 5 with d = -5 returns -3.
    if (d < 0 && int64_t(radius) + d <= 1) return ClampToInt32(2 - int64_t(radius));
    return ClampToInt32(d);
}

void TDataPolygoneReg::Register()
{
    RegisterFactory(KIND_DATA_POLYGONE_REG, &TDataPolygoneReg::Create);
}

bool AskNumberOfSides(int& sides)
{
    // A copy is used so that sides keeps its value when the dialog is cancelled.
    int value = sides;
    const wxString message =
        wxString::Format(_("Number of sides (%u-%u)"), unsigned(TDataPolygoneReg::kMinSides),
                         unsigned(TDataPolygoneReg::kMaxSides));
    if (AskInteger(nullptr, value, TDataPolygoneReg::kMinSides, TDataPolygoneReg::kMaxSides,
                   GetKindDisplayName(KIND_DATA_POLYGONE_REG), message, 2) != wxID_OK)
        return false;
    sides = value;
    return true;
}

// Without a view a blank polygon for the file reader.
TStreamable* TDataPolygoneReg::Create(TClient* view, const wchar_t* /*option*/)
{
    if (!view) return new TDataPolygoneReg;
    // A cancelled dialog makes no object.
    if (!AskNumberOfSides(LastNumberOfSides)) return nullptr;
    return CreateAtClickedPoint(view, ID_SIZE, [](const wxPoint& centre) {
        // The polygon starts with radius 5 at the clicked point and is then sized by dragging.
        return new TDataPolygoneReg(centre, 5, LastNumberOfSides);
    });
}
