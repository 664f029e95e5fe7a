/*
 * Reads, writes, measures, hit-tests and draws a circle or ellipse kept as its bounding box, with
 * a figure format, start and end angles and a turn about the box's centre. Every geometric method
 * starts from Centre() and the half sizes. The hit test and the rotated bounds share
 * BuildOutline's outline of points relative to the centre. Draw builds true elliptical arcs around
 * a transformed origin instead. Resizing, moving, SetSize and SetType all rebuild the box through
 * PlaceAround, so the centre stays put unless MoveTo moves it.
 */
#include "shapes/circle.h"

#include <algorithm>
#include <cmath>

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "base/command_ids.h"
#include "base/dialog_runners.h"
#include "model/data_view.h"
#include "model/draw_scope.h"
#include "model/brush.h"
#include "model/geometry.h"
#include "model/pen.h"
#include "model/record.h"
#include "model/stream.h"
#include "shapes/ellipse_path.h"
#include "shapes/point_math.h"

namespace {

// The size placed around a centre, kept in the int range.
void PlaceAround(TRect& r, const wxPoint& centre, int64_t width, int64_t height)
{
    // The odd unit of a size goes to the right and bottom: centre 10 and width 5 give x1 = 8 and
    // x2 = 13.
    r.x1 = ShiftClamped(centre.x, -(width / 2));
    r.x2 = ShiftClamped(r.x1, width);
    r.y1 = ShiftClamped(centre.y, -(height / 2));
    r.y2 = ShiftClamped(r.y1, height);
}

} // namespace

TDataCercle::TDataCercle()
{
    m_kind = KIND_DATA_CERCLE;
}

TDataCercle::TDataCercle(const wxPoint& centre, int radius)
{
    m_kind = KIND_DATA_CERCLE;
    x1 = ShiftClamped(centre.x, -int64_t(radius));
    x2 = ShiftClamped(centre.x, radius);
    y1 = ShiftClamped(centre.y, -int64_t(radius));
    y2 = ShiftClamped(centre.y, radius);
}

TDataCercle::~TDataCercle() = default;

DStreamIn& TDataCercle::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_DATA_CERCLE, version)) return in;
    // Records of version 0 and 1 carry three ints that are read and dropped. Records older than 3
    // leave format and angles at their defaults, a full figure.
    if (version <= 1) {
        int32_t unused = 0;
        in.ReadInt(unused).ReadInt(unused).ReadInt(unused);
    }
    if (version >= 2) in.ReadUInt(ellipse);
    if (version >= 3) in.ReadUInt(format).ReadInt(startAngle).ReadInt(endAngle);
    EndRecordHead(in, version, kVersion);
    // Version 0 records hold the pen and brush here, after the head and before the base data.
    if (version == 0) {
        pen.Read(in);
        brush.Read(in);
    }
    TData::Read(in);
    return in;
}

DStreamOut& TDataCercle::Write(DStreamOut& out) const
{
    // Always writes the current version with all four fields, whatever version was read.
    WriteRecordHead(out, KIND_DATA_CERCLE, kVersion);
    out.PutChar(' ').WriteUInt(ellipse).PutChar(' ').WriteUInt(format);
    out.PutChar(' ').WriteInt(startAngle).PutChar(' ').WriteInt(endAngle).PutChar('\n');
    out.PutChar('\t');
    return TData::Write(out);
}

wxPoint TDataCercle::Centre() const
{
    return wxPoint(ShiftClamped(x1, GetWidth() / 2), ShiftClamped(y1, GetHeight() / 2));
}

int TDataCercle::BuildOutline(wxPoint* out) const
{
    // Any format past CIRCLE_ARC is outlined as a full ellipse.
    const int mode = format <= CIRCLE_ARC ? static_cast<int>(format) : 0;
    return BuildEllipsePoints(out, GetWidth() / 2, GetHeight() / 2, startAngle, endAngle, mode);
}

