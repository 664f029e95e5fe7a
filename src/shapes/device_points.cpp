#include "shapes/device_points.h"

#include <wx/graphics.h>

bool KeepDevicePoints(const wxGraphicsContext& gc, const wxPoint* p, uint32_t n, std::vector<wxPoint>& kept)
{
    if (n < 3) return false;
    wxDouble a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    gc.GetTransform().Get(&a, &b, &c, &d, &tx, &ty);
    // The distance in device pixels of a move (dx, dy) in user units, squared.
    const auto deviceDistance2 = [&](double dx, double dy) {
        const double x = a * dx + c * dy, y = b * dx + d * dy;
        return x * x + y * y;
    };
    // Most lines have no point to merge: they are looked through before anything is copied.
    uint32_t first = 1;
    for (wxPoint last = p[0]; first + 1 < n; ++first) {
        if (deviceDistance2(double(p[first].x) - last.x, double(p[first].y) - last.y) < 1) break;
        last = p[first];
    }
    if (first + 1 >= n) return false;
    kept.assign(p, p + first);
    wxPoint last = p[first - 1];
    for (uint32_t i = first; i + 1 < n; ++i) {
        if (deviceDistance2(double(p[i].x) - last.x, double(p[i].y) - last.y) < 1) continue;
        kept.push_back(p[i]);
        last = p[i];
    }
    kept.push_back(p[n - 1]);
    return true;
}
