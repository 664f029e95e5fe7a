// The canvas paints in tiles on several threads from a list of plain drawing values; the picture
// must be the one painting on the GUI thread alone gives, for every kind of object.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <sched.h>

#include <gtest/gtest.h>

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "base/command_ids.h"
#include "canvas/client.h"
#include "render/display_list.h"
#include "render/path_clip.h"
#include "render/recording_context.h"
#include "render/tile_painter.h"
#include "canvas/yield.h"
#include "model/brush.h"
#include "model/data_group.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/pen.h"
#include "model/symbol.h"
#include "shapes/arrow.h"
#include "shapes/bezier.h"
#include "shapes/circle.h"
#include "shapes/dimension.h"
#include "shapes/freehand.h"
#include "shapes/image.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
#include "shapes/polyline.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "shapes/regular_polygon.h"
#include "shapes/sine.h"
#include "shapes/text.h"
#include "shapes/text_date.h"
#include "shapes/text_file_name.h"
#include "shapes/text_time.h"
#include "canvas/every_kind_objects.h"
#include "test_util.h"
#include "units/dates.h"

namespace {

// cairo smooths a slanted edge by a few levels differently where a tile or clip edge crosses it.
constexpr int kSmoothingTolerance = 24;

struct TScene
{
    const char* name;
    std::function<void(TDataManager&, const wxString& picturePath)> fill;
    double zoom;
    wxPoint scroll; // in scroll units of 10 pixels
};

template <typename Shape> Shape* Styled(Shape* shape, const TPen& pen, const TBrush& brush, int angle = 0)
{
    shape->SetPen(pen);
    shape->SetBrush(brush);
    shape->angle = angle;
    return shape;
}

// One object of every kind, a symbol with a group and a text, and a picture.
void FillEveryKind(TDataManager& doc, const wxString& picturePath)
{
    ASSERT_TRUE(doc.AddSymbol(MakeBoxSymbol("box", "in")));

    const wxPoint points[] = {{210, 210}, {260, 215}, {240, 270}, {205, 250}};
    const wxPoint far[] = {{310, 40}, {380, 60}, {350, 130}, {300, 100}};
    const wxPoint hand[] = {{420, 300}, {450, 320}, {470, 290}, {520, 340}};
    const TBrush cream(wxColour(250, 240, 200), wxBRUSHSTYLE_SOLID);
    doc.AddToList(Styled(new TDataLine(10, 10, 300, 190), TPen(*wxBLACK, 1, wxPENSTYLE_SOLID), cream));
    doc.AddToList(Styled(new TDataRectangle(20, 30, 100, 50), TPen(*wxBLUE, 3, wxPENSTYLE_SOLID), cream));
    doc.AddToList(Styled(new TDataRectangle(150, 40, 90, 60), TPen(*wxRED, 2, wxPENSTYLE_SOLID), cream, 30));
    doc.AddToList(new TDataFleche(10, 400, 200, 420));
    doc.AddToList(new TDataDim(40, 470, 340, 470));
    doc.AddToList(Styled(new TDataCercle(wxPoint(300, 300), 40), TPen(*wxBLACK, 2, wxPENSTYLE_SOLID),
                         TBrush(wxColour(0, 150, 0), wxBRUSHSTYLE_CROSSDIAG_HATCH)));
    auto* ellipse =
        Styled(new TDataCercle(wxPoint(100, 300), 30), TPen(wxColour(120, 0, 120), 1, wxPENSTYLE_SOLID),
               TBrush(wxColour(200, 220, 255), wxBRUSHSTYLE_SOLID), 20);
    ellipse->x2 += 40;
    doc.AddToList(ellipse);
    auto* spline = new TDataPolygone(points, 4);
    spline->SetSpline(true);
    doc.AddToList(spline);
    doc.AddToList(Styled(new TDataPolygone(far, 4), TPen(*wxBLACK, 1, wxPENSTYLE_DOT), cream));
    doc.AddToList(
        Styled(new TDataPolyLine(points, 4), TPen(wxColour(200, 100, 0), 5, wxPENSTYLE_LONG_DASH), cream));
    doc.AddToList(new TDataFreehand(hand, 4));
    doc.AddToList(new TDataPolygoneReg(wxPoint(500, 150), 60, 6));
    doc.AddToList(new TDataBezier(wxPoint(10, 350), wxPoint(200, 380), wxPoint(90, 260)));
    doc.AddToList(new TDataSin(380, 400, 200, 60));
    auto* text = new TDataTexte(50, 500);
    text->SetText("Tiles and threads\nsecond line of text");
    doc.AddToList(text);
    auto* turned = new TDataTexte(300, 520);
    turned->SetText("turned text");
    turned->angle = 25;
    doc.AddToList(turned);
    AddAutomaticTexts(doc, {{50, 560}, {200, 560}, {50, 590}}, "drawing.dv1");
    auto* image = new TImage(450, 420, 80, 60);
    ASSERT_TRUE(image->LoadFile(picturePath));
    doc.AddToList(image);
    doc.AddToList(new TDataSymbol(&doc, 300, 560, "box"));
    doc.AddToList(new TDataSymbol(&doc, 560, 10, "box"));
}

// count small shapes of every stroke and fill, most crossing the edges of some tile; hatched fills
// (which only the GUI thread draws) when asked.
void FillDenseShapes(TDataManager& doc, int count, unsigned seed, bool hatched)
{
    std::mt19937 random(seed);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const wxPenStyle styles[] = {wxPENSTYLE_SOLID, wxPENSTYLE_SOLID, wxPENSTYLE_DOT, wxPENSTYLE_SHORT_DASH};
    const wxBrushStyle fills[] = {wxBRUSHSTYLE_SOLID, wxBRUSHSTYLE_TRANSPARENT, wxBRUSHSTYLE_SOLID,
                                  hatched ? wxBRUSHSTYLE_HORIZONTAL_HATCH : wxBRUSHSTYLE_SOLID};
    for (int i = 0; i < count; ++i) {
        const wxColour colour(uniform(0, 255), uniform(0, 255), uniform(0, 255));
        const TPen pen(colour, uniform(1, 4), styles[uniform(0, 3)]);
        const TBrush brush(wxColour(uniform(0, 255), uniform(0, 255), uniform(0, 255)), fills[uniform(0, 3)]);
        const int x = uniform(-20, 640), y = uniform(-20, 520), w = uniform(2, 70), h = uniform(2, 70);
        switch (i % 5) {
        case 0:
            doc.AddToList(Styled(new TDataLine(x, y, x + w, y + h), pen, brush));
            break;
        case 1:
            doc.AddToList(
                Styled(new TDataRectangle(x, y, w, h), pen, brush, uniform(0, 3) ? 0 : uniform(1, 359)));
            break;
        case 2:
            doc.AddToList(Styled(new TDataCercle(wxPoint(x, y), w / 2), pen, brush));
            break;
        case 3:
            doc.AddToList(
                Styled(new TDataBezier(wxPoint(x, y), wxPoint(x + w, y + h), wxPoint(x + w, y)), pen, brush));
            break;
        default: {
            const wxPoint corners[] = {{x, y}, {x + w, y + h / 2}, {x, y + h}};
            doc.AddToList(Styled(new TDataPolygone(corners, 3), pen, brush));
        }
        }
    }
}

// Objects of one colour whose pens differ only in width, dashes, ends or corners (and brushes of
// that colour, plain, hatched or none), turned at many angles: each keeps its own.
void FillOneColourPens(TDataManager& doc, const wxString&)
{
    const wxColour colour(30, 90, 160);
    const int widths[] = {1, 3, 8, 1, 5};
    const wxPenStyle styles[] = {wxPENSTYLE_SOLID,      wxPENSTYLE_DOT,      wxPENSTYLE_LONG_DASH,
                                 wxPENSTYLE_SHORT_DASH, wxPENSTYLE_DOT_DASH, wxPENSTYLE_SOLID,
                                 wxPENSTYLE_SOLID};
    const wxPenCap caps[] = {wxCAP_ROUND, wxCAP_PROJECTING, wxCAP_BUTT};
    const wxPenJoin joins[] = {wxJOIN_MITER, wxJOIN_BEVEL, wxJOIN_ROUND, wxJOIN_MITER};
    const wxBrushStyle fills[] = {wxBRUSHSTYLE_TRANSPARENT, wxBRUSHSTYLE_SOLID, wxBRUSHSTYLE_TRANSPARENT,
                                  wxBRUSHSTYLE_BDIAGONAL_HATCH};
    for (int i = 0; i < 60; ++i) {
        TPen pen(colour, widths[i % 5], styles[i % 7]);
        pen.SetCap(caps[i % 3]);
        pen.SetJoin(joins[i % 4]);
        const TBrush brush(colour, fills[i % 4]);
        const int x = 20 + i % 10 * 62, y = 20 + i / 10 * 85, angle = i * 37 % 360;
        switch (i % 5) {
        case 0:
            doc.AddToList(Styled(new TDataLine(x, y, x + 45, y + 60), pen, brush));
            break;
        case 1:
            doc.AddToList(Styled(new TDataRectangle(x, y, 44, 30), pen, brush, angle));
            break;
        case 2: {
            auto* ellipse = Styled(new TDataCercle(wxPoint(x + 22, y + 30), 20), pen, brush, angle);
            ellipse->x2 += 12;
            doc.AddToList(ellipse);
            break;
        }
        case 3:
            doc.AddToList(
                Styled(new TDataBezier(wxPoint(x, y + 60), wxPoint(x + 45, y + 50), wxPoint(x + 10, y)), pen,
                       brush, angle));
            break;
        default: {
            const wxPoint corners[] = {{x, y + 60}, {x + 22, y}, {x + 45, y + 60}, {x + 30, y + 35}};
            doc.AddToList(Styled(new TDataPolygone(corners, 4), pen, brush, angle));
        }
        }
    }
}

void FillDense(TDataManager& doc, const wxString&)
{
    FillDenseShapes(doc, 600, 11, true);
}

// Strips are painted while the drawing is still being recorded: thousands of plain shapes (more
// commands and path numbers than the first pieces of the list's storage hold), then every kind of
// object with texts and a picture that only the GUI thread draws, then more shapes with hatches
// and texts between them.
void FillEveryKindAmongThousands(TDataManager& doc, const wxString& picturePath)
{
    FillDenseShapes(doc, 2500, 12, false);
    FillEveryKind(doc, picturePath);
    for (int part = 0; part < 4; ++part) {
        FillDenseShapes(doc, 250, 13 + part, true);
        auto* text = new TDataTexte(40 + part * 120, 100 + part * 90);
        text->SetText(wxString::Format("text between shapes %d", part));
        doc.AddToList(text);
    }
}

// Every kind of object again, each with a pen 8 pixels wide, and those that can turn turned by an
// angle of their own.
void FillEveryKindThickAndTurned(TDataManager& doc, const wxString& picturePath)
{
    FillEveryKind(doc, picturePath);
    for (int i = 0; i < doc.GetCount(); ++i) {
        TData* object = doc.GetObject(i);
        TPen pen = object->GetPen();
        pen.SetWidth(8);
        object->SetPen(pen);
        if (object->GetCommandMask() & CommandBit(COMMAND_BIT_ANGLE))
            object->angle = (object->angle + 17 + 23 * i) % 360;
        doc.NotifyObservers(object, NOTIFY_AFTER_CHANGE);
    }
}

const TScene kScenes[] = {
    {"every kind", FillEveryKind, 1.0, {0, 0}},
    {"every kind zoomed and scrolled", FillEveryKind, 1.5, {7, 5}},
    {"every kind reduced", FillEveryKind, 0.6, {0, 0}},
    {"dense shapes", FillDense, 1.0, {0, 0}},
    {"dense shapes zoomed and scrolled", FillDense, 2.25, {13, 9}},
    {"every kind among thousands of shapes", FillEveryKindAmongThousands, 1.0, {0, 0}},
    {"one colour with changing pens", FillOneColourPens, 1.0, {0, 0}},
    {"one colour with changing pens zoomed and scrolled", FillOneColourPens, 1.75, {6, 4}},
};

// The date and time texts show one moment however long the paints take: the paints compared show the
// same texts.
time_t FixedMoment()
{
    static const time_t moment = LocalTime(2026, 3, 14, 15, 9, 26);
    return moment;
}

class TilePaintTest : public ::testing::TestWithParam<TScene>
{
protected:
    void SetUp() override
    {
        SetDateClock(&FixedMoment);
        RegisterAllFactories();
        CreateDrawingResources();
        frame = new wxFrame(nullptr, wxID_ANY, "tiles", wxDefaultPosition, wxSize(660, 560));
        client = new TClient(frame, 800, 1000);
        client->GetPage()->SetBackgroundColour(*wxWHITE);
        client->GetPage()->ShowGrid(1);
        client->GetPage()->SetGridSizeXY(25, 25);
        document.AddObserver(client);
        client->SetManager(&document);
        frame->Show();
        frame->SendSizeEvent();
        YieldEvents();
        // A small picture of its own for the image object.
        wxImage pixels(16, 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.SetRGB(x, y, static_cast<unsigned char>(x * 16), static_cast<unsigned char>(y * 20),
                              90);
        ASSERT_TRUE(pixels.SaveFile(picture.Path(), wxBITMAP_TYPE_PNG));
    }
    void TearDown() override
    {
        client->SetManager(nullptr);
        document.DeleteAll();
        document.DeleteAllSymbols();
        frame->Destroy();
        YieldEvents();
        DeleteDrawingResources();
        SetDateClock(nullptr);
    }
    // The scene's objects on the page, shown at its zoom and scroll position; the window's size.
    wxSize ShowScene(const TScene& scene)
    {
        scene.fill(document, picture.Path());
        client->SetZoom(scene.zoom);
        client->Scroll(scene.scroll.x, scene.scroll.y);
        YieldEvents();
        return client->GetClientSize();
    }
    // The window area painted into a picture of its size, in tiles or on this thread alone.
    wxImage Paint(const wxRect& area, bool inTiles)
    {
        client->SetPaintInTiles(inTiles);
        wxBitmap bitmap(area.width, area.height, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetDeviceOrigin(-area.x, -area.y);
            client->PaintArea(dc, area);
        }
        EXPECT_EQ(client->WasLastPaintInTiles(), inTiles);
        return bitmap.ConvertToImage();
    }

    TempFile picture{"picture.png"};
    wxFrame* frame = nullptr;
    TClient* client = nullptr;
    TDataManager document;
};

// The largest difference of a colour channel, and where it is.
struct TDifference
{
    int largest = 0;
    wxPoint at;
};

TDifference Compare(const wxImage& a, const wxImage& b)
{
    TDifference difference;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x, p += 3, q += 3)
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - q[c]) > difference.largest) {
                    difference.largest = std::abs(p[c] - q[c]);
                    difference.at = wxPoint(x, y);
                }
    return difference;
}

