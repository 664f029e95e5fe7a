/*
 * Each edit changes one or both ends and then calls BuildFromEnds, so that the heads and the
 * bounds follow the ends.
 */
#include "shapes/two_ends.h"

#include <algorithm>
#include <cstdint>

#include "shapes/point_math.h"

bool TDataTwoEnds::ResizeBy(int dw, int dh)
{
    ShiftPoint(SecondEnd(), dw, dh);
    BuildFromEnds();
    return true;
}

void TDataTwoEnds::TurnAbout(int angle, const wxPoint& centre)
{
    FirstEnd() = TurnedPoint(FirstEnd(), angle, centre);
    SecondEnd() = TurnedPoint(SecondEnd(), angle, centre);
    BuildFromEnds();
}

void TDataTwoEnds::MoveTo(int x, int y)
{
    // Turned into a move by the offset from x1, y1.
    MoveBy(x - x1, y - y1);
}

void TDataTwoEnds::SetSize(int width, int height)
{
    wxPoint& first = FirstEnd();
    wxPoint& second = SecondEnd();
    if (first == second) {
        second = wxPoint(ShiftClamped(first.x, width), ShiftClamped(first.y, height));
    } else {
        const TRect box = LineBox();
        // Example: a line box 100 wide inside bounds 120 wide and a typed width of 150 give a box
        // 130 wide. The 64-bit sums avoid overflow, and the minimum of 1 keeps the box from
        // collapsing.
        const int64_t boxWidth = std::max<int64_t>(1, int64_t(box.x2) - box.x1 + width - GetWidth());
        const int64_t boxHeight = std::max<int64_t>(1, int64_t(box.y2) - box.y1 + height - GetHeight());
        first = ScaleInBox(first, box, static_cast<int>(boxWidth), static_cast<int>(boxHeight));
        second = ScaleInBox(second, box, static_cast<int>(boxWidth), static_cast<int>(boxHeight));
    }
    BuildFromEnds();
}
