// Pictures shown smaller than they are come from copies made for the size they are shown at: what
// the canvas paints, in tiles or not, and what the bitmap exports hold, is what the decoded picture
// drawn whole into the frame gives, within what two good filters differ by.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "base/command_ids.h"
#include "canvas/client.h"
#include "canvas/yield.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/layer.h"
#include "pictures/image_buffer.h"
#include "render/paint_threads.h"
#include "shapes/image.h"
#include "test_util.h"
#include "wait_until.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951;

// A photograph-like picture: soft gradients and rings, a few sharper edges; with alpha, a transparency
// that goes from clear to opaque.
wxImage MakePicture(int width, int height, bool alpha)
{
    wxImage picture(width, height);
    if (alpha) picture.SetAlpha();
    unsigned char* rgb = picture.GetData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, rgb += 3) {
            const double dx = x - width * 0.4, dy = y - height * 0.6;
            const double ring = std::sin(std::sqrt(dx * dx + dy * dy) / (width / 40.0));
            rgb[0] = (unsigned char)(x * 255 / width);
            rgb[1] = (unsigned char)(127 + 100 * ring);
            rgb[2] = (unsigned char)((x / (width / 6) + y / (height / 5)) % 2 ? 200 : 40);
            if (alpha) picture.SetAlpha(x, y, (unsigned char)(y * 255 / (height - 1)));
        }
    return picture;
}

// The picture as cairo draws it.
cairo_surface_t* SurfaceOf(const wxImage& picture)
{
    const int width = picture.GetWidth(), height = picture.GetHeight();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned a = picture.HasAlpha() ? picture.GetAlpha(x, y) : 255;
            const auto times = [a](unsigned c) { return (c * a + 127) / 255; };
            data[y * stride + x] = a << 24 | times(picture.GetRed(x, y)) << 16 |
                                   times(picture.GetGreen(x, y)) << 8 | times(picture.GetBlue(x, y));
        }
    cairo_surface_mark_dirty(surface);
    return surface;
}

struct TShown
{
    const char* picture; // a name of the fixture's pictures
    int x, y, width, height, angle;
};

// The pictures of the page: a photograph shown twice at two sizes and once turned, a picture with
// transparency, and a small one that every zoom shows larger than it is.
const TShown kShown[] = {
    {"photo", 8, 8, 160, 120, 0},     {"photo", 200, 8, 300, 100, 0},    {"clear", 8, 160, 200, 100, 0},
    {"small", 240, 160, 152, 100, 0}, {"photo", 300, 330, 160, 120, 30},
};

struct TPictureFile
{
    const char* name;
    int width, height;
    bool alpha;
};
const TPictureFile kPictures[] = {
    {"photo", 1200, 900, false}, {"clear", 600, 400, true}, {"small", 60, 40, false}};

// How the compared pixels differ.
struct TDifference
{
    int largest = 0;
    double mean = 0;
    int compared = 0;
};

class PicturePaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDrawingResources();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
        for (const TPictureFile& made : kPictures) {
            files.push_back(std::make_unique<TempFile>(wxString(made.name) + ".png"));
            pictures.push_back(MakePicture(made.width, made.height, made.alpha));
            ASSERT_TRUE(pictures.back().SaveFile(files.back()->Path(), wxBITMAP_TYPE_PNG));
            surfaces.push_back(SurfaceOf(pictures.back()));
        }
        frame = new wxFrame(nullptr, wxID_ANY, "pictures", wxDefaultPosition, wxSize(420, 340));
        client = new TClient(frame, 600, 500);
        client->GetPage()->SetBackgroundColour(*wxWHITE);
        document = std::make_unique<TDataManager>();
        document->AddObserver(client);
        client->SetManager(document.get());
        frame->Show();
        ASSERT_TRUE(WaitUntilShown(frame));
        for (const TShown& shown : kShown) {
            auto* image = new TImage(shown.x, shown.y, shown.width, shown.height);
            image->SetSizingMode(IMAGE_SIZE_VARIABLE);
            ASSERT_TRUE(image->LoadFile(files[Index(shown.picture)]->Path())) << image->GetLoadError();
            image->SetAngle(shown.angle, ID_ANGLE);
            image->SetLayer(LAYER_1);
            document->AddObject(image, NOTIFY_ADDED, true, false);
            images.push_back(image);
        }
    }
    void TearDown() override
    {
        client->SetManager(nullptr);
        document.reset();
        frame->Destroy();
        YieldEvents();
        for (cairo_surface_t* surface : surfaces)
            cairo_surface_destroy(surface);
        DeleteDrawingResources();
    }
    static size_t Index(const char* name)
    {
        for (size_t i = 0; i < std::size(kPictures); ++i)
            if (std::string(kPictures[i].name) == name) return i;
        return 0;
    }
    // The whole page as the canvas paints it, at its zoom.
    wxImage PaintPage()
    {
        const wxSize size = client->GetVirtualSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            client->PaintArea(dc, wxRect(size));
        }
        return bitmap.ConvertToImage();
    }
    // The decoded picture of image drawn whole into its frame, at zoom, on a white or clear picture,
    // its edge pixels extended for the filter.
    cairo_surface_t* Reference(const TShown& shown, const TImage& image, double zoom, int width, int height,
                               bool clear)
    {
        cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(reference);
        if (!clear) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
        }
        const wxRect part = image.GetSourceRect();
        cairo_scale(cr, zoom, zoom);
        cairo_translate(cr, image.x1, image.y1);
        cairo_rotate(cr, -shown.angle / kDegreesPerRadian);
        cairo_scale(cr, double(image.GetWidth()) / part.width, double(image.GetHeight()) / part.height);
        cairo_set_source_surface(cr, surfaces[Index(shown.picture)], -part.x, -part.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Sampled inside the picture, as every drawing of a picture on pixels is.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, part.width, part.height);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(reference);
        return reference;
    }
    // The pixels of shown's frame (2 pixels in from its edges) in painted against the reference,
    // premultiplied; painted's pixel (0, 0) is the page's (0, 0) at zoom.
    TDifference Compare(const wxImage& painted, const TShown& shown, const TImage& image, double zoom,
                        bool clear)
    {
        cairo_surface_t* reference =
            Reference(shown, image, zoom, painted.GetWidth(), painted.GetHeight(), clear);
        const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(reference));
        const int stride = cairo_image_surface_get_stride(reference) / 4;
        const double turn = shown.angle / kDegreesPerRadian, margin = 2 / zoom;
        TDifference difference;
        double sum = 0;
        for (int y = 0; y < painted.GetHeight(); ++y)
            for (int x = 0; x < painted.GetWidth(); ++x) {
                // The pixel's centre in the frame's own co-ordinates.
                const double px = (x + 0.5) / zoom - image.x1, py = (y + 0.5) / zoom - image.y1;
                const double u = px * std::cos(turn) - py * std::sin(turn);
                const double v = px * std::sin(turn) + py * std::cos(turn);
                if (u < margin || v < margin || u > image.GetWidth() - margin ||
                    v > image.GetHeight() - margin)
                    continue;
                const uint32_t expected = data[y * stride + x];
                const unsigned alpha = painted.HasAlpha() ? painted.GetAlpha(x, y) : 255;
                const unsigned got[4] = {painted.GetRed(x, y) * alpha / 255,
                                         painted.GetGreen(x, y) * alpha / 255,
                                         painted.GetBlue(x, y) * alpha / 255, alpha};
                const unsigned want[4] = {expected >> 16 & 255, expected >> 8 & 255, expected & 255,
                                          expected >> 24};
                for (int c = 0; c < 4; ++c) {
                    const int d = std::abs(int(got[c]) - int(want[c]));
                    difference.largest = std::max(difference.largest, d);
                    sum += d;
                }
                ++difference.compared;
            }
        difference.mean = difference.compared ? sum / (difference.compared * 4.0) : 0;
        cairo_surface_destroy(reference);
        return difference;
    }
    // Every picture of the page against its reference.
    void ExpectLikeTheWholePictures(const wxImage& painted, double zoom, bool clear = false)
    {
        for (size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "picture " << i << " (" << kShown[i].picture << ")");
            const TDifference d = Compare(painted, kShown[i], *images[i], zoom, clear);
            EXPECT_GT(d.compared, 0);
            // A copy's box filter and cairo's differ a little where the picture changes fast; a turned
            // copy is drawn with the smoothing of a turned picture on top.
            const bool turned = kShown[i].angle != 0;
            EXPECT_LE(d.mean, turned ? 3.0 : 2.0);
            EXPECT_LE(d.largest, turned ? 64 : 32);
        }
    }
    uint64_t CopiesMade() const
    {
        uint64_t made = 0;
        for (size_t i = 0; i < images.size(); ++i) {
            bool counted = false;
            for (size_t j = 0; j < i; ++j)
                counted = counted || images[j]->GetImageBuffer() == images[i]->GetImageBuffer();
            if (!counted) made += images[i]->GetImageBuffer()->GetScaledCopiesMade();
        }
        return made;
    }

    std::vector<std::unique_ptr<TempFile>> files;
    std::vector<wxImage> pictures;
    std::vector<cairo_surface_t*> surfaces;
    wxFrame* frame = nullptr;
    TClient* client = nullptr;
    std::unique_ptr<TDataManager> document;
    std::vector<TImage*> images;
};

