#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <cairo-ps.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/mstream.h>

#include "export/postscript_picture_sharing.h"
#include "test_util.h"

namespace {

cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A picture of grain no coding takes away, as cairo holds it (opaque).
cairo_surface_t* GrainPicture(int width, int height, uint32_t seed)
{
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t grain = seed >> 8 & 0x3F3F3F;
            const uint32_t pixel =
                0xFF000000u | uint32_t(x * 255 / width) << 16 | uint32_t(y * 255 / height) << 8 | 0x40;
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = pixel ^ grain;
        }
    cairo_surface_mark_dirty(picture);
    return picture;
}

// A JPEG of that picture, carried by it as cairo's MIME data: cairo writes the file for it.
std::string* CarryAsJpeg(cairo_surface_t* picture)
{
    const int width = cairo_image_surface_get_width(picture),
              height = cairo_image_surface_get_height(picture);
    wxImage image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel =
                reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(picture))[x];
            image.SetRGB(x, y, pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
        }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    image.SetOption(wxIMAGE_OPTION_QUALITY, 92);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_JPEG));
    auto* jpeg = new std::string(out.GetLength(), '\0');
    out.CopyTo(&(*jpeg)[0], jpeg->size());
    cairo_surface_set_mime_data(
        picture, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(jpeg->data()), jpeg->size(),
        [](void* bytes) { delete static_cast<std::string*>(bytes); }, jpeg);
    return jpeg;
}

// An EPS page of 400 x 300 points, as cairo writes it, that shows each picture at each of the places.
std::string EpsShowing(const std::vector<cairo_surface_t*>& pictures,
                       const std::vector<cairo_rectangle_t>& places)
{
    std::string eps;
    cairo_surface_t* page = cairo_ps_surface_create_for_stream(&AppendTo, &eps, 400, 300);
    cairo_ps_surface_set_eps(page, true);
    cairo_t* cr = cairo_create(page);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (size_t i = 0; i < places.size(); ++i) {
        cairo_surface_t* picture = pictures[i % pictures.size()];
        const cairo_rectangle_t& place = places[i];
        cairo_save(cr);
        cairo_translate(cr, place.x, place.y);
        cairo_scale(cr, place.width / cairo_image_surface_get_width(picture),
                    place.height / cairo_image_surface_get_height(picture));
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(page);
    cairo_surface_destroy(page);
    return eps;
}

// What the filter makes of text handed to it in pieces of that size.
std::string Shared(const std::string& text, size_t piece)
{
    std::string out;
    TPostScriptPictureSharing sharing([&out](const char* data, size_t size) {
        out.append(data, size);
        return true;
    });
    for (size_t at = 0; at < text.size(); at += piece)
        EXPECT_TRUE(sharing.Write(text.data() + at, std::min(piece, text.size() - at)));
    EXPECT_TRUE(sharing.Finish());
    return out;
}

// The page as ghostscript draws it, as raw RGB bytes; empty when it could not.
std::string Drawn(const std::string& eps)
{
    TempFile file("page.eps"), drawn("page.ppm");
    file.Write(eps);
    const std::string command =
        "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r72 -g400x300 -sOutputFile='" +
        drawn.Path().utf8_string() + "' '" + file.Path().utf8_string() + "' 2>&1";
    if (std::system(command.c_str()) != 0) return std::string();
    return drawn.Read();
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

} // namespace

// Two pictures, one carried as its JPEG and one as its pixels, each shown at two places of a page:
// whatever pieces cairo's text comes in, the file holds each picture's data once, read at both
// places, and ghostscript draws the page exactly as from cairo's own text.
TEST(PostScriptPictureSharing, EachPictureOfAPageIsWrittenOnceAndDrawnWhereverThePageShowsIt)
{
    cairo_surface_t* photo = GrainPicture(500, 360, 1);
    const std::string* jpeg = CarryAsJpeg(photo);
    cairo_surface_t* pixels = GrainPicture(300, 200, 2);
    const std::string eps = EpsShowing(
        {photo, pixels}, {{10, 10, 180, 130}, {210, 10, 180, 120}, {20, 160, 120, 86}, {250, 150, 120, 80}});
    ASSERT_GT(jpeg->size(), TPostScriptPictureSharing::kSmallestShared);
    ASSERT_EQ(4u, Count(eps, "cairo_image\n"));

    const std::string whole = Shared(eps, eps.size());
    EXPECT_EQ(2u, Count(whole, "] def\n"));
    EXPECT_EQ(4u, Count(whole, "/DataSource { drevon_picture_read }"));
    EXPECT_EQ(0u, Count(whole, "cairo_image\n"));
    // Each picture's data once: about half of cairo's own text.
    EXPECT_LT(whole.size(), eps.size() * 6 / 10) << whole.size() << " of " << eps.size();
    for (const size_t piece : {size_t(1), size_t(2), size_t(3), size_t(4093), size_t(65536)}) {
        SCOPED_TRACE(piece);
        EXPECT_TRUE(Shared(eps, piece) == whole);
    }
    const std::string expected = Drawn(eps);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(Drawn(whole) == expected);
    cairo_surface_destroy(photo);
    cairo_surface_destroy(pixels);
}

// What the filter does not share goes to the file as cairo wrote it: a page whose pictures are
// small, each shown once, or kept in cairo's own forms.
TEST(PostScriptPictureSharing, PagesWithoutPicturesToShareAreWrittenAsTheyAre)
{
    cairo_surface_t* small = GrainPicture(60, 40, 3);
    cairo_surface_t* once = GrainPicture(300, 200, 4);
    cairo_surface_t* form = GrainPicture(100, 80, 5);
    cairo_surface_set_mime_data(form, CAIRO_MIME_TYPE_UNIQUE_ID,
                                reinterpret_cast<const unsigned char*>("form"), 4, nullptr, nullptr);
    const struct
    {
        const char* name;
        std::vector<cairo_surface_t*> pictures;
        size_t shown;
    } cases[] = {
        {"small, twice", {small}, 2},
        {"large, once", {once}, 1},
        {"in a form, twice", {form}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<cairo_rectangle_t> places = {{10, 10, 150, 100}, {200, 150, 150, 100}};
        const std::string eps =
            EpsShowing(c.pictures, std::vector<cairo_rectangle_t>(places.begin(), places.begin() + c.shown));
        const std::string shared = Shared(eps, 7);
        if (c.shown == 1) {
            // A large picture shown once is kept all the same: the file is no larger for it.
            EXPECT_LE(shared.size(), eps.size() + 512);
            EXPECT_TRUE(Drawn(shared) == Drawn(eps));
        } else {
            EXPECT_TRUE(shared == eps);
        }
    }
    for (cairo_surface_t* picture : {small, once, form})
        cairo_surface_destroy(picture);
}
