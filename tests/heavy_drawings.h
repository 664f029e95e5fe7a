// Drawings that cost a paint much from a small document: a chain of symbol definitions, each
// drawing the one before it twice, beside it or below it, so that the last of k + 1 draws 2^k
// leaves; heavy leaves for it; the ten million points of a polygon or freehand line, a ring
// turned twelve times; and a page of many coloured lines. Shared by the tests and the benchmarks.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include <wx/string.h>

#include "model/data_managed.h"
#include "model/data_manager.h"
#include "model/layer.h"
#include "model/pen.h"
#include "model/symbol.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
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