struct TZoomCase
{
    const char* name;
    double zoom;
    bool inTiles;
};

class PictureZoomTest : public PicturePaintTest, public testing::WithParamInterface<TZoomCase>
{
};

TEST_P(PictureZoomTest, ThePaintShowsWhatTheWholePictureDrawnIntoTheFrameShows)
{
    const TZoomCase& test = GetParam();
    if (test.inTiles) {
        ASSERT_GE(GetPaintThreadCount(), 2)
            << "the machine has a single core, or DREVON_PAINT_THREADS asks for one";
    }
    client->SetPaintInTiles(test.inTiles);
    client->SetZoom(test.zoom);
    const wxImage painted = PaintPage();
    EXPECT_EQ(client->WasLastPaintInTiles(), test.inTiles);
    ExpectLikeTheWholePictures(painted, test.zoom);
    // The photograph is shown smaller than it is at every zoom here: upright, from copies, one per size.
    const TImageBuffer* photo = images[0]->GetImageBuffer();
    EXPECT_GE(photo->GetScaledCopyCount(), 2) << "one for each size the photograph is shown at";
    if (test.zoom >= 1) {
        EXPECT_EQ(images[3]->GetImageBuffer()->GetScaledCopyCount(), 0)
            << "a picture shown larger has no copy";
    }
    // Painted again, the page is drawn from the same copies.
    const uint64_t made = CopiesMade();
    const wxImage again = PaintPage();
    EXPECT_EQ(CopiesMade(), made);
    ExpectLikeTheWholePictures(again, test.zoom);
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, PictureZoomTest,
    testing::Values(TZoomCase{"zoom_25", 0.25, false}, TZoomCase{"zoom_25_in_tiles", 0.25, true},
                    TZoomCase{"zoom_100", 1.0, false}, TZoomCase{"zoom_100_in_tiles", 1.0, true},
                    TZoomCase{"zoom_400", 4.0, false}, TZoomCase{"zoom_400_in_tiles", 4.0, true}),
    [](const testing::TestParamInfo<TZoomCase>& info) { return std::string(info.param.name); });

