// Opens a document of 100,000 lines and rectangles on an 800 x 1000 page and exports it to PNG and
// to PDF through the canvas; beside each, cairo alone draws the same shapes onto the same kind of
// surface and writes the same kind of file into memory. Run under a display (xvfb-run).
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>

#include <wx/filename.h>

#include "bench_toolkit.h"
#include "bench_canvas.h"
#include "bench_util.h"
#include "base/command_ids.h"
#include "canvas/client.h"
#include "model/brush.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/layer.h"
#include "model/pen.h"
#include "model/stream.h"
#include "shapes/line.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"

namespace {

constexpr int kObjects = 100000;
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 1000;

// Fixed seed 11 makes every run write the same shapes, and the order of the draws from `random`
// decides them: moving or adding a draw changes the whole document.
void WriteDocument(const wxString& path)
{
    TDataManager document;
    std::mt19937 random(11);
    // The positions stop 40 short of the page and sizes stop at 30, so every shape stays on the
    // page, e.g. x at most 760 plus w at most 30 gives 790, under 800.
    std::uniform_int_distribution<int> px(0, kPageWidth - 40), py(0, kPageHeight - 40), size(3, 30),
        width(1, 3), channel(0, 200);
    for (int i = 0; i < kObjects; ++i) {
        const int x = px(random), y = py(random), w = size(random), h = size(random);
        const wxColour colour(channel(random), channel(random), channel(random));
        TData* object;
        // Odd indices become lines and even ones rectangles, so the 100,000 objects split 50,000
        // and 50,000.
        if (i % 2) {
            object = new TDataLine(x, y, x + w, y + h);
        } else {
            object = new TDataRectangle(x, y, w, h);
            // Each fill channel is halfway between its pen channel and 254, so the inside is
            // lighter than its outline: a pen channel of 200 gives 227, and 0 gives 127.
            object->SetBrush(
                TBrush(wxColour(colour.Red() / 2 + 127, colour.Green() / 2 + 127, colour.Blue() / 2 + 127),
                       wxBRUSHSTYLE_SOLID));
        }
        // The width is drawn after the colour, from 1 to 3, for lines and rectangles alike.
        object->SetPen(TPen(colour, width(random), wxPENSTYLE_SOLID));
        object->SetLayer(LAYER_1);
        document.AddToList(object);
    }
    DStreamOut out;
    if (!out.Open(path)) return;
    document.WriteDocument(out);
    out.Close();
    document.DeleteAll();
}

void SetSource(cairo_t* cr, const wxColour& c)
{
    // wx channels run from 0 to 255 and cairo takes 0 to 1, so 255 maps to 1.0.
    cairo_set_source_rgb(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0);
}

// Plain copy of one shape, so the timed cairo loop reads no model objects; fill is read only when
// line is false.
struct TPlainShape
{
    bool line;
    int x1, y1, x2, y2, width;
    wxColour pen, fill;
    cairo_line_cap_t cap;
    cairo_line_join_t join;
};

// The document's shapes as plain values, taken before any timing.
std::vector<TPlainShape> PlainShapes(const TDataManager& document)
{
    std::vector<TPlainShape> shapes;
    shapes.reserve(document.GetCount());
    for (int i = 0; i < document.GetCount(); ++i) {
        const TData* s = document.GetObject(i);
        const TPen pen = s->GetPen();
        // The pen's own ends and corners: round ones cost more to fill than square ones.
        const cairo_line_cap_t cap = pen.GetCap() == wxCAP_BUTT         ? CAIRO_LINE_CAP_BUTT
                                     : pen.GetCap() == wxCAP_PROJECTING ? CAIRO_LINE_CAP_SQUARE
                                                                        : CAIRO_LINE_CAP_ROUND;
        const cairo_line_join_t join = pen.GetJoin() == wxJOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                                       : pen.GetJoin() == wxJOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                                       : CAIRO_LINE_JOIN_ROUND;
        // Anything that is not a line is drawn as a rectangle, from its x1, y1, x2 and y2.
        shapes.push_back({dynamic_cast<const TDataLine*>(s) != nullptr, s->x1, s->y1, s->x2, s->y2,
                          pen.GetWidth(), pen.GetColour(), s->GetBrush().GetColour(), cap, join});
    }
    return shapes;
}

// The same shapes, stroked and filled with cairo alone.
void DrawWithCairo(cairo_t* cr, const std::vector<TPlainShape>& shapes)
{
    for (const TPlainShape& s : shapes) {
        cairo_set_line_width(cr, s.width);
        cairo_set_line_cap(cr, s.cap);
        cairo_set_line_join(cr, s.join);
        if (s.line) {
            // The half-pixel offset puts a stroke on pixel centres, so a 1-wide line fills one
            // pixel column instead of smearing over two.
            cairo_move_to(cr, s.x1 + 0.5, s.y1 + 0.5);
            cairo_line_to(cr, s.x2 + 0.5, s.y2 + 0.5);
        } else {
            // The rectangle is inset by one pixel: with x1 = 10 and x2 = 20 it runs from 10.5 to
            // 19.5.
            cairo_rectangle(cr, s.x1 + 0.5, s.y1 + 0.5, s.x2 - s.x1 - 1, s.y2 - s.y1 - 1);
            SetSource(cr, s.fill);
            // The path is kept after filling so the stroke below outlines the same rectangle,
            // drawn over its fill.
            cairo_fill_preserve(cr);
        }
        SetSource(cr, s.pen);
        cairo_stroke(cr);
    }
}

// Cairo's write callback: bytes go into the string, so the timing holds encoding but no disk
// writes; it reports success for each chunk.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

double CairoPng(const std::vector<TPlainShape>& document)
{
    BenchTimer timer;
    // The timer starts before the surface exists, so allocation, drawing and PNG encoding are all
    // counted.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(surface);
    DrawWithCairo(cr, document);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(surface, &Append, &bytes);
    cairo_surface_destroy(surface);
    return timer.Seconds();
}

double CairoPdf(const std::vector<TPlainShape>& document)
{
    BenchTimer timer;
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&Append, &bytes, kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(surface);
    DrawWithCairo(cr, document);
    cairo_destroy(cr);
    // Finishing makes cairo emit the rest of the PDF through Append while the timer still runs.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return timer.Seconds();
}

} // namespace

