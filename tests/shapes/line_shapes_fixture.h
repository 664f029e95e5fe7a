// Shared set-up of the line-like object tests: the drawing resources, the registry rows, record
// round trips and pixels of a memory bitmap.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "canvas/drawing_resources.h"
#include "canvas/graphics_context.h"
#include "model/stream.h"
#include "shapes/register_lines.h"
#include "test_util.h"

class LineShapesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDrawingResources();
        RegisterLineShapes();
    }
    void TearDown() override { DeleteDrawingResources(); }

    static std::string RecordOf(const TStreamable& object)
    {
        return WrittenBytes([&](DStreamOut& out) { object.Write(out); });
    }

    // Reads the record into the object and answers how many bytes it left, line ends aside.
    static size_t ReadInto(TStreamable& object, const std::string& bytes)
    {
        MemoryIn in(bytes);
        object.Read(in);
        in.SkipWhitespace();
        return in.GetRemaining();
    }

    // Draws on a white memory bitmap through the program's graphics-context DC.
    static wxImage Render(int width, int height, const std::function<void(wxGCDC&)>& draw)
    {
        wxBitmap bitmap(width, height, 24);
        {
            wxMemoryDC memory(bitmap);
            memory.SetBackground(*wxWHITE_BRUSH);
            memory.Clear();
            std::unique_ptr<wxGCDC> dc(CreateGCDC(&memory));
            if (dc) {
                // Crisp pixels, so a test can ask for exact colours.
                dc->GetGraphicsContext()->SetAntialiasMode(wxANTIALIAS_NONE);
                draw(*dc);
            }
        }
        return bitmap.ConvertToImage();
    }

    static wxColour PixelAt(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
};
