/*
 * Turns the stored frame rectangle into one that fits a display's work area. Sizes are capped at
 * the area, and the corner is clamped so the frame lies inside it.
 */
#include "app/frame_geometry.h"

#include <algorithm>

#include <wx/display.h>

#include "base/preferences.h"

namespace {
int FitLength(long saved, int initial, int available)
{
    const long length = saved > 0 ? saved : initial;
    // The lower bound of 1 keeps the result positive even for an empty area.
    return static_cast<int>(std::min<long>(length, std::max(available, 1)));
}

int FitCoordinate(int saved, int length, int start, int available)
{
    if (saved == wxDefaultCoord) return saved;
    // Example: x 1800, width 1920 on an area starting at 0 and 1920 wide gives clamp(1800, 0, 0),
    // so 0.
    return std::clamp(saved, start, start + std::max(available - length, 0));
}
} // namespace

wxRect FitFrameRect(const wxRect& saved, const wxRect& screen)
{
    wxRect fitted;
    fitted.width = FitLength(saved.width, 800, screen.width);
    fitted.height = FitLength(saved.height, 600, screen.height);
    fitted.x = FitCoordinate(saved.x, fitted.width, screen.x, screen.width);
    fitted.y = FitCoordinate(saved.y, fitted.height, screen.y, screen.height);
    return fitted;
}

wxRect SavedFrameRect()
{
    // A stored value beyond what a coordinate holds is as far as a coordinate goes.
    const auto coordinate = [](long value) {
        return static_cast<int>(std::clamp<long>(value, -1000000, 1000000));
    };
    const wxRect saved(coordinate(PrefFrameX), coordinate(PrefFrameY), coordinate(PrefFrameWidth),
                       coordinate(PrefFrameHeight));
    int display = wxNOT_FOUND;
    // A display is looked up only when both coordinates are stored.
    if (saved.x != wxDefaultCoord && saved.y != wxDefaultCoord)
        display = wxDisplay::GetFromPoint(saved.GetTopLeft());
    if (display == wxNOT_FOUND) display = 0;
    return FitFrameRect(saved, wxDisplay(static_cast<unsigned>(display)).GetClientArea());
}