int main(int argc, char** argv)
{
    if (!StartToolkit(argc, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    // The temporary name also serves as the stem of the two export paths, and all three files are
    // removed at the end.
    const wxString documentPath = wxFileName::CreateTempFileName("export_bench");
    const wxString pngPath = documentPath + ".png";
    const wxString pdfPath = documentPath + ".pdf";
    WriteDocument(documentPath);
    {
        BenchCanvas canvas(kPageWidth, kPageHeight);
        TClient* client = canvas.client;
        TDataManager& document = canvas.document;

        BenchTimer opening;
        DStreamIn in;
        if (!in.Open(documentPath)) return 1;
        const int read = document.ReadDocument(in);
        in.Close();
        const double openSeconds = opening.Seconds();
        std::printf("open: %d objects in %.3f s, peak memory %.1f MiB\n", read, openSeconds, PeakMemoryMiB());

        // The shapes come from the document as read back, not from the generator, so cairo draws
        // exactly the objects the canvas exports.
        const std::vector<TPlainShape> shapes = PlainShapes(document);
        // The four results come back in the order of the lambdas, which is how they are picked
        // apart by index below; an export lambda gives -1 when it fails.
        const std::vector<double> best = BestOfRuns(
            3, {
                   [&] { return CairoPng(shapes); },
                   [&] {
                       BenchTimer timer;
                       return client->ExportRaster(pngPath, wxBITMAP_TYPE_PNG) ? timer.Seconds() : -1.0;
                   },
                   [&] { return CairoPdf(shapes); },
                   [&] {
                       BenchTimer timer;
                       return client->ExportVector(pdfPath, ID_EXPORT_PDF) ? timer.Seconds() : -1.0;
                   },
               });
        const double cairoPng = best[0], png = best[1], cairoPdf = best[2], pdf = best[3];
        // Only the program's exports can report failure; the cairo runs always return a time.
        if (png < 0 || pdf < 0) return 1;
        std::printf("cairo alone, PNG:   %8.1f ms\n", cairoPng * 1000);
        // A ratio of 1.30 means, for example, 130 ms against cairo's 100 ms, which is exactly the
        // goal; 1048576 bytes make one MiB.
        std::printf("export to PNG:      %8.1f ms  (%.2f x cairo alone; goal 1.3)  file %.1f MiB\n",
                    png * 1000, png / cairoPng, wxFileName::GetSize(pngPath).ToDouble() / 1048576.0);
        std::printf("cairo alone, PDF:   %8.1f ms\n", cairoPdf * 1000);
        std::printf("export to PDF:      %8.1f ms  (%.2f x cairo alone; goal 1.5)  file %.1f MiB\n",
                    pdf * 1000, pdf / cairoPdf, wxFileName::GetSize(pdfPath).ToDouble() / 1048576.0);
        std::printf("open + PNG: %.3f s, open + PDF: %.3f s\n", openSeconds + png, openSeconds + pdf);
        // Peak memory covers the whole process so far: the opened document, the plain copies and
        // every export.
        std::printf("peak memory: %.1f MiB (goal under 400)\n", PeakMemoryMiB());
    }
    wxRemoveFile(documentPath);
    wxRemoveFile(pngPath);
    wxRemoveFile(pdfPath);
    DeleteDrawingResources();
    StopToolkit();
    return 0;
}
