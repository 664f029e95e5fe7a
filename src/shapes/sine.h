// The sine curve across its rectangle: a number of quarter cycles over the width, the height as
// peak-to-peak amplitude, starting at one of the four quadrants. Its points are computed when
// needed, never stored: a file's width decides no memory.
#pragma once

#include <wx/gdicmn.h>

#include "model/data.h"

class TDataSin : public TData
{
public:
    static constexpr int32_t kVersion = 1;
    // Most samples measured or drawn at once; wider curves are sampled at a coarser step.
    static constexpr int kMaxSamples = 65536;
    // The quarter-cycle counts the curve takes, from a file as from the dialog.
    static constexpr int kMinQuarterCycles = 1;
    static constexpr int kMaxQuarterCycles = 400;

    TDataSin(int x, int y, int width, int height);
    TDataSin();
    ~TDataSin() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool HitTest(int x, int y) const override;
    bool MoveBy(int dx, int dy) override;
    bool ResizeBy(int dx, int dy) override;
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override;
    uint64_t GetCommandMask() const override;
    int DoCommand(TClient* view, int command) override;
    int ApplyCommand(int command, TData* edited) override;
    double GetArea() const override;
    TData* Clone(TData* target, int flag) const override;

    // Brings a too small rectangle to the least the curve needs and counts its samples anew.
    void UpdateCurve();
    // Kept within kMinQuarterCycles to kMaxQuarterCycles.
    void SetQuarterCycles(int n);
    int GetQuarterCycles() const { return quarterCycles; }
    // Kept within 0 to 3.
    void SetStartQuadrant(int q);
    int GetStartQuadrant() const { return startQuadrant; }
    // One sample per pixel of width (at most kMaxSamples); 0 while only the frame is shown.
    int GetSampleCount() const { return sampleCount; }
    // Sample i is (x, y) relative to the left end of the middle line.
    wxRealPoint GetSample(int i) const;
    // The point of the curve at x (0 to the width) in the same frame.
    wxRealPoint PointAt(double x) const;

    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

private:
    int32_t quarterCycles = 4;
    int32_t startQuadrant = 0;
    int32_t sampleCount = 0;
};
