// A chain of symbol definitions, L0 to L19, each drawing the one before it twice, beside it or below
// it, so that the last draws 2^19 lines: a document of a few kilobytes that placing the last many
// times would make paint for minutes.
#pragma once

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <wx/string.h>

#include "model/data_manager.h"
#include "model/symbol.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
#include "shapes/text.h"

// A heavy leaf for the chain: one polygon of 20,000 points, a ring of 100 pixels.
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

// Another: one text of 10,000 characters, in lines of 100.
inline TData* HeavyTextLeaf()
{
    wxString text;
    for (int i = 0; i < 10000; ++i)
        text += i % 100 == 99 ? wxString("\n") : wxString(wxUniChar(0xE9 + i % 7));
    auto* leaf = new TDataTexte(0, 0);
    leaf->SetText(text);
    return leaf;
}

// Adds the chain's definitions to the document; width and height become the last one's size. The
// first holds one line, or the leaf given.
inline void AddSymbolChain(TDataManager* document, int& width, int& height, TData* leaf = nullptr)
{
    width = 2;
    height = 2;
    for (int k = 0; k <= 19; ++k) {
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
        ASSERT_TRUE(document->AddSymbols({definition}).empty()) << k;
    }
    ASSERT_EQ(uint64_t(1) << 19, document->FindSymbol("L19")->GetDrawnCount());
}
