// The closed polygon: an ordered list of integer points drawn with straight edges or, rounded,
// as a smooth curve through the edges' midpoints. Base of the multiline, the freehand line and
// the regular polygon, which share its storage, drawing and point editing.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

#include "model/data.h"
#include "model/polygone.h"

class TClient;
class TDrawScope;
struct TDevicePath;
class wxGraphicsContext;

class TDataPolygone : public TData
{
public:
    static constexpr int32_t kVersion = 2;
    // Points the interactive entry can reach; a polygon read with more keeps them all.
    static constexpr uint32_t kEntryPoints = 100;

    TDataPolygone(const wxPoint* points, unsigned n);
    explicit TDataPolygone(uint32_t capacity);
    ~TDataPolygone() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool HitTest(int x, int y) const override;
    bool CanResizeBy(const TRect* limit, int dx, int dy) const override;
    bool MoveBy(int dx, int dy) override;
    bool ResizeBy(int dx, int dy) override;
    void MoveTo(int x, int y) override;
    wxPoint GetPivot() const override;
    void GetBounds(TRect* out, int mode) const override;
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override;
    // Its share and its points.
    uint64_t GetDrawWork() const override;
    bool DrawsWithinItsBound() const override { return true; }
    uint64_t GetCommandMask() const override;
    int DoCommand(TClient* view, int command) override;
    int ApplyCommand(int command, TData* edited) override;
    double GetArea() const override;
    double GetPerimeter() const override;
    TData* Clone(TData* target, int flag) const override;
    bool ShowStatus(TClient* view, TData* reference, int command) override;
    int ShowInformation(TClient* view) override;
    bool ChangeShowsInBounds(int command) const override;
    // Mode 1 puts the bounds' top-left corner on the target's; answers the mode.
    virtual int PlaceAt(const TRect& target, int mode);

    uint32_t GetPointCount() const { return points.GetCount(); }
    uint32_t GetPointCapacity() const { return points.GetCapacity(); }
    wxPoint* GetPointArray() { return points.GetPointArray(); }
    const wxPoint* GetPointArray() const { return points.GetPointArray(); }
    const TPolygone& GetPoints() const { return points; }
    bool GetPoint(uint32_t i, wxPoint* out) const { return points.GetPoint(i, out); }
    wxPoint GetPoint(uint32_t i) const;
    // False when the storage is full: it never grows by itself.
    bool AddPoint(const wxPoint& p);
    bool RepeatLastPoint();
    bool RemoveLastPoint();
    void ReversePoints();
    // Storage of exactly n points; a larger count is cut to n.
    void ReservePoints(uint32_t n);
    void SetSpline(bool on) { rounded = on ? 1 : 0; }
    bool IsSpline() const { return rounded != 0; }
    // Bounds = box of the points turned by the angle about the pivot.
    void UpdateBounds();
    // Marks the points whose page position lies in rect (edges included); answers how many.
    int MarkPointsIn(const TRect& rect);
    bool MarkLastPoint();
    bool HasMarks() const { return !marks.empty(); }
    void ClearMarks() { std::vector<char>().swap(marks); }

    static void Register();
    // With a null view a blank polygon of the single point (0, 0); "Spline" in the option rounds it.
    static TStreamable* Create(TClient* view, const wchar_t* option);

protected:
    // The box of the points turned about the pivot; false without points.
    bool GetRotatedPointsBox(TRect* out) const;
    // Whether the figure gets an edge from the last point back to point 0.
    bool IsClosedFigure() const;
    bool HasSamePoints(const TDataPolygone& other) const;
    // The path of every point, drawn with gc's pen and, unless a line, filled with its brush.
    void DrawPath(wxGraphicsContext& gc, bool closing, bool regular, bool line) const;
    // The path as the device is to show it, drawn with the scope's pen and brush on page.
    TDevicePath DevicePathOf(const TDrawScope& scope, const TPage* page, bool closing, bool regular,
                             bool line) const;
    // The point entry of a creation (ID_EDIT_POINTS) or of Add/Delete Points, on a working copy.
    int EnterPoints(TClient* view, int command);
    // Moves the points surrounded by a rectangle, on a working copy.
    int MovePoints(TClient* view);
    // Shared by the factories: a blank figure without a view; with one, the figure make builds at
    // the first point clicked, rounded for the option "Spline", then the point entry.
    static TStreamable* CreateFromFirstPoint(TClient* view, const wchar_t* option,
                                             TDataPolygone* (*make)(const wxPoint& first));

    TPolygone points;
    std::vector<char> marks; // one per point while a working copy is edited; never stored
    int32_t rounded = 0;
};