// Pixels that are neither the paper nor the grey around it: what the objects drew.
int DrawnPixels(const wxImage& image)
{
    int drawn = 0;
    const unsigned char* p = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3) {
        const bool paper = p[0] == 255 && p[1] == 255 && p[2] == 255;
        const bool grey = p[0] == p[1] && p[1] == p[2] && p[0] > 150;
        drawn += !paper && !grey;
    }
    return drawn;
}

// The drawing on a grey sheet of that size: handed to the tile painter when painted is given (which
// tells whether it painted), made on this thread alone otherwise.
wxImage PaintDrawing(const wxSize& size, const std::function<void(wxGCDC&)>& draw, bool* painted)
{
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxGREY_BRUSH);
        memory.Clear();
        wxGCDC dc(memory);
        TDisplayList list;
        if (painted)
            *painted = DrawInTiles(dc, wxRect(size), draw, list);
        else
            draw(dc);
    }
    return bitmap.ConvertToImage();
}

// The drawing painted in tiles against the same drawing made on this thread alone.
testing::AssertionResult TilesShowWhatOneThreadShows(const wxSize& size,
                                                     const std::function<void(wxGCDC&)>& draw)
{
    bool painted = false;
    const wxImage tiled = PaintDrawing(size, draw, &painted);
    if (!painted) return testing::AssertionFailure() << "the drawing was not painted in tiles";
    const wxImage alone = PaintDrawing(size, draw, nullptr);
    if (DrawnPixels(alone) <= 1000) return testing::AssertionFailure() << "the drawing drew almost nothing";
    const TDifference difference = Compare(alone, tiled);
    if (difference.largest > kSmoothingTolerance)
        return testing::AssertionFailure() << "pixel " << difference.at.x << "," << difference.at.y
                                           << " differs by " << difference.largest;
    return testing::AssertionSuccess();
}

} // namespace