bool TDataCercle::HitTest(int x, int y) const
{
    const wxPoint centre = Centre();
    wxPoint p(x, y);
    // The point is turned back into the unturned figure's frame, so the ellipse tests below can
    // treat the figure as axis-aligned.
    if (angle != 0) RotatePoint(&p, centre.x, centre.y, -angle);
    const int rel_x = static_cast<int>(std::clamp<int64_t>(int64_t(p.x) - centre.x, INT32_MIN, INT32_MAX));
    const int rel_y = static_cast<int>(std::clamp<int64_t>(int64_t(p.y) - centre.y, INT32_MIN, INT32_MAX));

    TRect bounds;
    GetBounds(&bounds, BOUNDS_ROTATED_WIDE);
    // The rotated bounds are already turned, so they are tested with the original (x, y), not the
    // turned-back point.
    if (!bounds.TRect::HitTest(x, y)) return false;

    // The pen width, at least 2, is the tolerance of every ellipse and polygon test.
    const int w = std::max(2, GetLineWidth());
    const int rx = GetWidth() / 2;
    const int ry = GetHeight() / 2;
    if (!IsPointInEllipse(rel_x, rel_y, rx, ry, w)) return false;
    switch (format) {
    case CIRCLE_FULL:
        return true;
    case CIRCLE_SECTOR:
    case CIRCLE_SEGMENT: {
        wxPoint outline[kMaxEllipsePoints];
        const int n = BuildOutline(outline);
        return n > 0 && PointInPolygon(rel_x, rel_y, outline, static_cast<unsigned>(n), w);
    }
    case CIRCLE_ARC: {
        if (!IsPointOnEllipse(rel_x, rel_y, rx, ry, w)) return false;
        int start = startAngle;
        int end = endAngle;
        NormalizeAngleRange(&start, &end);
        // The direction is measured on the screen, where y points down.
        return IsAngleBetween(GetVectorAngle(0, 0, rel_x, rel_y), start, end);
    }
    // An unknown format counts as hit anywhere inside the ellipse.
    default:
        return true;
    }
}

bool TDataCercle::CanResizeBy(const TRect*, int, int) const
{
    return true;
}

bool TDataCercle::CanRotate(const TRect*, int, int) const
{
    return true;
}

bool TDataCercle::ResizeBy(int dw, int dh)
{
    // A zero change reports that nothing moved.
    if (dw == 0 && dh == 0) return false;
    const wxPoint centre = Centre();
    // An ellipse's sides grow independently, each kept at 1 or more, about the same centre.
    if (ellipse) {
        const int64_t width = std::clamp<int64_t>(GetWidth() + dw, 1, UINT32_MAX);
        const int64_t height = std::clamp<int64_t>(GetHeight() + dh, 1, UINT32_MAX);
        PlaceAround(*this, centre, width, height);
        return true;
    }
    // A circle grows by the length of the drag. The sign of dw + dh decides growth or shrink: (3,
    // 4) adds 5 to the side, and (-3, -4) takes 5 off.
    const int d = Distance(0, 0, dw, dh);
    if (d == 0) return true;
    const int64_t grown = int64_t(dw) + dh >= 0 ? GetWidth() + d : GetWidth() - d;
    const int64_t side = std::clamp<int64_t>(grown, 1, UINT32_MAX);
    // When the clamp leaves the side unchanged, false tells the caller nothing moved.
    if (side == GetWidth()) return false;
    PlaceAround(*this, centre, side, side);
    return true;
}

void TDataCercle::MoveTo(int x, int y)
{
    PlaceAround(*this, wxPoint(x, y), GetWidth(), GetHeight());
}

void TDataCercle::SetAngle(int newAngle, int command)
{
    // C++ % keeps the sign, so a limit stays within (-360, 360), and -30 stays -30.
    if (command == ID_ANGLE_START)
        startAngle = newAngle % 360;
    else if (command == ID_ANGLE_END)
        endAngle = newAngle % 360;
    else
        TData::SetAngle(newAngle, command);
}

wxPoint TDataCercle::GetPivot() const
{
    return Centre();
}

int TDataCercle::GetAngle(int command) const
{
    if (command == ID_ANGLE_START) return startAngle;
    if (command == ID_ANGLE_END) return endAngle;
    return TData::GetAngle(command);
}

