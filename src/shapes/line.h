// The straight line between two end points; its bounds are only the box of the two ends.
#pragma once

#include <wx/gdicmn.h>

#include "model/data.h"

class TDataLine : public TData
{
public:
    static constexpr int32_t kVersion = 1;

    // Both ends at (0, 0), the bounds of a new TData until a record is read.
    TDataLine();
    TDataLine(int x1, int y1, int x2, int y2);
    ~TDataLine() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool HitTest(int x, int y) const override;
    bool MoveBy(int dx, int dy) override;
    bool ResizeBy(int dw, int dh) override;
    // Typed positions and sizes move the ends with the box, so the next bounds update keeps them.
    void MoveTo(int x, int y) override;
    void SetSize(int width, int height) override;
    bool CanSetSize(const TRect* limit, int width, int height) const override;
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override;
    uint64_t GetCommandMask() const override;
    int DoCommand(TClient* view, int command) override;
    int ApplyCommand(int command, TData* edited) override;
    double GetArea() const override;
    // A line is drawn and hit between its ends whatever angle its record holds, so its rotated
    // bounds are its plain ones.
    void GetBounds(TRect* out, int mode) const override;
    // The ends turn; the line has no angle of its own.
    void TurnAbout(int angle, const wxPoint& centre) override;
    TData* Clone(TData* target, int flag) const override;
    // The two ends, and while the second end is dragged the line's direction.
    bool ShowStatus(TClient* view, TData* reference, int command) override;

    // Bounds from the two ends; an edge of no extent becomes one pixel.
    void UpdateBounds(int mode = 0);
    void SwapEnds();
    const wxPoint& GetFirstEnd() const { return first; }
    const wxPoint& GetSecondEnd() const { return second; }
    void SetEnds(const wxPoint& a, const wxPoint& b);

private:
    wxPoint first;
    wxPoint second;
};

TStreamable* CreateTDataLine(TClient* view, const wchar_t* option);