TEST_P(TilePaintTest, TilesShowWhatTheSingleThreadPaintShows)
{
    ASSERT_GE(GetPaintThreadCount(), 2)
        << "the machine has a single core, or DREVON_PAINT_THREADS asks for one";
    const TScene& scene = GetParam();
    const wxSize size = ShowScene(scene);
    // The whole view, and parts of it at uneven places as a repaint asks for them.
    const wxRect areas[] = {wxRect(size), wxRect(37, 23, 173, 121),
                            wxRect(size.x / 2 - 5, 3, 91, size.y - 7)};
    for (const wxRect& area : areas) {
        const wxImage alone = Paint(area, false);
        const wxImage tiled = Paint(area, true);
        ASSERT_EQ(alone.GetSize(), tiled.GetSize());
        EXPECT_GT(DrawnPixels(alone), 100) << "the scene shows too little to compare";
        const TDifference difference = Compare(alone, tiled);
        EXPECT_LE(difference.largest, kSmoothingTolerance)
            << scene.name << ", area " << area.x << "," << area.y << " " << area.width << "x" << area.height
            << ": pixel " << difference.at.x << "," << difference.at.y << " differs";
    }
}

TEST_P(TilePaintTest, AnExportedPictureIsTheSameInTiles)
{
    ASSERT_GE(GetPaintThreadCount(), 2)
        << "the machine has a single core, or DREVON_PAINT_THREADS asks for one";
    const TScene& scene = GetParam();
    scene.fill(document, picture.Path());
    // PNG keeps the transparency around the drawing, BMP lays it on the paper.
    for (const wxBitmapType type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_BMP}) {
        TempFile alonePath("alone.img"), tiledPath("tiled.img");
        client->SetPaintInTiles(false);
        ASSERT_TRUE(client->ExportRaster(alonePath.Path(), type));
        client->SetPaintInTiles(true);
        ASSERT_TRUE(client->ExportRaster(tiledPath.Path(), type));
        wxImage alone(alonePath.Path(), type), tiled(tiledPath.Path(), type);
        ASSERT_TRUE(alone.IsOk() && tiled.IsOk());
        // What shows of a nearly clear pixel is its colour times its opacity.
        for (wxImage* image : {&alone, &tiled})
            if (image->HasAlpha())
                for (int i = 0; i < image->GetWidth() * image->GetHeight(); ++i)
                    for (int c = 0; c < 3; ++c)
                        image->GetData()[i * 3 + c] = static_cast<unsigned char>(image->GetData()[i * 3 + c] *
                                                                                 image->GetAlpha()[i] / 255);
        ASSERT_EQ(alone.GetSize(), wxSize(800, 1000));
        ASSERT_EQ(alone.GetSize(), tiled.GetSize());
        ASSERT_EQ(alone.HasAlpha(), tiled.HasAlpha());
        const TDifference difference = Compare(alone, tiled);
        EXPECT_LE(difference.largest, kSmoothingTolerance)
            << scene.name << ": pixel " << difference.at.x << "," << difference.at.y << " differs";
        if (alone.HasAlpha()) {
            int largest = 0;
            for (int i = 0; i < alone.GetWidth() * alone.GetHeight(); ++i)
                largest = std::max(largest, std::abs(alone.GetAlpha()[i] - tiled.GetAlpha()[i]));
            EXPECT_LE(largest, kSmoothingTolerance) << scene.name << ": transparency differs";
        }
    }
}

