// The sine curve across its rectangle: a number of quarter cycles over the width, the height as
// peak-to-peak amplitude, starting at one of the four quadrants; sampled once per pixel of width.
#pragma once

#include <memory>

#include "model/data.h"

class TDataSin : public TData
{
public:
    static constexpr int32_t kVersion = 1;
    // Most samples a curve keeps; wider curves are sampled at a coarser step.
    static constexpr int kMaxSamples = 65536;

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

    // Samples anew from the bounds, the quarter cycles and the start quadrant.
    void UpdateCurve();
    void SetQuarterCycles(int n) { quarterCycles = n; }
    int GetQuarterCycles() const { return quarterCycles; }
    void SetStartQuadrant(int q) { startQuadrant = q; }
    int GetStartQuadrant() const { return startQuadrant; }
    int GetSampleCount() const { return sampleCount; }
    // Sample i is (x, y) relative to the left end of the middle line.
    const wxRealPoint* GetSamples() const { return samples.get(); }

    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

private:
    int32_t quarterCycles = 4;
    int32_t startQuadrant = 0;
    int32_t sampleCount = 0;
    std::unique_ptr<wxRealPoint[]> samples;
};
