// Drawings that cost a paint much from a small document: a chain of symbol definitions, each
// drawing the one before it twice, beside it or below it, so that the last of k + 1 draws 2^k
// leaves; heavy leaves for it; the ten million points of a polygon or freehand line, a ring
// turned twelve times; a page of many coloured lines; and paths over the default page (800 x 1000)
// whose points the device shows apart, or that run far off the page and back. Shared by the tests
// and the benchmarks.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <wx/string.h>

#include "model/brush.h"
#include "model/data_managed.h"
#include "model/data_manager.h"
#include "model/layer.h"
#include "model/pen.h"
#include "model/symbol.h"
#include "shapes/freehand.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
#include "shapes/polyline.h"
#include "shapes/text.h"

// One polygon of 20,000 points, a ring of 100 pixels.
inline TData* HeavyPolygonLeaf()
{
    std::vector<wxPoint> ring;
    for (int i = 0; i < 20000; ++i) {
        const double turn = 2 * M_PI * i / 20000;
        ring.emplace_back(static_cast<int>(std::lround(50 + 50 * std::cos(turn))),
                          static_cast<int>(std::lround(50 + 50 * std::sin(turn))));
    }
    return new TDataPolygone(ring.data(), static_cast<unsigned>(ring.size()));
}

// One text of 10,000 characters, in lines of 100.
inline TData* HeavyTextLeaf()
{
    wxString text;
    for (int i = 0; i < 10000; ++i)
        text += i % 100 == 99 ? wxString("\n") : wxString(wxUniChar(0xE9 + i % 7));
    auto* leaf = new TDataTexte(0, 0);
    leaf->SetText(text);
    return leaf;
}

// Makes the definitions L0 to L<last>, L0 holding one line or the leaf given, and hands each to add
// (which answers false to stop); width and height become the last one's size.
template <class Add>
void MakeSymbolChain(TDataManager* document, int last, int& width, int& height, TData* leaf, Add&& add)
{
    width = 2;
    height = 2;
    for (int k = 0; k <= last; ++k) {
        auto* definition = new TDataGroupSymbol();
        definition->SetName(wxString::Format("L%d", k));
        if (k == 0) {
            definition->Add(leaf ? leaf : new TDataLine(0, 0, 1, 1));
        } else {
            const wxString inner = wxString::Format("L%d", k - 1);
            const bool beside = k % 2 == 1;
            definition->Add(new TDataSymbol(document, 0, 0, inner));
            definition->Add(new TDataSymbol(document, beside ? width : 0, beside ? 0 : height, inner));
            (beside ? width : height) *= 2;
        }
        definition->x2 = width;
        definition->y2 = height;
        definition->SetChildrenFlag(DATA_NO_CROSS, true);
        if (!add(definition, k)) return;
    }
}

inline std::vector<wxPoint> TenMillionPoints()
{
    constexpr int kCount = 10000000;
    std::vector<wxPoint> ring;
    ring.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        const double turn = 2 * M_PI * 12.0 * i / kCount;
        const double radius = 300 + 40 * std::sin(turn * 0.37);
        ring.emplace_back(static_cast<int>(std::lround(400 + radius * std::cos(turn))),
                          static_cast<int>(std::lround(450 + radius * std::sin(turn))));
    }
    return ring;
}

// The paths' points keep within this part of the default page.
constexpr int kPathsLeft = 50, kPathsTop = 50, kPathsRight = 750, kPathsBottom = 950;

// Rows across the page and back, a point every 7 pixels, each 13 pixels above or below the one
// before; each row a pixel below the last, and each pass down the page shifted along the row, so
// that no row is drawn twice.
inline std::vector<wxPoint> ZigzagPoints(uint32_t n)
{
    std::vector<wxPoint> points;
    points.reserve(n);
    constexpr int kRowPoints = (kPathsRight - kPathsLeft) / 7;
    const int rows = kPathsBottom - kPathsTop - 13;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t row = i / kRowPoints, k = i % kRowPoints;
        const int pass = static_cast<int>(row / rows);
        const int along = static_cast<int>(row % 2 ? kRowPoints - 1 - k : k);
        points.emplace_back(kPathsLeft + (pass % 7) + 7 * along,
                            kPathsTop + static_cast<int>(row % rows) + (i % 2 ? 13 : 0));
    }
    return points;
}

