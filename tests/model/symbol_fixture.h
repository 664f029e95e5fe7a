// Tests of symbols: the drawing resources, the model's factories, plain objects and symbol instances
// registered.
#pragma once

#include "drawing_fixture.h"
#include "model/model_factories.h"
#include "model/registry.h"
#include "model/symbol.h"

class SymbolFixture : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        RegisterModelFactories();
        RegisterFactory(KIND_DATA, [](TClient*, const wchar_t*) -> TStreamable* { return new TData(); });
        TDataSymbol::Register();
    }
    void TearDown() override
    {
        RegisterFactory(KIND_DATA, nullptr);
        DrawingResourcesTest::TearDown();
    }
};