// What of a vector file stays from one writing to the next: the time it was made is left out,
// and of an SVG file the white space between elements (where the white space written for its
// readers falls follows the length of what comes before), the numbers cairo gives its surfaces and pictures
// (counted over the process), and the digits of a number past the sixth decimal (a pattern's place,
// worked out along another way, may differ by 1e-13 where PDF and EPS keep fewer digits).
std::string Comparable(const std::string& bytes, int format)
{
    static const std::regex times("/CreationDate \\(D:[^)]*\\)|%%CreationDate:[^\n]*");
    std::string text = std::regex_replace(bytes, times, "");
    if (format != ID_EXPORT_SVG) return text;
    std::string unspaced;
    for (size_t at = 0; at < text.size(); ++at) {
        unspaced += text[at];
        if (text[at] == '>')
            while (at + 1 < text.size() && (text[at + 1] == ' ' || text[at + 1] == '\n'))
                ++at;
    }
    text = std::move(unspaced);
    static const std::regex ids("(surface|image)[0-9]+"), numbers("-?[0-9]+\\.[0-9]+(e-?[0-9]+)?");
    text = std::regex_replace(text, ids, "$1");
    std::string rounded;
    size_t last = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), numbers); it != std::sregex_iterator();
         ++it) {
        rounded.append(text, last, static_cast<size_t>(it->position()) - last);
        char digits[64];
        std::snprintf(digits, sizeof digits, "%.6f", std::stod(it->str()));
        std::string number = digits;
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') number.pop_back();
        rounded += number == "-0" ? "0" : number;
        last = static_cast<size_t>(it->position() + it->length());
    }
    rounded.append(text, last, std::string::npos);
    return rounded;
}

// Where two files part, with a little of each from there.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at " + std::to_string(at) + ": \"" + a.substr(at, 60) + "\" against \"" +
           b.substr(at, 60) + "\"";
}

// The share of the pixels of a page of PNG export whose colour, laid on white paper, differs by
// more than tolerance in a channel from the page read back from a vector file.
double ShareDiffering(const wxImage& png, const wxImage& page, int tolerance)
{
    int differing = 0;
    for (int y = 0; y < png.GetHeight(); ++y)
        for (int x = 0; x < png.GetWidth(); ++x) {
            const int alpha = png.HasAlpha() ? png.GetAlpha(x, y) : 255;
            const int shown[3] = {png.GetRed(x, y), png.GetGreen(x, y), png.GetBlue(x, y)};
            const int read[3] = {page.GetRed(x, y), page.GetGreen(x, y), page.GetBlue(x, y)};
            for (int c = 0; c < 3; ++c)
                if (std::abs((shown[c] * alpha + 255 * (255 - alpha)) / 255 - read[c]) > tolerance) {
                    ++differing;
                    break;
                }
        }
    return double(differing) / (png.GetWidth() * png.GetHeight());
}

