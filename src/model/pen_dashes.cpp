/*
 * Gives the dash pattern cairo should use for a pen, scaled by the pen's width, with a width under
 * 1 counted as 1. Solid and other styles get an empty list, meaning an unbroken line. Long, short
 * and dot-dash use fixed lengths that do not depend on the width.
 */
#include "model/pen_dashes.h"

std::vector<double> CairoPenDashes(const wxGraphicsPenInfo& info)
{
    std::vector<double> dashes;
    // A pen 3 wide drawing dots gets {3, 5}: a dash of one width, then a gap of two more.
    const double unit = info.GetWidth() < 1.0 ? 1.0 : info.GetWidth();
    switch (info.GetStyle()) {
    case wxPENSTYLE_DOT:
        dashes = {unit, unit + 2.0};
        break;
    case wxPENSTYLE_LONG_DASH:
        dashes = {19.0, 9.0};
        break;
    case wxPENSTYLE_SHORT_DASH:
        dashes = {9.0, 6.0};
        break;
    case wxPENSTYLE_DOT_DASH:
        dashes = {9.0, 6.0, 3.0, 3.0};
        break;
    case wxPENSTYLE_USER_DASH: {
        wxDash* user = nullptr;
        const int count = info.GetDashes(&user);
        for (int i = 0; user && i < count; ++i) {
            double length = user[i] * unit;
            // User dashes are multiplied by the width. Even entries, the dashes, are at least the
            // unit, and odd entries, the gaps, at least the unit plus 2. For width 2 and dashes
            // {1, 1}, the result is {2, 4}.
            if (i % 2 == 1 && length < unit + 2.0)
                length = unit + 2.0;
            else if (i % 2 == 0 && length < unit)
                length = unit;
            dashes.push_back(length);
        }
        break;
    }
    default:
        break;
    }
    return dashes;
}
