// The circle or ellipse, drawn whole or as a sector, a segment or an open arc between a start and
// an end angle. Its bounds enclose the unrotated ellipse; the angle turns it about its centre. It is
// drawn as true elliptical curves; its bounds, hit test, area and perimeter follow its outline of
// one point per degree.
#pragma once

#include <wx/gdicmn.h>

#include "model/data.h"

// Figure formats.
enum : uint32_t
{
    CIRCLE_FULL = 0,
    CIRCLE_SECTOR = 1,  // the arc closed through the centre
    CIRCLE_SEGMENT = 2, // the arc closed by its chord
    CIRCLE_ARC = 3,     // the arc alone, never filled
};

class TDataCercle : public TData
{
public:
    static constexpr int32_t kVersion = 3;

    // All four fields 0, the bounds of a new TData until a record is read.
    TDataCercle();
    // A full circle: the bounds are the centre plus and minus the radius.
    TDataCercle(const wxPoint& centre, int radius);
    ~TDataCercle() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool HitTest(int x, int y) const override;
    // Resizing and turning are not limited to the page.
    bool CanResizeBy(const TRect* limit, int dw, int dh) const override;
    bool CanRotate(const TRect* limit, int angle, int command) const override;
    bool ResizeBy(int dw, int dh) override;
    // Puts the centre at (x, y), keeping the size.
    void MoveTo(int x, int y) override;
    // A typed size keeps the centre; a circle stays square (the side that changed leads).
    void SetSize(int width, int height) override;
    // ID_ANGLE_START and ID_ANGLE_END set the limits of a partial figure, anything else the turn.
    void SetAngle(int angle, int command) override;
    wxPoint GetPivot() const override;
    int GetAngle(int command) const override;
    void GetBounds(TRect* out, int mode) const override;
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override;
    uint64_t GetCommandMask() const override;
    int DoCommand(TClient* view, int command) override;
    double GetArea() const override;
    // The length of the outline drawn: the arc, with the two radii of a sector or the chord of a
    // segment.
    double GetPerimeter() const override;
    TData* Clone(TData* target, int flag) const override;

    // 1: a free ellipse, bounds unchanged; 0: a circle, squared about the centre. Returns 1.
    int SetType(uint32_t type);
    int SetFormat(uint32_t format);
    // The format dialog on the figure and the type; true when the user confirmed a change.
    bool RunFormatDialog(TClient* view);
    uint32_t GetType() const { return ellipse; }
    uint32_t GetFormat() const { return format; }
    int GetStartAngle() const { return startAngle; }
    int GetEndAngle() const { return endAngle; }

private:
    // Centre with integer halves of the size, computed without overflow.
    wxPoint Centre() const;
    // The outline points of the figure relative to the centre; answers their number.
    int BuildOutline(wxPoint* out) const;

    uint32_t ellipse = 0;
    uint32_t format = CIRCLE_FULL;
    int32_t startAngle = 0;
    int32_t endAngle = 0;
};

// With a view: the centre where the user clicks, the size dragged from it.
TStreamable* CreateTDataCercle(TClient* view, const wchar_t* option);