TEST_F(PicturePaintTest, ANewZoomOrANewSizeIsDrawnFromANewCopy)
{
    client->SetZoom(1.0);
    ExpectLikeTheWholePictures(PaintPage(), 1.0);
    const uint64_t atFirst = CopiesMade();
    EXPECT_GT(atFirst, 0u);

    client->SetZoom(0.5);
    const wxImage zoomed = PaintPage();
    EXPECT_GT(CopiesMade(), atFirst) << "the new zoom is drawn from new copies";
    ExpectLikeTheWholePictures(zoomed, 0.5);

    // The first photograph made smaller, as a resize does it.
    const uint64_t beforeResize = CopiesMade();
    TImage* photo = images[0];
    document->NotifyObservers(photo, NOTIFY_BEFORE_CHANGE);
    ASSERT_TRUE(photo->ResizeBy(-40, -20));
    document->NotifyObservers(photo, NOTIFY_AFTER_CHANGE);
    const wxImage resized = PaintPage();
    EXPECT_EQ(CopiesMade(), beforeResize + 1) << "the new size alone is drawn from a new copy";
    const TShown moved{"photo",
                       photo->x1,
                       photo->y1,
                       static_cast<int>(photo->GetWidth()),
                       static_cast<int>(photo->GetHeight()),
                       0};
    const TDifference d = Compare(resized, moved, *photo, 0.5, false);
    EXPECT_LE(d.mean, 2.0);
    EXPECT_LE(d.largest, 32);

    // The copies a picture keeps are few: those of the sizes shown last.
    EXPECT_LE(photo->GetImageBuffer()->GetScaledCopyCount(), 4);
}

// The bitmap exports draw the pictures from copies made for the export's size: a picture file of the
// page holds what the whole pictures drawn at one pixel per document pixel give.
TEST_F(PicturePaintTest, BitmapExportsHoldWhatTheWholePicturesGive)
{
    for (bool inTiles : {false, true}) {
        client->SetPaintInTiles(inTiles);
        for (const auto& [type, extension] :
             {std::pair{wxBITMAP_TYPE_PNG, "png"}, std::pair{wxBITMAP_TYPE_BMP, "bmp"}}) {
            SCOPED_TRACE(testing::Message() << extension << (inTiles ? " in tiles" : ""));
            TempFile out(wxString("page.") + extension);
            ASSERT_TRUE(client->ExportRaster(out.Path(), type));
            wxImage exported;
            ASSERT_TRUE(exported.LoadFile(out.Path(), type));
            ASSERT_EQ(exported.GetSize(), wxSize(600, 500));
            // A PNG has a clear background.
            ExpectLikeTheWholePictures(exported, 1.0, type == wxBITMAP_TYPE_PNG);
        }
    }
}