// A vector page drawn from the list of plain values holds what the toolkit's own drawing of it
// holds: the same objects, texts, pictures and sizes, written the same, for every vector format.
TEST_P(TilePaintTest, AVectorPageFromTheListIsTheToolkitsOwn)
{
    const TScene& scene = GetParam();
    scene.fill(document, picture.Path());
    struct TFormat
    {
        int id;
        const char* name;
    };
    for (const TFormat& format : {TFormat{ID_EXPORT_PDF, "page.pdf"}, TFormat{ID_EXPORT_SVG, "page.svg"},
                                  TFormat{ID_EXPORT_EPS, "page.eps"}}) {
        SCOPED_TRACE(format.name);
        TempFile toolkitPath(wxString("toolkit-") + format.name), listPath(wxString("list-") + format.name);
        client->SetPaintInTiles(false);
        ASSERT_TRUE(client->ExportVector(toolkitPath.Path(), format.id));
        EXPECT_FALSE(client->WasLastVectorPageFromList());
        client->SetPaintInTiles(true);
        ASSERT_TRUE(client->ExportVector(listPath.Path(), format.id));
        EXPECT_TRUE(client->WasLastVectorPageFromList());
        const std::string toolkit = Comparable(toolkitPath.Read(), format.id),
                          list = Comparable(listPath.Read(), format.id);
        EXPECT_GT(list.size(), 2000u);
        EXPECT_TRUE(list == toolkit) << scene.name << ": " << FirstDifference(toolkit, list);
    }
}