void TDataCercle::GetBounds(TRect* out, int mode) const
{
    if (!out) return;
    // This mode returns the centre in x1, y1 and the width and height in x2, y2, not a second
    // corner.
    if (mode == BOUNDS_ORIGIN_SIZE) {
        const wxPoint centre = Centre();
        out->x1 = centre.x;
        out->y1 = centre.y;
        out->x2 = ClampToInt32(GetWidth());
        out->y2 = ClampToInt32(GetHeight());
        return;
    }
    if (mode != BOUNDS_ROTATED_WIDE && mode != BOUNDS_ROTATED) {
        TData::GetBounds(out, mode);
        return;
    }
    const wxPoint centre = Centre();
    const int rx = GetWidth() / 2;
    const int ry = GetHeight() / 2;
    TRect box;
    // Any turn, or a partial figure, needs the real outline: a sector's box can be far smaller
    // than the ellipse's.
    if (angle == 0 && format == CIRCLE_FULL) {
        // The outline's extreme points are the four axis points: no need to build it.
        box.x1 = ShiftClamped(centre.x, -int64_t(rx));
        box.x2 = ShiftClamped(centre.x, rx);
        box.y1 = ShiftClamped(centre.y, -int64_t(ry));
        box.y2 = ShiftClamped(centre.y, ry);
    } else {
        wxPoint outline[kMaxEllipsePoints];
        const int n = BuildOutline(outline);
        for (int i = 0; i < n; ++i) {
            ShiftPoint(outline[i], centre.x, centre.y);
            if (angle != 0) RotatePoint(&outline[i], centre.x, centre.y, angle);
        }
        // With no outline points, the box falls back to an empty box at the centre.
        if (!GetPointsBounds(outline, n, &box)) box.SetRect(TRect(centre.x, centre.y, 0, 0));
    }
    // Widened by the line width so that the stroke lies inside.
    box.Inflate(GetLineWidth());
    out->SetRect(box);
}

bool TDataCercle::Draw(wxGCDC* dc, int mode, int code, TPage* page)
{
    if (!dc || !dc->GetGraphicsContext()) return false;
    if (page && !IsInDrawArea(page)) return false;
    wxGraphicsContext* gc = dc->GetGraphicsContext();
    TDrawScope scope(*dc, mode, pen, brush);
    const wxPoint centre = Centre();
    // From here on the path is built around (0, 0), with the scope turning it by the angle.
    scope.Place(centre.x, centre.y, angle);

    int start = startAngle;
    int end = endAngle;
    NormalizeAngleRange(&start, &end);
    const double rx = GetWidth() * 0.5;
    const double ry = GetHeight() * 0.5;
    wxDouble m11 = 1, m12 = 0, m21 = 0, m22 = 1, tx = 0, ty = 0;
    gc->GetTransform().Get(&m11, &m12, &m21, &m22, &tx, &ty);
    // Square root of the transform's determinant: the average device size of one user unit, handed
    // to the arc builder.
    const double devicePerUnit = std::sqrt(std::fabs(m11 * m22 - m12 * m21));
    const wxRealPoint first = EllipsePathPoint(rx, ry, format == CIRCLE_FULL ? 0 : start);
    wxGraphicsPath path = gc->CreatePath();
    switch (format) {
    case CIRCLE_FULL:
        path.MoveToPoint(first.x, first.y);
        AddEllipseArc(path, rx, ry, 0, 360, devicePerUnit);
        break;
    case CIRCLE_SECTOR:
        path.MoveToPoint(0, 0);
        path.AddLineToPoint(first.x, first.y);
        AddEllipseArc(path, rx, ry, start, end, devicePerUnit);
        path.AddLineToPoint(0, 0);
        break;
    case CIRCLE_SEGMENT:
    case CIRCLE_ARC:
        path.MoveToPoint(first.x, first.y);
        AddEllipseArc(path, rx, ry, start, end, devicePerUnit);
        if (format == CIRCLE_SEGMENT) path.AddLineToPoint(first.x, first.y);
        break;
    default:
        break;
    }
    // Full, sector and segment are filled. The arc is only stroked. Any other format builds an
    // empty path and draws nothing, yet still returns true.
    if (format <= CIRCLE_SEGMENT) gc->FillPath(path, wxODDEVEN_RULE);
    if (format <= CIRCLE_ARC) gc->StrokePath(path);

    // While editing, a cross marks the centre, and another marks the angle limit being changed.
    if (mode == DRAW_GHOST) {
        DrawReferenceCross(dc, 0, 0, 8);
        const int rx = GetWidth() / 2;
        const int ry = GetHeight() / 2;
        if (code == ID_ANGLE_START) {
            const wxPoint p = GetEllipsePoint(rx, ry, startAngle);
            DrawReferenceCross(dc, p.x, p.y, 8);
        } else if (code == ID_ANGLE_END) {
            const wxPoint p = GetEllipsePoint(rx, ry, endAngle);
            DrawReferenceCross(dc, p.x, p.y, 8);
        }
    }
    return true;
}

