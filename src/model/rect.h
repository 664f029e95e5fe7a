// The integer rectangle with a rotation angle, a corner radius and a keep-proportions switch:
// the base of every drawing object and of the page, and a plain bounds value.
#pragma once

#include <cstdint>

#include <wx/gdicmn.h>

#include "model/streamable.h"

// SetBounds placing modes.
enum : int
{
    PLACE_COPY = 0,
    PLACE_MOVE = 1,
    PLACE_CENTRE = 2,
    PLACE_ANCHOR = 5,
};

// GetBounds measuring modes. Modes without a row of their own answer the plain bounds.
enum : int
{
    BOUNDS_RECT = 0,
    BOUNDS_ORIGIN_SIZE = 1,
    BOUNDS_CENTRE = 2,
    BOUNDS_ROTATED_WIDE = 3,
    BOUNDS_ENDPOINTS = 7,
    BOUNDS_END_VECTOR = 8,
    BOUNDS_ROTATED = 9,
};

// Alignment values of PLACE_ANCHOR (compared for equality, not as bits).
enum : int
{
    ALIGN_RIGHT = 2,
    ALIGN_BOTTOM = 4,
    ALIGN_CENTRE = 16,
};

// rectFlags bits.
constexpr uint16_t RECT_KEEP_RATIO = 1;

class TRect : public TStreamable
{
public:
    static constexpr int32_t kVersion = 1;

    TRect();
    TRect(int x, int y, int width, int height);
    TRect(const wxPoint& a, const wxPoint& b);
    explicit TRect(const wxRect& r);
    // Copies the geometry only: the copy is a plain rectangle whatever the source is.
    TRect(const TRect& other);
    TRect& operator=(const TRect& other);
    ~TRect() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    // Edges are inclusive.
    virtual bool HitTest(int x, int y) const;
    virtual bool IsInside(const TRect& r) const;
    // Whether the centre would stay inside limit after the change (a null limit allows everything).
    virtual bool CanMoveBy(const TRect* limit, int dx, int dy) const;
    virtual bool CanResizeBy(const TRect* limit, int dw, int dh) const;
    virtual bool CanSetSize(const TRect* limit, int width, int height) const;
    virtual bool CanMoveTo(const TRect* limit, int x, int y) const;
    // command is ID_ANGLE, ID_ANGLE_START, ID_ANGLE_END or 0.
    virtual bool CanRotate(const TRect* limit, int angle, int command) const;
    virtual bool CanSetCorner(const TRect* limit, int radius) const;
    virtual bool MoveBy(int dx, int dy);
    virtual bool ResizeBy(int dw, int dh);
    virtual void SetSize(int width, int height);
    virtual void MoveTo(int x, int y);
    virtual void SetAngle(int angle, int command);
    virtual void SetCorner(int radius);
    virtual void SetBounds(const TRect& src, int mode);
    virtual wxSize GetSize() const;
    virtual wxPoint GetPivot() const;
    virtual int GetAngle(int command) const;
    virtual int GetCorner() const;
    virtual void GetBounds(TRect* out, int mode) const;
    virtual int GetLineWidth() const;

    bool HitTestPoint(const wxPoint& p) const { return HitTest(p.x, p.y); }
    void MoveToPoint(const wxPoint& p) { MoveTo(p.x, p.y); }
    void SetExtent(const wxSize& s) { SetSize(s.x, s.y); }
    bool CanSetExtent(const TRect* limit, const wxSize& s) const { return CanSetSize(limit, s.x, s.y); }
    bool CanMoveToPoint(const TRect* limit, const wxPoint& p) const { return CanMoveTo(limit, p.x, p.y); }
    // On 64 bits: the edges of a frame may lie further apart than an int reaches.
    int64_t GetWidth() const { return int64_t(x2) - x1; }
    int64_t GetHeight() const { return int64_t(y2) - y1; }
    wxPoint GetCentre() const;
    void GetCentreXY(int* x, int* y) const;
    // Copies only the four bounds.
    void SetRect(const TRect& r);
    void SetTopLeft(int x, int y);
    void SetBottomRight(int x, int y);
    void Normalize();
    void Union(const TRect& r);
    void Inflate(int n);
    // Overlapping or touching.
    bool Intersects(const TRect& r) const;
    // Strictly smaller area, so equal areas keep the first candidate of a search.
    bool IsSmallerThan(const TRect& r) const;
    wxRect ToWxRect() const;
    void SetRectFlag(uint16_t mask, bool set);
    uint16_t TestRectFlag(uint16_t mask) const { return rectFlags & mask; }

    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t corner = 0;
    int32_t angle = 0; // whole degrees, counter-clockwise on the screen, about GetPivot
    uint16_t rectFlags = 0;
    int32_t ratioWidth = 0; // size when RECT_KEEP_RATIO was set
    int32_t ratioHeight = 0;

private:
    // Whether centre c of the changed copy, turned by turnAngle about this object's pivot, is in limit.
    bool CentreInLimit(const TRect* limit, const TRect& changed, int turnAngle) const;
};
