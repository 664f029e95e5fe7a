// A canvas with every object kind registered and typed values in whole pixels.
#pragma once

#include "loop_fixture.h"
#include "shapes/register_all.h"

class ObjectFixture : public LoopTest
{
protected:
    void SetUp() override
    {
        LoopTest::SetUp();
        RegisterAllFactories();
        canvas->GetPage()->SetRatio(1.0);
        canvas->GetPage()->SetDecimals(0);
    }
};