uint64_t TDataCercle::GetCommandMask() const
{
    uint64_t mask = CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_SIZE) |
                    CommandBit(COMMAND_BIT_CENTER) | CommandBit(COMMAND_BIT_COLOR) |
                    CommandBit(COMMAND_BIT_LINE_PROPERTIES) | CommandBit(COMMAND_BIT_LAYER) |
                    CommandBit(COMMAND_BIT_INFORMATIONS) | CommandBit(COMMAND_BIT_ANGLE) |
                    CommandBit(COMMAND_BIT_FORMAT);
    // An open arc has no background, so its background-colour entry is left out.
    if (format != CIRCLE_ARC) mask |= CommandBit(COMMAND_BIT_BACKGROUND_COLOR);
    if (format >= CIRCLE_SECTOR && format <= CIRCLE_ARC)
        mask |= CommandBit(COMMAND_BIT_ANGLE_START) | CommandBit(COMMAND_BIT_ANGLE_END);
    return mask;
}

int TDataCercle::DoCommand(TClient* view, int command)
{
    // Command 0 lets the user pick one first; a cancelled pick returns 0.
    if (command == 0) {
        command = ChooseCommand(view);
        if (command == 0) return 0;
    }
    if (command == ID_FORMAT) {
        if (!RunFormatDialog(view)) return 0;
        ApplyCommand(ID_FORMAT, nullptr);
        return ID_FORMAT;
    }
    return TData::DoCommand(view, command);
}

bool TDataCercle::RunFormatDialog(TClient* view)
{
    int newFormat = static_cast<int>(format);
    int newType = static_cast<int>(ellipse);
    if (!view || !RunCircleFormatDialog(ViewWindow(view), newFormat, newType)) return false;
    // A confirmed dialog that changed neither field counts as no change.
    if (newFormat == static_cast<int>(format) && newType == static_cast<int>(ellipse)) return false;
    if (newFormat != static_cast<int>(format)) SetFormat(static_cast<uint32_t>(newFormat));
    if (newType != static_cast<int>(ellipse)) SetType(static_cast<uint32_t>(newType));
    return true;
}

void TDataCercle::SetSize(int width, int height)
{
    width = std::max(1, width);
    height = std::max(1, height);
    // For a circle, a changed width leads: 40x40 set to (60, 40) becomes 60x60. If the width is
    // unchanged, the height leads: (40, 70) becomes 70x70.
    if (ellipse == 0) {
        if (width != GetWidth())
            height = width;
        else
            width = height;
    }
    PlaceAround(*this, Centre(), width, height);
}

