// The freehand line: a rounded multiline whose points are sampled from the mouse movement.
#pragma once

#include "shapes/polyline.h"

class TDataFreehand : public TDataPolyLine
{
public:
    static constexpr int32_t kVersion = 1;
    // Storage of a line being captured.
    static constexpr uint32_t kCaptureCapacity = 1000;
    // Travel of the mouse, in pixels, that leaves a point behind.
    static constexpr int kSampleDistance = 7;

    TDataFreehand(const wxPoint* points, unsigned n);
    explicit TDataFreehand(uint32_t capacity);

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool CanResizeBy(const TRect* limit, int dx, int dy) const override;
    // With marks the marked points move; otherwise one sampling step of the capture.
    bool ResizeBy(int dx, int dy) override;
    uint64_t GetCommandMask() const override;
    int DoCommand(TClient* view, int command) override;
    TData* Clone(TData* target, int flag) const override;

    // Room for a capture; the stored line keeps only what it holds. While it runs an appended
    // point extends the bounds without a pass over the others.
    void BeginCapture(uint32_t capacity = kCaptureCapacity);
    void EndCapture() { capturing = false; }
    // More than one point, and not all on one spot.
    bool IsValidCapture() const;

    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

private:
    // The mouse capture on a working copy; the command id when a line was taken.
    int Capture(TClient* view);
    void AppendCapturedPoint(const wxPoint& p);

    bool capturing = false;
    // Exact extremes of the points while capturing.
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
};