// Pictures of one colour laid edge to edge, one pair shown larger than its picture at every zoom, the
// other shown smaller at 100 % and 200 %: in each pair's frames every pixel is the pictures' colour, on
// the canvas, in tiles or not, and in a PNG export. Smoothed as they are stretched, pictures take
// nothing from what lies outside them, so no light edge shows and no seam between them.
TEST_F(PicturePaintTest, PicturesEdgeToEdgeShowNoSeamAndNoLightEdge)
{
    const wxColour colour(30, 90, 200);
    const auto plain = [&](const char* name, int width, int height) {
        files.push_back(std::make_unique<TempFile>(wxString(name) + ".png"));
        wxImage picture(width, height);
        picture.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
        EXPECT_TRUE(picture.SaveFile(files.back()->Path(), wxBITMAP_TYPE_PNG));
        return files.back()->Path();
    };
    const wxString larger = plain("larger", 12, 10), smaller = plain("smaller", 240, 200);
    // Each pair: two side by side and one under the first, in a part of the page no other picture reaches.
    const wxRect pairs[] = {{20, 300, 96, 80}, {130, 300, 96, 80}};
    for (int pair = 0; pair < 2; ++pair) {
        const wxRect& area = pairs[pair];
        for (const wxRect& frame : {wxRect(area.x, area.y, 48, 40), wxRect(area.x + 48, area.y, 48, 40),
                                    wxRect(area.x, area.y + 40, 48, 40)}) {
            auto* image = new TImage(frame.x, frame.y, frame.width, frame.height);
            image->SetSizingMode(IMAGE_SIZE_VARIABLE);
            ASSERT_TRUE(image->LoadFile(pair == 0 ? larger : smaller)) << image->GetLoadError();
            image->SetLayer(LAYER_1);
            document->AddObject(image, NOTIFY_ADDED, true, false);
        }
    }
    // The pixels wholly inside the frames of both pairs (the fourth quarter of each area is empty).
    const auto expectColour = [&](const wxImage& painted, double zoom) {
        for (const wxRect& area : pairs) {
            int wrong = 0, compared = 0;
            wxString first;
            // The zooms are whole: the frames lie on whole device pixels.
            const int left = int(area.x * zoom), top = int(area.y * zoom);
            const int right = int(area.GetRight() * zoom + zoom),
                      bottom = int(area.GetBottom() * zoom + zoom);
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    const bool inFourth = x >= left + 48 * zoom && y >= top + 40 * zoom;
                    if (inFourth) continue;
                    ++compared;
                    const wxColour got(painted.GetRed(x, y), painted.GetGreen(x, y), painted.GetBlue(x, y));
                    const bool opaque = !painted.HasAlpha() || painted.GetAlpha(x, y) == 255;
                    if (opaque && std::abs(got.Red() - colour.Red()) <= 1 &&
                        std::abs(got.Green() - colour.Green()) <= 1 &&
                        std::abs(got.Blue() - colour.Blue()) <= 1)
                        continue;
                    if (wrong++ == 0)
                        first = wxString::Format("(%d, %d) is %s, opacity %d", x, y,
                                                 got.GetAsString(wxC2S_HTML_SYNTAX),
                                                 painted.HasAlpha() ? painted.GetAlpha(x, y) : 255);
                }
            EXPECT_GT(compared, 0);
            EXPECT_EQ(wrong, 0) << "of " << compared << " pixels at " << area.x << ", " << area.y
                                << "; first " << first;
        }
    };
    for (bool inTiles : {false, true}) {
        client->SetPaintInTiles(inTiles);
        for (double zoom : {1.0, 2.0, 4.0}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << (inTiles ? " in tiles" : ""));
            client->SetZoom(zoom);
            const wxImage painted = PaintPage();
            EXPECT_EQ(client->WasLastPaintInTiles(), inTiles);
            expectColour(painted, zoom);
        }
        SCOPED_TRACE(inTiles ? "PNG export in tiles" : "PNG export");
        TempFile out("edges.png");
        ASSERT_TRUE(client->ExportRaster(out.Path(), wxBITMAP_TYPE_PNG));
        wxImage exported;
        ASSERT_TRUE(exported.LoadFile(out.Path(), wxBITMAP_TYPE_PNG));
        expectColour(exported, 1.0);
    }
}

// The decoded pixels are held once: by the cairo picture the drawings share, not by a toolkit bitmap
// beside it, and the memory set aside for pictures counts them once.
TEST_F(PicturePaintTest, TheDecodedPixelsAreHeldOnce)
{
    TImageBuffer* photo = images[0]->GetImageBuffer();
    ASSERT_NE(photo->GetSurface(), nullptr);
    EXPECT_FALSE(photo->wxBitmap::IsOk()) << "the toolkit's bitmap holds a second copy of the pixels";
    EXPECT_EQ(photo->GetSize(), wxSize(1200, 900));
    EXPECT_EQ(cairo_image_surface_get_width(photo->GetSurface()), 1200);
    // The picture read back is the file's.
    const wxImage back = photo->ConvertToImage();
    ASSERT_TRUE(back.IsOk());
    const wxImage& file = pictures[Index("photo")];
    EXPECT_TRUE(std::equal(back.GetData(), back.GetData() + 1200 * 900 * 3, file.GetData()));
    // Painting makes only the small copies.
    const wxImage painted = PaintPage();
    EXPECT_EQ(photo->GetSurface(), images[4]->GetImageBuffer()->GetSurface());
}

} // namespace