// The PDF page drawn from the list, read as a picture of one pixel per point, shows what the PNG
// export shows: the same objects at the same places, but for smoothing, the texts' hinting and the
// half pixel that puts the PNG's thin lines on the window's pixel grid.
TEST_P(TilePaintTest, APdfPageFromTheListShowsWhatThePngShows)
{
    const TScene& scene = GetParam();
    scene.fill(document, picture.Path());
    TempFile png("page.png"), pdf("page.pdf");
    ASSERT_TRUE(client->ExportRaster(png.Path(), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(client->ExportVector(pdf.Path(), ID_EXPORT_PDF));
    ASSERT_TRUE(client->WasLastVectorPageFromList());
    const std::string in = pdf.Path().utf8_string(), outBase = in + "-read";
    ASSERT_EQ(0, std::system(("pdftoppm -r 72 -png -singlefile '" + in + "' '" + outBase + "'").c_str()));
    const wxImage page(wxString::FromUTF8(outBase + ".png"), wxBITMAP_TYPE_PNG);
    wxRemoveFile(wxString::FromUTF8(outBase + ".png"));
    const wxImage shown(png.Path(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(page.IsOk() && shown.IsOk());
    ASSERT_EQ(page.GetSize(), shown.GetSize());
    // The drawing inks a good part of the page; the page read back holds it, not a blank or another.
    wxImage paper(shown.GetSize());
    paper.SetRGB(wxRect(shown.GetSize()), 255, 255, 255);
    EXPECT_GT(ShareDiffering(shown, paper, 128), 0.01) << scene.name;
    const double share = ShareDiffering(shown, page, 128);
    // The PNG draws a thin line on whole pixels, as the window does, where the page read back spreads
    // it over two rows: a few more pixels differ than smoothing alone makes differ.
    EXPECT_LT(share, 0.004) << scene.name << ": " << share * 100 << " % of the pixels differ";
}

// A rectangle drawn on a layer of its own, half opaque: a list of plain values cannot hold layers.
class TLayeredRectangle : public TDataRectangle
{
public:
    using TDataRectangle::TDataRectangle;
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override
    {
        wxGraphicsContext* gc = dc ? dc->GetGraphicsContext() : nullptr;
        if (!gc) return false;
        gc->BeginLayer(0.5);
        const bool drawn = TDataRectangle::Draw(dc, mode, code, page);
        gc->EndLayer();
        return drawn;
    }
};

// A layer that comes after thousands of shapes, when part of the page is drawn from the list
// already: the page is drawn again whole, the usual way, and holds every object once.
TEST_F(TilePaintTest, AVectorPageTheListCannotHoldIsDrawnWholeTheUsualWay)
{
    FillDenseShapes(document, 2000, 21, false);
    auto* layered = Styled(new TLayeredRectangle(200, 200, 300, 200), TPen(*wxBLACK, 3, wxPENSTYLE_SOLID),
                           TBrush(wxColour(0, 120, 200), wxBRUSHSTYLE_SOLID));
    document.AddToList(layered);
    FillDenseShapes(document, 200, 22, false);
    for (const int format : {ID_EXPORT_PDF, ID_EXPORT_SVG, ID_EXPORT_EPS}) {
        SCOPED_TRACE(format);
        TempFile toolkitPath("toolkit.page"), listPath("list.page");
        client->SetPaintInTiles(false);
        ASSERT_TRUE(client->ExportVector(toolkitPath.Path(), format));
        client->SetPaintInTiles(true);
        ASSERT_TRUE(client->ExportVector(listPath.Path(), format));
        EXPECT_FALSE(client->WasLastVectorPageFromList());
        const std::string toolkit = Comparable(toolkitPath.Read(), format),
                          list = Comparable(listPath.Read(), format);
        EXPECT_GT(list.size(), 50000u);
        EXPECT_TRUE(list == toolkit) << FirstDifference(toolkit, list);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, TilePaintTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<TScene>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

class PartsPaintTest : public TilePaintTest
{
protected:
    // The window painted part by part, left to right and top to bottom, into one picture: as the
    // canvas paints what an edit marked, or what scrolled into view, into the picture it keeps.
    wxImage PaintInParts(const wxSize& size, const wxSize& part, bool inTiles)
    {
        client->SetPaintInTiles(inTiles);
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            for (int y = 0; y < size.y; y += part.y)
                for (int x = 0; x < size.x; x += part.x)
                    client->PaintArea(dc, wxRect(x, y, part.x, part.y).Intersect(wxRect(size)));
        }
        return bitmap.ConvertToImage();
    }
};

// Painted in parts of odd sizes (an edit repaints about 53 x 37 pixels) on one thread and in tiles,
// or whole in strips on several threads, the view shows what one paint of the whole view on one
// thread shows, within smoothing: thick strokes meet at the parts' edges without notches, and
// texts keep their place.
TEST_P(PartsPaintTest, PartsPaintedApartShowWhatTheWholePaintShows)
{
    ASSERT_GE(GetPaintThreadCount(), 2)
        << "the machine has a single core, or DREVON_PAINT_THREADS asks for one";
    const TScene& scene = GetParam();
    const wxSize size = ShowScene(scene);
    struct TWay
    {
        const char* name;
        wxSize part; // none: the whole view in strips
        bool inTiles;
    };
    const TWay ways[] = {{"parts of an edit's size", {53, 37}, false},
                         {"parts of an edit's size in tiles", {53, 37}, true},
                         {"wider parts in tiles", {97, 61}, true},
                         {"strips", {0, 0}, true}};
    for (const TWay& way : ways) {
        const wxImage whole = Paint(wxRect(size), false);
        const wxImage apart =
            way.part.x > 0 ? PaintInParts(size, way.part, way.inTiles) : Paint(wxRect(size), true);
        ASSERT_EQ(whole.GetSize(), apart.GetSize());
        EXPECT_GT(DrawnPixels(whole), 5000) << scene.name << ": the view shows too little to compare";
        const TDifference difference = Compare(whole, apart);
        EXPECT_LE(difference.largest, kSmoothingTolerance)
            << scene.name << ", " << way.name << ": pixel " << difference.at.x << "," << difference.at.y
            << " differs";
    }
}

const TScene kThickAndTurnedScenes[] = {
    {"thick and turned at 75 percent", FillEveryKindThickAndTurned, 0.75, {0, 0}},
    {"thick and turned at 150 percent", FillEveryKindThickAndTurned, 1.5, {5, 55}},
    {"thick and turned at 200 percent", FillEveryKindThickAndTurned, 2.0, {70, 72}},
    {"thick and turned at 300 percent", FillEveryKindThickAndTurned, 3.0, {110, 112}},
};

INSTANTIATE_TEST_SUITE_P(Zooms, PartsPaintTest, ::testing::ValuesIn(kThickAndTurnedScenes),
                         [](const ::testing::TestParamInfo<TScene>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Long drawings (waves, texts) leave out what lies outside the clip box they are given: a recording
// made for one part of a device must answer the clip of that part, in the drawing's own frame.
TEST(RecordingContextTest, TheClipBoxIsThatOfThePartBeingPainted)
{
    wxBitmap bitmap(300, 200, 24);
    wxMemoryDC memory(bitmap);
    std::unique_ptr<wxGraphicsContext> device(wxGraphicsRenderer::GetCairoRenderer()->CreateContext(memory));
    ASSERT_TRUE(device);
    device->Clip(10, 10, 200, 150); // the device shows (10,10)-(210,160)
    device->Translate(4, 6);
    device->Scale(2, 2);
    struct TCase
    {
        wxRect area;
        wxRect2DDouble expected; // in the drawing's frame
    };
    const TCase cases[] = {
        {wxRect(), wxRect2DDouble(3, 2, 100, 75)},                 // the device's own clip
        {wxRect(50, 40, 300, 50), wxRect2DDouble(23, 17, 80, 25)}, // its right part, cut by the clip
        {wxRect(0, 0, 300, 200), wxRect2DDouble(3, 2, 100, 75)},   // the whole device
    };
    for (const TCase& c : cases) {
        TDisplayList list;
        std::unique_ptr<wxGraphicsContext> recording(
            CreateRecordingContext(&list, device.get(), 300, 200, c.area));
        ASSERT_TRUE(recording);
        wxDouble x = 0, y = 0, w = 0, h = 0;
        recording->GetClipBox(&x, &y, &w, &h);
        EXPECT_NEAR(x, c.expected.m_x, 1e-6) << c.area.x << "," << c.area.y;
        EXPECT_NEAR(y, c.expected.m_y, 1e-6) << c.area.x << "," << c.area.y;
        EXPECT_NEAR(w, c.expected.m_width, 1e-6) << c.area.x << "," << c.area.y;
        EXPECT_NEAR(h, c.expected.m_height, 1e-6) << c.area.x << "," << c.area.y;
    }
}

// Drawings handed to the tile painter straight, larger than the first pieces of the list's storage,
// against the same drawing made on this thread alone.
TEST(DrawInTilesTest, LongDrawingsShowWhatOneThreadShows)
{
    ASSERT_GE(GetPaintThreadCount(), 2)
        << "the machine has a single core, or DREVON_PAINT_THREADS asks for one";
    struct TCase
    {
        const char* name;
        int lines;
        int points;    // per line
        int textEvery; // a text after that many lines, 0 for none
        bool layer;    // ends with a layer, which the list cannot hold
    };
    const TCase cases[] = {
        {"more commands and path numbers than the first pieces hold", 6000, 24, 0, false},
        {"texts between the lines", 3000, 6, 700, false},
        {"a layer after thousands of lines", 3000, 6, 0, true},
    };
    const wxSize size(320, 200);
    const wxFont font(wxFontInfo(9).Family(wxFONTFAMILY_SWISS));
    for (const TCase& c : cases) {
        const auto draw = [&](wxGCDC& dc) {
            std::mt19937 random(5);
            std::uniform_int_distribution<int> x(-10, size.x + 10), y(-10, size.y + 10), step(-9, 9);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetFont(font);
            for (int i = 0; i < c.lines; ++i) {
                dc.SetPen(wxPen(wxColour(i * 37 % 256, i * 91 % 256, i * 13 % 256), 1 + i % 3));
                std::vector<wxPoint> points{{x(random), y(random)}};
                for (int k = 1; k < c.points; ++k)
                    points.push_back(points.back() + wxPoint(step(random), step(random)));
                dc.DrawLines(static_cast<int>(points.size()), points.data());
                if (c.textEvery > 0 && i % c.textEvery == c.textEvery - 1)
                    dc.DrawText(wxString::Format("after line %d", i + 1), x(random) / 2, y(random) / 2);
            }
            if (c.layer) {
                dc.GetGraphicsContext()->BeginLayer(0.5);
                dc.DrawRectangle(10, 10, 100, 50);
                dc.GetGraphicsContext()->EndLayer();
            }
        };
        bool painted = false;
        const wxImage tiled = PaintDrawing(size, draw, &painted);
        if (c.layer) {
            EXPECT_FALSE(painted) << c.name;
            // What the strips painted before the recording gave up is not shown: the sheet is as it was.
            const wxColour grey = wxGREY_BRUSH->GetColour();
            wxImage sheet(size);
            sheet.SetRGB(wxRect(size), grey.Red(), grey.Green(), grey.Blue());
            EXPECT_EQ(Compare(sheet, tiled).largest, 0) << c.name;
            continue;
        }
        EXPECT_TRUE(painted) << c.name;
        const wxImage alone = PaintDrawing(size, draw, nullptr);
        EXPECT_GT(DrawnPixels(alone), 1000) << c.name;
        const TDifference difference = Compare(alone, tiled);
        EXPECT_LE(difference.largest, kSmoothingTolerance)
            << c.name << ": pixel " << difference.at.x << "," << difference.at.y << " differs";
    }
}

// Graphics pens and brushes that a drawing makes and holds keep their own values while it goes on
// setting hundreds of others through the DC: wide, dashed and plain ones of one colour among them.
TEST(DrawInTilesTest, HeldPensAndBrushesKeepTheirValuesAmongManyOthers)
{
    ASSERT_GE(GetPaintThreadCount(), 2)
        << "the machine has a single core, or DREVON_PAINT_THREADS asks for one";
    const wxSize size(320, 200);
    const auto draw = [&](wxGCDC& dc) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        const wxColour blue(20, 60, 200);
        const wxGraphicsPen wide = gc->CreatePen(wxGraphicsPenInfo(blue, 9).Cap(wxCAP_ROUND));
        const wxGraphicsPen dashed = gc->CreatePen(wxGraphicsPenInfo(blue, 3, wxPENSTYLE_SHORT_DASH));
        const wxGraphicsPen thin = gc->CreatePen(wxGraphicsPenInfo(blue, 1));
        const wxGraphicsBrush orange = gc->CreateBrush(wxBrush(wxColour(240, 150, 20)));
        for (int i = 0; i < 400; ++i) {
            dc.SetPen(wxPen(wxColour(i % 256, 255 - i % 256, i * 7 % 256), 1 + i % 2));
            dc.SetBrush(wxBrush(wxColour(i * 3 % 256, 200, 100)));
            dc.DrawRectangle(i * 13 % 300, i * 29 % 180, 12, 9);
            if (i % 40 == 39) {
                const double x = i / 40 * 30 + 10;
                gc->SetPen(wide);
                gc->StrokeLine(x, 10, x + 12, 90);
                gc->SetPen(dashed);
                gc->StrokeLine(x, 100, x + 12, 190);
                gc->SetPen(thin);
                gc->SetBrush(orange);
                gc->DrawRectangle(x, 92, 14, 6);
            }
        }
    };
    EXPECT_TRUE(TilesShowWhatOneThreadShows(size, draw));
}

// Dashed strokes with round and bevelled corners keep every dash they show on one thread where
// strip edges cut them, dashes longer than a strip is high among them (cairo leaves out a dash that
// crosses the whole surface it draws on).
TEST(DrawInTilesTest, DashedStrokesCutByStripEdgesKeepTheirDashes)
{
    ASSERT_GE(GetPaintThreadCount(), 2)
        << "the machine has a single core, or DREVON_PAINT_THREADS asks for one";
    const wxSize size(400, 48);
    const auto draw = [&](wxGCDC& dc) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.Clear();
        dc.SetUserScale(4, 4);
        const wxPenStyle styles[] = {wxPENSTYLE_LONG_DASH, wxPENSTYLE_SHORT_DASH, wxPENSTYLE_DOT_DASH,
                                     wxPENSTYLE_DOT};
        const wxPenJoin joins[] = {wxJOIN_ROUND, wxJOIN_BEVEL, wxJOIN_MITER};
        for (int i = 0; i < 60; ++i) {
            wxPen pen(wxColour(20, 60 + i % 3 * 40, 160), 1 + i % 2, styles[i % 4]);
            pen.SetJoin(joins[i % 3]);
            pen.SetCap(i % 2 ? wxCAP_ROUND : wxCAP_BUTT);
            dc.SetPen(pen);
            const int x = i * 3 / 2 + i % 7, y = -5 - i % 9;
            const wxPoint corners[] = {{x, y}, {x + 3 + i % 4, y + 12 + i % 6}, {x + 1, y + 28}};
            dc.DrawLines(3, corners);
        }
    };
    EXPECT_TRUE(TilesShowWhatOneThreadShows(size, draw));
}

// A long path reaching past a strip is given each strip with what that strip shows of it alone: a
// fill under either rule, a solid stroke with each kind of corner and a curved one show what the
// whole path shows.
TEST(DrawInTilesTest, LongPathsReachingPastAStripShowWhatTheWholePathShows)
{
    ASSERT_GE(GetPaintThreadCount(), 2)
        << "the machine has a single core, or DREVON_PAINT_THREADS asks for one";
    const wxSize size(300, 240);
    // A star of long spikes wandering far past the sheet and back, many points on each.
    std::vector<wxPoint> star;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> wobble(-3, 3);
    for (int spike = 0; spike < 40; ++spike) {
        const double turn = 2 * M_PI * spike / 40;
        const double reach = spike % 3 == 0 ? 2000 : 180;
        for (int k = 0; k < 60; ++k) {
            const double r = 20 + reach * (k < 30 ? k : 59 - k) / 30.0;
            star.emplace_back(150 + static_cast<int>(r * std::cos(turn)) + wobble(random),
                              120 + static_cast<int>(r * std::sin(turn)) + wobble(random));
        }
    }
    const auto draw = [&](wxGCDC& dc) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(wxBrush(wxColour(40, 160, 90)));
        dc.SetPen(wxPen(wxColour(30, 30, 140), 3));
        dc.DrawPolygon(static_cast<int>(star.size()), star.data(), 0, 0, wxODDEVEN_RULE);
        dc.SetBrush(wxBrush(wxColour(200, 60, 40, 128)));
        dc.DrawPolygon(static_cast<int>(star.size()), star.data(), 7, 5, wxWINDING_RULE);
        const wxPenJoin joins[] = {wxJOIN_ROUND, wxJOIN_BEVEL, wxJOIN_MITER};
        for (int i = 0; i < 3; ++i) {
            wxPen pen(wxColour(90, 20 + 60 * i, 120), 5 + 4 * i);
            pen.SetJoin(joins[i]);
            dc.SetPen(pen);
            dc.DrawLines(static_cast<int>(star.size()), star.data(), -20 + 20 * i, 10 * i);
        }
        dc.SetPen(wxPen(wxColour(10, 10, 10), 2));
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        wxGraphicsPath curves = gc->CreatePath();
        curves.MoveToPoint(-900, 60);
        for (int i = 0; i < 400; ++i)
            curves.AddCurveToPoint(-900 + i * 8, -700, -896 + i * 8, 900, -892 + i * 8, 60 + i % 5);
        gc->StrokePath(curves);
    };
    EXPECT_TRUE(TilesShowWhatOneThreadShows(size, draw));
}

// What a strip is given of a path lying mostly beyond its sides: the runs beyond one side become a
// line from their first point to their last, and the fill is the same within the strip.
TEST(DrawInTilesTest, AStripTakesOfALongPathOnlyWhatItShows)
{
    std::vector<double> path;
    // A comb: teeth of 200 points each hanging far above and below the strip, 50 of them.
    const auto add = [&](int code, double x, double y) { path.insert(path.end(), {double(code), x, y}); };
    add(PATH_MOVE, 0, 50);
    for (int tooth = 0; tooth < 50; ++tooth)
        for (int k = 0; k < 200; ++k) {
            const double x = tooth * 6 + k * 0.02;
            add(PATH_LINE, x, tooth % 2 ? 100 + k * 10 + (k % 7) : -50 - k * 10 - (k % 5));
        }
    add(PATH_LINE, 300, 50);
    path.push_back(PATH_CLOSE);
    TDisplayCommand command;
    command.kind = TCommandKind::FILL;
    command.path = path.data();
    command.pathSize = static_cast<uint32_t>(path.size());
    const TClipBox box{-4, 36, 304, 64};
    const auto fill = [&](bool near, int* points) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 300, 100);
        cairo_t* cr = cairo_create(surface);
        cairo_rectangle(cr, 0, 40, 300, 20);
        cairo_clip(cr);
        if (near)
            AppendPathNear(cr, command, box);
        else
            AppendPath(cr, command);
        cairo_path_t* made = cairo_copy_path(cr);
        *points = made->num_data;
        cairo_path_destroy(made);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        cairo_surface_flush(surface);
        std::string pixels;
        for (int y = 0; y < 100; ++y)
            pixels.append(reinterpret_cast<const char*>(cairo_image_surface_get_data(surface)) +
                              y * cairo_image_surface_get_stride(surface),
                          300);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return pixels;
    };
    int whole = 0, near = 0;
    const std::string all = fill(false, &whole);
    const std::string part = fill(true, &near);
    EXPECT_EQ(all, part);
    // cairo keeps of the whole path all but the points that go on straight.
    EXPECT_GT(whole, 2 * 4000);
    EXPECT_LT(near, 2 * 300) << "points of the path given to the strip";
    EXPECT_NE(all.find_first_not_of('\0'), std::string::npos) << "the fill shows in the strip";
}

TEST(PaintThreads, AsManyAsTheCoresTheProcessMayRunOn)
{
    if (std::getenv("DREVON_PAINT_THREADS")) GTEST_SKIP() << "DREVON_PAINT_THREADS chooses the count";
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // More threads than cores would only cut the picture into more tiles, whose edges cost twice.
    EXPECT_EQ(GetPaintThreadCount(), std::clamp(CPU_COUNT(&allowed), 1, 8));
}
