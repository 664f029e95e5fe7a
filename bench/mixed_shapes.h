// The benchmarks' document of differently coloured shapes: lines, rectangles, ellipses, quadratic
// curves and triangles, a fifth of each, with random positions, sizes and colours (so every object
// has a colour of its own), 1-pixel strokes and no fill, on an 800 x 1000 page.
#pragma once

#include <random>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/data_manager.h"
#include "model/document_sections.h"
#include "model/page.h"
#include "model/pen.h"
#include "model/stream.h"
#include "shapes/bezier.h"
#include "shapes/circle.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
#include "shapes/rectangle.h"

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 1000;

enum ShapeKind
{
    SHAPE_LINE,
    SHAPE_RECTANGLE,
    SHAPE_ELLIPSE,
    SHAPE_CURVE,
    SHAPE_TRIANGLE,
};

// One shape as plain values: the points a, b, c and its stroke colour.
struct Shape
{
    ShapeKind kind;
    wxPoint a, b, c;
    unsigned char red, green, blue;
};

// Lines and curves run between a, b (and the control c); a rectangle spans a and b; an ellipse is
// centred on a with the radii b; a triangle has the corners a, b, c.
inline std::vector<Shape> MakeShapes(int count)
{
    std::mt19937 random(32);
    std::uniform_int_distribution<int> px(0, kPageWidth - 1), py(0, kPageHeight - 1), offset(-60, 60),
        size(4, 120), channel(0, 255);
    std::vector<Shape> shapes;
    shapes.reserve(count);
    for (int i = 0; i < count; ++i) {
        Shape s{};
        s.kind = static_cast<ShapeKind>(i % 5);
        const wxPoint at(px(random), py(random));
        s.a = at;
        switch (s.kind) {
        case SHAPE_RECTANGLE:
            s.b = wxPoint(at.x + size(random), at.y + size(random));
            break;
        case SHAPE_ELLIPSE:
            s.b = wxPoint(size(random) / 2, size(random) / 2);
            break;
        default:
            s.b = wxPoint(at.x + offset(random), at.y + offset(random));
            s.c = wxPoint(at.x + offset(random), at.y + offset(random));
            break;
        }
        s.red = static_cast<unsigned char>(channel(random));
        s.green = static_cast<unsigned char>(channel(random));
        s.blue = static_cast<unsigned char>(channel(random));
        shapes.push_back(s);
    }
    return shapes;
}

inline bool WriteShapesDocument(const std::vector<Shape>& shapes, const wxString& path)
{
    TDataManager document;
    for (const Shape& s : shapes) {
        TData* object = nullptr;
        switch (s.kind) {
        case SHAPE_LINE:
            object = new TDataLine(s.a.x, s.a.y, s.b.x, s.b.y);
            break;
        case SHAPE_RECTANGLE:
            object = new TDataRectangle(s.a.x, s.a.y, s.b.x - s.a.x, s.b.y - s.a.y);
            break;
        case SHAPE_ELLIPSE: {
            auto* ellipse = new TDataCercle(s.a, 0);
            ellipse->SetType(1);
            ellipse->SetRect(TRect(s.a.x - s.b.x, s.a.y - s.b.y, 2 * s.b.x, 2 * s.b.y));
            object = ellipse;
            break;
        }
        case SHAPE_CURVE:
            object = new TDataBezier(s.a, s.b, s.c);
            break;
        case SHAPE_TRIANGLE: {
            const wxPoint corners[3] = {s.a, s.b, s.c};
            object = new TDataPolygone(corners, 3);
            break;
        }
        }
        object->SetPen(TPen(wxColour(s.red, s.green, s.blue), 1, wxPENSTYLE_SOLID));
        document.AddToList(object);
    }
    DStreamOut out;
    if (!out.Open(path)) return false;
    // The page sections first, as the program saves a document.
    const TPage page(kPageWidth, kPageHeight);
    WriteClientSettings(out, 1.0, *wxWHITE);
    WritePaperSettings(out, page);
    WriteSnapSettings(out, page);
    WriteLayerSettings(out, page);
    document.WriteDocument(out);
    out.Close();
    document.DeleteAll();
    return true;
}
