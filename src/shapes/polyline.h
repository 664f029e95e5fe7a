// The open multiline: a polygon never closed nor filled, from 2 points, that keeps its rounded
// curve flattened for an exact hit test.
#pragma once

#include <memory>

#include "shapes/polygon.h"

class TDataPolyLine : public TDataPolygone
{
public:
    static constexpr int32_t kVersion = 3;
    // Samples of each rounded corner in the flattened curve.
    static constexpr int kSmoothSteps = 7;
    // A longer curve is walked again at each hit test rather than kept: 16 bytes a point, 7 points
    // a corner would make a line of millions of points take gigabytes.
    static constexpr int kMaxKeptSmoothedPoints = 1 << 20;

    TDataPolyLine(const wxPoint* points, unsigned n);
    explicit TDataPolyLine(uint32_t capacity);
    ~TDataPolyLine() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool HitTest(int x, int y) const override;
    uint64_t GetCommandMask() const override;
    int ApplyCommand(int command, TData* edited) override;
    TData* Clone(TData* target, int flag) const override;
    // Point 0 in whole document pixels, the segments, the open length and the angle.
    int ShowInformation(TClient* view) override;

    // Bounds anew, then the flattened curve while rounded with more than 2 points (kept up to
    // kMaxKeptSmoothedPoints).
    void UpdateSmoothedPoints();
    int GetSmoothedCount() const { return smoothedCount; }
    const wxRealPoint* GetSmoothedPoints() const { return smoothed.get(); }

    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

protected:
    // Reads the own head line, then the polygon record; false when the record is not there.
    bool ReadPolyLine(DStreamIn& in);

private:
    int32_t smoothedCount = 0;
    std::unique_ptr<wxRealPoint[]> smoothed;
};
