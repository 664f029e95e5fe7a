// A chain of symbol definitions, L0 to L19, each drawing the one before it twice, beside it or below
// it, so that the last draws 2^19 lines: a document of a few kilobytes that placing the last many
// times would make paint for minutes.
#pragma once

#include <gtest/gtest.h>

#include "heavy_drawings.h"

// Adds the chain's definitions to the document; width and height become the last one's size. The
// first holds one line, or the leaf given.
inline void AddSymbolChain(TDataManager* document, int& width, int& height, TData* leaf = nullptr)
{
    bool added = true;
    MakeSymbolChain(document, 19, width, height, leaf, [&](TDataGroupSymbol* definition, int k) {
        added = document->AddSymbols({definition}).empty();
        EXPECT_TRUE(added) << k;
        return added;
    });
    ASSERT_TRUE(added);
    ASSERT_EQ(uint64_t(1) << 19, document->FindSymbol("L19")->GetDrawnCount());
}
