/*
 * Implements the rectangle's geometry and its record line. Moved edges go through AddClamped,
 * which saturates at the int32 range instead of wrapping, and sizes are taken in 64 bits and
 * narrowed with ClampToInt32. Each Can method applies its change to a plain TRect copy and hands
 * that copy to CentreInLimit to test against the limit. Constructors set the kind to KIND_RECT,
 * while assignment keeps the target's kind.
 */
#include "model/rect.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/command_ids.h"
#include "model/geometry.h"
#include "model/muldiv.h"
#include "model/record.h"
#include "model/stream.h"

namespace {

// An edge moved by a delta, kept in the int range instead of wrapping.
int32_t AddClamped(int32_t value, int64_t delta)
{
    // Summed in 64 bits: INT32_MAX plus 5 is 2147483652, which the clamp brings back to INT32_MAX.
    const int64_t sum = int64_t(value) + delta;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

} // namespace

TRect::TRect()
{
    m_kind = KIND_RECT;
}

// The far edges are origin plus size, saturated. Nothing normalizes here, so a negative width
// leaves x2 left of x1.
TRect::TRect(int x, int y, int width, int height)
    : x1(x), y1(y), x2(AddClamped(x, width)), y2(AddClamped(y, height))
{
    m_kind = KIND_RECT;
}

TRect::TRect(const wxPoint& a, const wxPoint& b) : x1(a.x), y1(a.y), x2(b.x), y2(b.y)
{
    m_kind = KIND_RECT;
    Normalize();
}

TRect::TRect(const wxRect& r) : x1(r.x), y1(r.y), x2(AddClamped(r.x, r.width)), y2(AddClamped(r.y, r.height))
{
    m_kind = KIND_RECT;
    Normalize();
}

TRect::TRect(const TRect& other)
    : TStreamable(other), x1(other.x1), y1(other.y1), x2(other.x2), y2(other.y2), corner(other.corner),
      angle(other.angle), rectFlags(other.rectFlags), ratioWidth(other.ratioWidth),
      ratioHeight(other.ratioHeight)
{
    m_kind = KIND_RECT;
}

// Assigning keeps the kind of the target: a drawing object stays what it is.
TRect& TRect::operator=(const TRect& other)
{
    x1 = other.x1;
    y1 = other.y1;
    x2 = other.x2;
    y2 = other.y2;
    corner = other.corner;
    angle = other.angle;
    rectFlags = other.rectFlags;
    ratioWidth = other.ratioWidth;
    ratioHeight = other.ratioHeight;
    return *this;
}

TRect::~TRect() = default;

DStreamIn& TRect::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_RECT, version)) return in;
    // A version 0 record holds only the four edges, so angle and corner are reset rather than
    // keeping earlier values.
    angle = 0;
    corner = 0;
    in.ReadInt(x1).ReadInt(y1).ReadInt(x2).ReadInt(y2);
    if (version > 0) in.ReadInt(angle).ReadInt(corner);
    // The one angle that cannot be negated (every rotation back does) is taken to the same turn.
    if (angle == INT32_MIN) angle %= 360;
    EndRecordHead(in, version, kVersion);
    return in;
}

DStreamOut& TRect::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_RECT, kVersion);
    for (int32_t field : {x1, y1, x2, y2, angle, corner})
        out.PutChar(' ').WriteInt(field);
    return out.PutChar('\n');
}