double TDataCercle::GetArea() const
{
    const double w = GetWidth();
    const double h = GetHeight();
    int start = startAngle;
    int end = endAngle;
    NormalizeAngleRange(&start, &end);
    const double extent = end - start;
    // The mean radius, used where the formula assumes a circle.
    const double r = (GetWidth() + GetHeight()) / 4;
    switch (format) {
    case CIRCLE_SECTOR:
        // 0.785 approximates pi/4, so w*h*0.785 is the full ellipse area, scaled by the fraction
        // of 360 degrees the extent covers.
        return extent / 360 * 0.785 * w * h;
    case CIRCLE_SEGMENT: {
        const double sector = extent / 360 * 0.785 * w * h;
        // extent / 114.59 is half the extent in radians, so this is r^2 sin(a) cos(a), half r^2
        // sin(extent), the chord triangle's area. For w = h = 100 and 90 degrees: sector 1962.5,
        // triangle 1250, segment 712.5.
        const double triangle = r * r * std::sin(extent / 114.59) * std::cos(extent / 114.59);
        // Past 180 degrees the sine turns negative, so the chord's triangle is added by itself.
        return sector - triangle;
    }
    case CIRCLE_ARC:
        // An arc has no inside: its area is its length, 6.283 being about 2 pi, times the pen
        // width, at least 1.
        return extent / 360 * r * 6.283 * std::max(1, GetLineWidth());
    default:
        return 0.785 * w * h;
    }
}

double TDataCercle::GetPerimeter() const
{
    const double a = GetWidth() / 2.0;
    const double b = GetHeight() / 2.0;
    // Unknown formats are measured as a full ellipse, matching how BuildOutline treats them.
    if (format == CIRCLE_FULL || format > CIRCLE_ARC) {
        // Ramanujan's approximation, exact for a circle.
        const double h = (a + b) > 0 ? ((a - b) * (a - b)) / ((a + b) * (a + b)) : 0.0;
        return M_PI * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
    }
    int start = startAngle;
    int end = endAngle;
    NormalizeAngleRange(&start, &end);
    // The outline one degree at a time, as it is drawn.
    const auto point = [a, b](int degree) {
        const double r = degree * M_PI / 180.0;
        // y is negated so that angles run counterclockwise on the screen, where y points down.
        return wxRealPoint(a * std::cos(r), -b * std::sin(r));
    };
    double length = 0.0;
    wxRealPoint previous = point(start);
    for (int d = start + 1; d <= end; ++d) {
        const wxRealPoint next = point(d);
        length += DistanceD(previous.x, previous.y, next.x, next.y);
        previous = next;
    }
    const wxRealPoint first = point(start);
    // A sector adds its two radii; a segment adds the chord joining the arc's ends.
    if (format == CIRCLE_SECTOR)
        length += DistanceD(0, 0, first.x, first.y) + DistanceD(0, 0, previous.x, previous.y);
    else if (format == CIRCLE_SEGMENT)
        length += DistanceD(first.x, first.y, previous.x, previous.y);
    return length;
}

TData* TDataCercle::Clone(TData* target, int flag) const
{
    // The base fields are copied into any target, but the circle fields only when the target is a
    // TDataCercle.
    if (!target) target = new TDataCercle;
    TData::Clone(target, flag);
    if (auto* circle = dynamic_cast<TDataCercle*>(target)) {
        circle->ellipse = ellipse;
        circle->format = format;
        circle->startAngle = startAngle;
        circle->endAngle = endAngle;
    }
    return target;
}

int TDataCercle::SetType(uint32_t type)
{
    if (type != 0) {
        ellipse = 1;
        return 1;
    }
    ellipse = 0;
    const wxPoint centre = Centre();
    // The circle's side is the mean of width and height, about the same centre: 100x60 becomes
    // 80x80.
    const int64_t half = (GetWidth() + GetHeight()) / 4;
    x1 = ShiftClamped(centre.x, -half);
    x2 = ShiftClamped(centre.x, half);
    y1 = ShiftClamped(centre.y, -half);
    y2 = ShiftClamped(centre.y, half);
    return 1;
}

int TDataCercle::SetFormat(uint32_t newFormat)
{
    // Any value is stored. Values past CIRCLE_ARC draw nothing and measure as a full ellipse.
    format = newFormat;
    return 1;
}

TStreamable* CreateTDataCercle(TClient* view, const wchar_t* /*option*/)
{
    // With no view, the circle is a zero-radius one at the origin.
    if (!view) return new TDataCercle(wxPoint(0, 0), 0);
    return CreateAtClickedPoint(view, ID_SIZE,
                                [](const wxPoint& centre) { return new TDataCercle(centre, 0); });
}
