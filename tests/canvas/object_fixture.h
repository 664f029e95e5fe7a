// A canvas with every object kind registered, typed values in whole pixels, and the document's records.
#pragma once

#include <string>

#include "loop_fixture.h"
#include "model/stream.h"
#include "shapes/register_all.h"
#include "test_util.h"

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

public:
    std::string Written() const
    {
        return WrittenBytes([&](DStreamOut& out) { document->WriteObjects(out); });
    }
    void Click(wxPoint p)
    {
        Mouse(wxEVT_LEFT_DOWN, p);
        Mouse(wxEVT_LEFT_UP, p);
    }
    void Release() { Mouse(wxEVT_LEFT_UP, wxPoint(0, 0)); }
};
