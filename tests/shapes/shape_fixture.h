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

#include "canvas/drawing_resources.h"
#include "canvas/graphics_context.h"
#include "model/data.h"
#include "model/stream.h"
#include "test_util.h"

class ShapeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!DefaultPen) {
            CreateDrawingResources();
            madeResources = true;
        }
    }
    void TearDown() override
    {
        if (madeResources) DeleteDrawingResources();
    }
    bool madeResources = false;
};

inline std::string RecordOf(const TStreamable& object)
{
    return WrittenBytes([&](DStreamOut& out) { object.Write(out); });
}

// The base drawing-object record of an object, as it ends every object record.
inline std::string DataPartOf(const TData& data)
{
    return WrittenBytes([&](DStreamOut& out) { data.TData::Write(out); });
}

inline wxImage Render(int width, int height, const std::function<void(wxGCDC&)>& draw)
{
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        std::unique_ptr<wxGCDC> dc(CreateGCDC(&memory));
        if (dc) draw(*dc);
    }
    return bitmap.ConvertToImage();
}

inline wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}