bool TRect::HitTest(int x, int y) const
{
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

bool TRect::IsInside(const TRect& r) const
{
    return x1 >= r.x1 && y1 >= r.y1 && x2 <= r.x2 && y2 <= r.y2;
}

bool TRect::CentreInLimit(const TRect* limit, const TRect& changed, int turnAngle) const
{
    if (!limit) return true;
    wxPoint c = changed.GetCentre();
    // The centre is turned by the angle the caller passes, about this object's pivot (GetPivot,
    // the top-left corner in TRect) and not the copy's. A zero angle tests the centre as it is.
    if (turnAngle != 0) {
        const wxPoint pivot = GetPivot();
        RotatePoint(&c, pivot.x, pivot.y, turnAngle);
    }
    return limit->HitTest(c.x, c.y);
}

bool TRect::CanMoveBy(const TRect* limit, int dx, int dy) const
{
    TRect copy(*this);
    copy.TRect::MoveBy(dx, dy);
    return CentreInLimit(limit, copy, angle);
}

bool TRect::CanResizeBy(const TRect* limit, int dw, int dh) const
{
    // No change cannot move the centre, so it passes even when the centre is already outside the
    // limit.
    if (dw == 0 && dh == 0) return true;
    if (corner != 0) {
        // A shrink may not leave the width or height at or below twice the radius.
        const int64_t twice = 2 * int64_t(corner);
        // E.g. x1 = 0, x2 = 100, corner 20, dw = -60: 100 - 60 - 40 = 0 <= 0, so a width of 40,
        // exactly twice the radius, is refused.
        if (dw < 0 && int64_t(x2) + dw - twice <= x1) return false;
        if (dh < 0 && int64_t(y2) + dh - twice <= y1) return false;
    }
    TRect copy(*this);
    copy.TRect::ResizeBy(dw, dh);
    return CentreInLimit(limit, copy, angle);
}

bool TRect::CanSetSize(const TRect* limit, int width, int height) const
{
    TRect copy(*this);
    copy.x2 = AddClamped(x1, width);
    copy.y2 = AddClamped(y1, height);
    return CentreInLimit(limit, copy, angle);
}

bool TRect::CanMoveTo(const TRect* limit, int x, int y) const
{
    TRect copy(*this);
    copy.TRect::MoveTo(x, y);
    return CentreInLimit(limit, copy, angle);
}

bool TRect::CanRotate(const TRect* limit, int newAngle, int command) const
{
    const TRect copy(*this);
    // Only ID_ANGLE or 0 turns the centre by the new angle; ID_ANGLE_START and ID_ANGLE_END test
    // the centre unturned.
    const bool turns = command == 0 || command == ID_ANGLE;
    return CentreInLimit(limit, copy, turns ? newAngle : 0);
}

bool TRect::CanSetCorner(const TRect*, int radius) const
{
    // The limit plays no part. E.g. a 30 by 50 rectangle accepts radii 0 through 15, and a
    // negative radius is refused.
    const int64_t twice = 2 * int64_t(radius);
    return radius >= 0 && GetWidth() >= twice && GetHeight() >= twice;
}

bool TRect::MoveBy(int dx, int dy)
{
    // False for a zero move. Each edge saturates on its own, so near the int range a move can
    // narrow the rectangle: with x2 = INT32_MAX - 10 and a move of 20, x2 gains only 10 while x1
    // gains 20.
    if (dx == 0 && dy == 0) return false;
    x1 = AddClamped(x1, dx);
    x2 = AddClamped(x2, dx);
    y1 = AddClamped(y1, dy);
    y2 = AddClamped(y2, dy);
    return true;
}

bool TRect::ResizeBy(int dw, int dh)
{
    const int32_t oldX2 = x2;
    const int32_t oldY2 = y2;
    const bool keepRatio = (rectFlags & RECT_KEEP_RATIO) && ratioWidth != 0 && ratioHeight != 0;
    const auto magnitude = [](int v) { return v < 0 ? -int64_t(v) : int64_t(v); };
    // The side with the larger change leads and is kept from going below zero size. The other side
    // is derived from it and the recorded ratio, dropping its own delta: with dw = 50 and dh = -10
    // the width grows by 50 and the height follows the width.
    if (keepRatio && magnitude(dw) > magnitude(dh)) {
        x2 = std::max(x1, AddClamped(x2, dw));
        y2 = AddClamped(y1, MulDiv(x2 - x1, ratioHeight, ratioWidth));
    } else if (keepRatio) {
        // Equal magnitudes included: the height leads.
        y2 = std::max(y1, AddClamped(y2, dh));
        x2 = AddClamped(x1, MulDiv(y2 - y1, ratioWidth, ratioHeight));
    } else {
        // E.g. x1 = 0, x2 = 100, dw = -150: x2 stops at 0 rather than crossing x1.
        x2 = std::max(x1, AddClamped(x2, dw));
        y2 = std::max(y1, AddClamped(y2, dh));
    }
    return x2 != oldX2 || y2 != oldY2;
}

void TRect::SetSize(int width, int height)
{
    x2 = AddClamped(x1, width);
    y2 = AddClamped(y1, height);
    Normalize();
}

void TRect::MoveTo(int x, int y)
{
    // The size is read before x1 and y1 change so it carries to the new origin. Near the int range
    // the far edges saturate and the rectangle shrinks.
    const int64_t width = GetWidth();
    const int64_t height = GetHeight();
    x1 = x;
    y1 = y;
    x2 = AddClamped(x, width);
    y2 = AddClamped(y, height);
}

void TRect::SetAngle(int newAngle, int)
{
    // 370 gives 10 and -370 gives -10, so stored angles stay within -359 to 359.
    angle = newAngle % 360; // the sign of the requested angle is kept
}

void TRect::SetCorner(int radius)
{
    corner = radius;
}

void TRect::SetBounds(const TRect& src, int mode)
{
    const int64_t w = GetWidth();
    const int64_t h = GetHeight();
    switch (mode) {
    case PLACE_COPY:
        SetRect(src);
        break;
    case PLACE_MOVE:
        x1 = src.x1;
        y1 = src.y1;
        x2 = AddClamped(x1, w);
        y2 = AddClamped(y1, h);
        break;
    case PLACE_CENTRE: {
        TRect centre;
        GetBounds(&centre, BOUNDS_CENTRE);
        MoveBy(src.x1 - centre.x1, src.y1 - centre.y1);
        break;
    }
    case PLACE_ANCHOR: {
        // Here src.x2 and src.y2 hold alignment codes, not edges. With src.x1 = 100 and width 40,
        // ALIGN_RIGHT gives left 60 and ALIGN_CENTRE gives 80; any other code leaves 100 as the
        // left edge.
        int left = src.x1;
        if (src.x2 == ALIGN_RIGHT)
            left = src.x1 - w;
        else if (src.x2 == ALIGN_CENTRE)
            left = src.x1 - w / 2;
        int top = src.y1;
        if (src.y2 == ALIGN_BOTTOM)
            top = src.y1 - h;
        else if (src.y2 == ALIGN_CENTRE)
            top = src.y1 - h / 2;
        x1 = left;
        y1 = top;
        x2 = AddClamped(left, w);
        y2 = AddClamped(top, h);
        break;
    }
    default:
        break;
    }
}

wxSize TRect::GetSize() const
{
    return wxSize(ClampToInt32(GetWidth()), ClampToInt32(GetHeight()));
}

wxPoint TRect::GetPivot() const
{
    return wxPoint(x1, y1);
}

int TRect::GetAngle(int) const
{
    return angle;
}

int TRect::GetCorner() const
{
    return corner;
}

void TRect::GetBounds(TRect* out, int mode) const
{
    if (!out) return;
    switch (mode) {
    case BOUNDS_ORIGIN_SIZE:
        out->x1 = x1;
        out->y1 = y1;
        // In this mode x2 and y2 carry the width and height, not the far corner.
        out->x2 = ClampToInt32(GetWidth());
        out->y2 = ClampToInt32(GetHeight());
        break;
    case BOUNDS_CENTRE:
        GetCentreXY(&out->x1, &out->y1);
        break;
    case BOUNDS_ROTATED_WIDE:
    case BOUNDS_ROTATED: {
        TRect box;
        box.SetRect(*this);
        if (mode == BOUNDS_ROTATED_WIDE) box.Inflate(GetLineWidth());
        const wxPoint pivot = GetPivot();
        GetRotatedBounds(out, box, angle, pivot.x, pivot.y);
        break;
    }
    default:
        out->SetRect(*this);
        break;
    }
}

int TRect::GetLineWidth() const
{
    return 1;
}

wxPoint TRect::GetCentre() const
{
    int x = 0, y = 0;
    GetCentreXY(&x, &y);
    return wxPoint(x, y);
}

void TRect::GetCentreXY(int* x, int* y) const
{
    // Half of the 64-bit width, truncated, is added to x1: x1 = 10, x2 = 15 gives 12.
    if (x) *x = ClampToInt32(x1 + GetWidth() / 2);
    if (y) *y = ClampToInt32(y1 + GetHeight() / 2);
}

void TRect::SetRect(const TRect& r)
{
    x1 = r.x1;
    y1 = r.y1;
    x2 = r.x2;
    y2 = r.y2;
}

void TRect::SetTopLeft(int x, int y)
{
    x1 = x;
    y1 = y;
}

void TRect::SetBottomRight(int x, int y)
{
    x2 = x;
    y2 = y;
}

void TRect::Normalize()
{
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
}

void TRect::Union(const TRect& r)
{
    x1 = std::min(x1, r.x1);
    y1 = std::min(y1, r.y1);
    x2 = std::max(x2, r.x2);
    y2 = std::max(y2, r.y2);
}

void TRect::Inflate(int n)
{
    x1 = AddClamped(x1, -int64_t(n));
    y1 = AddClamped(y1, -int64_t(n));
    x2 = AddClamped(x2, n);
    y2 = AddClamped(y2, n);
}

bool TRect::Intersects(const TRect& r) const
{
    return !(x2 < r.x1 || r.x2 < x1 || y2 < r.y1 || r.y2 < y1);
}

bool TRect::IsSmallerThan(const TRect& r) const
{
    // 128-bit: sides of 64 bits multiply past them.
    return __int128(GetWidth()) * GetHeight() < __int128(r.GetWidth()) * r.GetHeight();
}

wxRect TRect::ToWxRect() const
{
    return wxRect(x1, y1, ClampToInt32(GetWidth()), ClampToInt32(GetHeight()));
}

void TRect::SetRectFlag(uint16_t mask, bool set)
{
    if (set) {
        rectFlags |= mask;
        // Setting the keep-ratio bit records the current size as the ratio ResizeBy holds.
        // Clearing the bit leaves the old ratio stored, but ResizeBy no longer reads it.
        if (mask & RECT_KEEP_RATIO) {
            ratioWidth = ClampToInt32(GetWidth());
            ratioHeight = ClampToInt32(GetHeight());
        }
    } else {
        rectFlags &= static_cast<uint16_t>(~mask);
    }
}
