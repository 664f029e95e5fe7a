// A chain of symbol definitions, L0 to L19, each drawing the one before it twice, beside it or below
// it, so that the last draws 2^19 lines: a document of a few kilobytes that placing the last many
// times would make paint for minutes.
#pragma once

#include <gtest/gtest.h>

#include <wx/string.h>

#include "model/data_manager.h"
#include "model/symbol.h"
#include "shapes/line.h"

// Adds the chain's definitions to the document; width and height become the last one's size.
inline void AddSymbolChain(TDataManager* document, int& width, int& height)
{
    width = 2;
    height = 2;
    for (int k = 0; k <= 19; ++k) {
        auto* definition = new TDataGroupSymbol();
        definition->SetName(wxString::Format("L%d", k));
        if (k == 0) {
            definition->Add(new TDataLine(0, 0, 1, 1));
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