// n points from the middle of the paths' part of the page, each one step(i, dx, dy) from the last,
// turned back at the part's edges.
template <typename Step> std::vector<wxPoint> StepsOnThePage(uint32_t n, Step step)
{
    std::vector<wxPoint> points;
    points.reserve(n);
    int x = (kPathsLeft + kPathsRight) / 2, y = (kPathsTop + kPathsBottom) / 2;
    for (uint32_t i = 0; i < n; ++i) {
        points.emplace_back(x, y);
        int dx = 0, dy = 0;
        step(i, dx, dy);
        if (x + dx < kPathsLeft || x + dx > kPathsRight) dx = -dx;
        if (y + dy < kPathsTop || y + dy > kPathsBottom) dy = -dy;
        x += dx;
        y += dy;
    }
    return points;
}

// Steps of 1 to 15 pixels, each turned from the last by about 137 degrees.
inline std::vector<wxPoint> LongStepPoints(uint32_t n)
{
    double turn = 0;
    return StepsOnThePage(n, [&turn](uint32_t i, int& dx, int& dy) {
        const double length = 1 + i % 15;
        turn += 2.39996 + 0.001 * (i % 97);
        dx = static_cast<int>(std::lround(length * std::cos(turn)));
        dy = static_cast<int>(std::lround(length * std::sin(turn)));
    });
}

// A random walk in steps of one or two pixels along each axis.
inline std::vector<wxPoint> WalkPoints(uint32_t n)
{
    uint64_t state = 0x9E3779B97F4A7C15ull;
    return StepsOnThePage(n, [&state](uint32_t, int& dx, int& dy) {
        while (dx == 0 && dy == 0) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            dx = static_cast<int>((state >> 33) % 5) - 2;
            dy = static_cast<int>((state >> 45) % 5) - 2;
        }
    });
}

// Between x = 400 and x = 2,147,483,000 and back, going down the page.
inline std::vector<wxPoint> FarZigzagPoints(uint32_t n)
{
    std::vector<wxPoint> points;
    points.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        points.emplace_back(i % 2 ? 2147483000 : 400,
                            kPathsTop + static_cast<int>(uint64_t(i) * (kPathsBottom - kPathsTop) / n));
    return points;
}

// The kinds of path the paths above are drawn as.
enum TPathKind
{
    PATH_POLYGON,
    PATH_FREEHAND,
    PATH_MULTILINE,
};

// The light blue the paths are filled with.
inline wxColour PathFill()
{
    return wxColour(120, 180, 240);
}

// A path of that kind through the points, a pixel wide in black with the pen's style, filled or not.
inline TData* MakeLongPath(TPathKind kind, const std::vector<wxPoint>& points, wxPenStyle style, bool filled)
{
    const auto n = static_cast<unsigned>(points.size());
    TDataPolygone* path = kind == PATH_POLYGON    ? new TDataPolygone(points.data(), n)
                          : kind == PATH_FREEHAND ? new TDataFreehand(points.data(), n)
                                                  : new TDataPolyLine(points.data(), n);
    path->SetPen(TPen(*wxBLACK, 1, style));
    if (filled) path->SetBrush(TBrush(PathFill(), wxBRUSHSTYLE_SOLID));
    return path;
}

// Adds count lines of their own colours, each between two points of an 800 x 1000 page drawn at
// random (the same every time), on layer 1.
inline void AddManyLines(TDataManager& document, int count)
{
    std::mt19937 random(7);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < count; ++i) {
        auto* line = new TDataLine(uniform(0, 800), uniform(0, 1000), uniform(0, 800), uniform(0, 1000));
        line->SetPen(TPen(wxColour(uniform(0, 255), uniform(0, 255), uniform(0, 255)), 1, wxPENSTYLE_SOLID));
        line->SetLayer(LAYER_1);
        document.AddObject(line, NOTIFY_ADDED, true, false);
    }
}
