// Shared set-up of the line-like object tests: the registry rows, record round trips and crisp
// pixels of a memory bitmap.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "render/graphics_context.h"
#include "model/stream.h"
#include "shape_fixture.h"
#include "shapes/register_lines.h"
#include "test_util.h"

class LineShapesTest : public RegisteredShapeTest<&RegisterLineShapes>
{
protected:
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
};
