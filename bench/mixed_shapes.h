// The benchmarks' document of differently coloured shapes: lines, rectangles, ellipses, quadratic
// curves and triangles, a fifth of each, with random positions, sizes and colours (so every object
// has a colour of its own), 1-pixel strokes with round ends and corners (a new pen's) and no fill,
// on an 800 x 1000 page.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "bench_util.h"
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

// One shape as plain values: the points a, b, c, its stroke colour, and the ends and corners of its
// stroke (round, as a new pen has them).
struct Shape
{
    ShapeKind kind;
    wxPoint a, b, c;
    unsigned char red, green, blue;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
    cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
};

// Lines and curves run between a, b (and the control c); a rectangle spans a and b; an ellipse is
// centred on a with the radii b; a triangle has the corners a, b, c.
// squareEnds gives every stroke butt ends and mitre corners instead of round ones.
inline std::vector<Shape> MakeShapes(int count, bool squareEnds = false)
{
    std::mt19937 random(32);
    std::uniform_int_distribution<int> px(0, kPageWidth - 1), py(0, kPageHeight - 1), offset(-60, 60),
        size(4, 120), channel(0, 255);
    std::vector<Shape> shapes;
    shapes.reserve(count);
    for (int i = 0; i < count; ++i) {
        Shape s{};
        if (squareEnds) {
            s.cap = CAIRO_LINE_CAP_BUTT;
            s.join = CAIRO_LINE_JOIN_MITER;
        }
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

// The document's objects into a file at path, as the program saves a document on a page of the
// benchmarks' size; the objects are deleted.
inline bool WriteDocumentFile(TDataManager& document, const wxString& path)
{
    DStreamOut out;
    const bool opened = out.Open(path);
    if (opened) {
        // The page sections first, as the program saves a document.
        const TPage page(kPageWidth, kPageHeight);
        WriteClientSettings(out, 1.0, *wxWHITE);
        WritePaperSettings(out, page);
        WriteSnapSettings(out, page);
        WriteLayerSettings(out, page);
        document.WriteDocument(out);
        out.Close();
    }
    document.DeleteAll();
    return opened;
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
        TPen pen(wxColour(s.red, s.green, s.blue), 1, wxPENSTYLE_SOLID);
        pen.SetCap(s.cap == CAIRO_LINE_CAP_BUTT     ? wxCAP_BUTT
                   : s.cap == CAIRO_LINE_CAP_SQUARE ? wxCAP_PROJECTING
                                                    : wxCAP_ROUND);
        pen.SetJoin(s.join == CAIRO_LINE_JOIN_MITER   ? wxJOIN_MITER
                    : s.join == CAIRO_LINE_JOIN_BEVEL ? wxJOIN_BEVEL
                                                      : wxJOIN_ROUND);
        object->SetPen(pen);
        document.AddToList(object);
    }
    return WriteDocumentFile(document, path);
}

// The same shapes as an SVG picture of the page, for the common converter.
inline bool WriteSvg(const std::vector<Shape>& shapes, const wxString& path)
{
    FILE* file = std::fopen(path.utf8_str(), "w");
    if (!file) return false;
    // The shapes' ends and corners are those of the first: a page has one kind of them.
    const bool square = !shapes.empty() && shapes.front().cap == CAIRO_LINE_CAP_BUTT;
    std::fprintf(
        file,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n"
        "<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"%s\" stroke-linejoin=\"%s\">\n",
        kPageWidth, kPageHeight, kPageWidth, kPageHeight, square ? "butt" : "round",
        square ? "miter" : "round");
    for (const Shape& s : shapes) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", s.red, s.green, s.blue);
        switch (s.kind) {
        case SHAPE_LINE:
            std::fprintf(file, "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\"/>\n", s.a.x,
                         s.a.y, s.b.x, s.b.y, colour);
            break;
        case SHAPE_RECTANGLE:
            std::fprintf(file, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" stroke=\"%s\"/>\n", s.a.x,
                         s.a.y, s.b.x - s.a.x, s.b.y - s.a.y, colour);
            break;
        case SHAPE_ELLIPSE:
            std::fprintf(file, "<ellipse cx=\"%d\" cy=\"%d\" rx=\"%d\" ry=\"%d\" stroke=\"%s\"/>\n", s.a.x,
                         s.a.y, s.b.x, s.b.y, colour);
            break;
        case SHAPE_CURVE:
            std::fprintf(file, "<path d=\"M%d %dQ%d %d %d %d\" stroke=\"%s\"/>\n", s.a.x, s.a.y, s.c.x, s.c.y,
                         s.b.x, s.b.y, colour);
            break;
        case SHAPE_TRIANGLE:
            std::fprintf(file, "<polygon points=\"%d,%d %d,%d %d,%d\" stroke=\"%s\"/>\n", s.a.x, s.a.y, s.b.x,
                         s.b.y, s.c.x, s.c.y, colour);
            break;
        }
    }
    std::fprintf(file, "</g>\n</svg>\n");
    return std::fclose(file) == 0;
}

