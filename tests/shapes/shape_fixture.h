// Shared set-up of the drawing-object tests: the default drawing resources, records as bytes and
// rendering on a memory bitmap.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "model/drawing_resources.h"
#include "render/graphics_context.h"
#include "model/data.h"
#include "model/stream.h"
#include "drawing_fixture.h"
#include "test_util.h"

using ShapeTest = DrawingResourcesTest;

// The same with the registry rows of one family of objects (lines, texts, ...).
template <void (*registerShapes)()> class RegisteredShapeTest : public ShapeTest
{
protected:
    void SetUp() override
    {
        ShapeTest::SetUp();
        registerShapes();
    }
};

// The base drawing-object record of an object, as it ends every object record.
inline std::string DataPartOf(const TData& data)
{
    return WrittenBytes([&](DStreamOut& out) { data.TData::Write(out); });
}
