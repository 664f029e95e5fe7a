// Picking through the document's index finds exactly what testing every shape would find, for
// the shapes whose hit tests follow their outline rather than their rectangle.
#include <gtest/gtest.h>

#include <random>

#include "model/data_group.h"
#include "model/data_manager.h"
#include "model/pen.h"
#include "shapes/circle.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
#include "shapes/rectangle.h"

namespace {

TEST(PickIndex, ShapesArePickedAsAScanWouldPickThem)
{
    // The fixed seed builds the same document on every run, so a point named in a failure can be
    // reproduced.
    std::mt19937 random(11);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    TDataManager document;
    for (int i = 0; i < 100; ++i) {
        const int x = uniform(0, 300), y = uniform(0, 300);
        TData* shape = nullptr;
        // The four shape kinds take turns, every third shape is also rotated, and each shape gets
        // a pen 1 to 9 wide, so hits depend on outlines, angles and pen widths.
        switch (i % 4) {
        case 0:
            shape = new TDataLine(x, y, x + uniform(-60, 60), y + uniform(-60, 60));
            break;
        case 1:
            shape = new TDataCercle(wxPoint(x, y), uniform(1, 40));
            break;
        case 2: {
            const wxPoint points[] = {{x, y}, {x + uniform(5, 50), y + 3}, {x + 10, y + uniform(5, 50)}};
            shape = new TDataPolygone(points, 3);
            break;
        }
        default:
            shape = new TDataRectangle(x, y, uniform(1, 50), uniform(1, 50));
        }
        if (i % 3 == 0) shape->SetAngle(uniform(1, 359), 0);
        shape->SetPen(TPen(*wxBLACK, uniform(1, 9), wxPENSTYLE_SOLID));
        document.AddToList(shape);
    }
    int hits = 0;
    for (int y = -20; y < 380; y += 4)
        for (int x = -20; x < 380; x += 4) {
            TData* best = nullptr;
            int32_t bestArea = 0;
            std::vector<TData*> scan;
            // The reference scan tests every shape in document order and keeps the smallest area;
            // the strict comparison lets the first of equal areas win.
            for (int i = 0; i < document.GetCount(); ++i) {
                TData* object = document.GetObject(i);
                if (!object->HitTest(x, y)) continue;
                scan.push_back(object);
                const auto area = static_cast<int32_t>(object->GetArea());
                if (!best || area < bestArea) {
                    best = object;
                    bestArea = area;
                }
            }
            // The indexed pick must return the same shape the scan chose, or null where nothing
            // hits.
            ASSERT_EQ(document.FindObjectAt(wxPoint(x, y), 0xFFFF), best) << x << ", " << y;
            TDataGroup found;
            document.CollectObjectsAt(&found, wxPoint(x, y), 0xFFFF);
            // Collecting must gather the same shapes as the scan, in the same document order.
            ASSERT_EQ(found.GetCount(), static_cast<int>(scan.size())) << x << ", " << y;
            for (int i = 0; i < found.GetCount(); ++i)
                ASSERT_EQ(found.GetChild(i), scan[i]);
            hits += best != nullptr;
        }
    // More than 500 grid points must hit some shape, or the agreement would prove little.
    EXPECT_GT(hits, 500) << "the shapes cover enough of the points to mean something";
    document.DeleteAll();
}

} // namespace
