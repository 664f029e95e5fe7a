// The quadratic Bezier curve from a start point to an end point, bent by one control point. A
// copy flattened into 21 points serves the hit test, the bounds and the area; it is kept only once
// a hit test or a measure needs it, so a document of many curves reads and draws without it.
#pragma once

#include <memory>

#include "model/data.h"

class TDataBezier : public TData
{
public:
    static constexpr int32_t kVersion = 1;
    static constexpr int kSampleCount = 21;
    // Edit handles: which point ResizeBy moves (any other value: the end point).
    static constexpr int kHandleStart = 1;
    static constexpr int kHandleEnd = 2;
    static constexpr int kHandleControl = 3;

    TDataBezier(const wxPoint& start, const wxPoint& end, const wxPoint& control);
    TDataBezier();
    ~TDataBezier() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool HitTest(int x, int y) const override;
    bool CanResizeBy(const TRect* limit, int dx, int dy) const override;
    bool MoveBy(int dx, int dy) override;
    bool ResizeBy(int dx, int dy) override;
    void MoveTo(int x, int y) override;
    void GetBounds(TRect* out, int mode) const override;
    // The three points turn. A curve that a record gave an angle keeps it turning about its
    // corner: its points' box, and so that corner, would move with them.
    void TurnAbout(int angle, const wxPoint& centre) override;
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override;
    uint64_t GetCommandMask() const override;
    int DoCommand(TClient* view, int command) override;
    int ApplyCommand(int command, TData* edited) override;
    double GetArea() const override;
    TData* Clone(TData* target, int flag) const override;
    virtual int PlaceAt(const TRect& target, int mode);

    void SetPoints(const wxPoint& start, const wxPoint& end, const wxPoint& control);
    void GetPoints(wxPoint* start, wxPoint* end, wxPoint* control) const;
    void SetEditHandle(int handle) { editHandle = handle; }
    // Flattens anew and bounds = the samples' box widened by 1; on failure no samples, bounds kept.
    void UpdateCurve();
    int GetSampleCount() const { return hasCurve ? kSampleCount : 0; }
    // The flattened curve (null without one), made when first asked for.
    const wxRealPoint* GetSamples() const;

    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

private:
    wxPoint& HandlePoint();
    const wxPoint& HandlePoint() const;

    // Fills out with the flattened curve; false when it cannot be flattened.
    bool Flatten(wxRealPoint* out) const;

    bool hasCurve = false;                          // the last flattening succeeded
    mutable std::unique_ptr<wxRealPoint[]> samples; // kept flattening, or null until needed
    wxPoint start{0, 0};
    wxPoint end{0, 0};
    wxPoint control{0, 0};
    uint16_t reserved = 0;  // kept as read; nothing depends on it
    int32_t editHandle = 0; // neither copied nor stored
};