// The shapes stroked with cairo alone.
inline void DrawWithCairo(cairo_t* cr, const std::vector<Shape>& shapes)
{
    cairo_set_line_width(cr, 1);
    for (const Shape& s : shapes) {
        if (s.cap != cairo_get_line_cap(cr)) cairo_set_line_cap(cr, s.cap);
        if (s.join != cairo_get_line_join(cr)) cairo_set_line_join(cr, s.join);
        cairo_set_source_rgb(cr, s.red / 255.0, s.green / 255.0, s.blue / 255.0);
        switch (s.kind) {
        case SHAPE_LINE:
            cairo_move_to(cr, s.a.x, s.a.y);
            cairo_line_to(cr, s.b.x, s.b.y);
            break;
        case SHAPE_RECTANGLE:
            cairo_rectangle(cr, s.a.x, s.a.y, s.b.x - s.a.x, s.b.y - s.a.y);
            break;
        case SHAPE_ELLIPSE:
            cairo_save(cr);
            cairo_translate(cr, s.a.x, s.a.y);
            cairo_scale(cr, std::max(1, s.b.x), std::max(1, s.b.y));
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            break;
        case SHAPE_CURVE: {
            // The quadratic curve as the cubic one it equals.
            const double c1x = s.a.x + 2.0 / 3.0 * (s.c.x - s.a.x), c1y = s.a.y + 2.0 / 3.0 * (s.c.y - s.a.y);
            const double c2x = s.b.x + 2.0 / 3.0 * (s.c.x - s.b.x), c2y = s.b.y + 2.0 / 3.0 * (s.c.y - s.b.y);
            cairo_move_to(cr, s.a.x, s.a.y);
            cairo_curve_to(cr, c1x, c1y, c2x, c2y, s.b.x, s.b.y);
            break;
        }
        case SHAPE_TRIANGLE:
            cairo_move_to(cr, s.a.x, s.a.y);
            cairo_line_to(cr, s.b.x, s.b.y);
            cairo_line_to(cr, s.c.x, s.c.y);
            cairo_close_path(cr);
            break;
        }
        cairo_stroke(cr);
    }
}

// cairo alone: the shapes stroked on one thread and written to the file, PDF or PNG; the seconds it
// took, or -1 when the file was not written.
inline double CairoAlone(const std::vector<Shape>& shapes, const wxString& path, bool pdf)
{
    BenchTimer timer;
    cairo_surface_t* surface = pdf ? cairo_pdf_surface_create(path.utf8_str(), kPageWidth, kPageHeight)
                                   : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(surface);
    DrawWithCairo(cr, shapes);
    cairo_destroy(cr);
    if (!pdf) cairo_surface_write_to_png(surface, path.utf8_str());
    cairo_surface_finish(surface);
    const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written ? timer.Seconds() : -1;
}

// The shapes as the document holds them, read back by the program: what the program draws.
inline std::vector<Shape> ShapesFromDocument(const TDataManager& document)
{
    std::vector<Shape> shapes;
    shapes.reserve(static_cast<size_t>(document.GetCount()));
    for (int i = 0; i < document.GetCount(); ++i) {
        const TData* object = document.GetObject(i);
        Shape s{};
        if (const auto* line = dynamic_cast<const TDataLine*>(object)) {
            s.kind = SHAPE_LINE;
            s.a = line->GetFirstEnd();
            s.b = line->GetSecondEnd();
        } else if (const auto* ellipse = dynamic_cast<const TDataCercle*>(object)) {
            s.kind = SHAPE_ELLIPSE;
            s.a = ellipse->GetCentre();
            s.b = wxPoint(ellipse->GetWidth() / 2, ellipse->GetHeight() / 2);
        } else if (const auto* curve = dynamic_cast<const TDataBezier*>(object)) {
            s.kind = SHAPE_CURVE;
            curve->GetPoints(&s.a, &s.b, &s.c);
        } else if (const auto* triangle = dynamic_cast<const TDataPolygone*>(object)) {
            if (triangle->GetPointCount() < 3) continue;
            s.kind = SHAPE_TRIANGLE;
            s.a = triangle->GetPointArray()[0];
            s.b = triangle->GetPointArray()[1];
            s.c = triangle->GetPointArray()[2];
        } else if (dynamic_cast<const TDataRectangle*>(object)) {
            s.kind = SHAPE_RECTANGLE;
            s.a = wxPoint(object->x1, object->y1);
            s.b = wxPoint(object->x2, object->y2);
        } else {
            continue;
        }
        const TPen pen = object->GetPen();
        s.cap = pen.GetCap() == wxCAP_BUTT         ? CAIRO_LINE_CAP_BUTT
                : pen.GetCap() == wxCAP_PROJECTING ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_ROUND;
        s.join = pen.GetJoin() == wxJOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                 : pen.GetJoin() == wxJOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                 : CAIRO_LINE_JOIN_ROUND;
        const wxColour colour = pen.GetColour();
        s.red = colour.Red();
        s.green = colour.Green();
        s.blue = colour.Blue();
        shapes.push_back(s);
    }
    return shapes;
}
