#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/dcgraph.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpnm.h>
#include <wx/imagxpm.h>
#include <wx/mstream.h>
#include <wx/quantize.h>
#include <wx/wfstream.h>

#include "base/command_ids.h"
#include "drawing_fixture.h"
#include "little_endian.h"
#include "modal_script.h"
#include "model/data_view.h"
#include "model/drawing_resources.h"
#include "model/registry.h"
#include "model/stream.h"
#include "pictures/image_buffer.h"
#include "pictures/image_header.h"
#include "pictures/picture_decoder.h"
#include "pictures/picture_memory.h"
#include "shapes/image.h"
#include "shapes/register_texts.h"
#include "shapes/view_services.h"
#include "test_util.h"

namespace {

// Whether the address lies in a mapping of a picture decoder's answer.
bool InAnswerMapping(const void* address)
{
    std::ifstream maps("/proc/self/maps");
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (std::string line; std::getline(maps, line);) {
        unsigned long long start = 0, end = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx", &start, &end) == 2 && at >= start && at < end)
            return line.find("picture-answer") != std::string::npos;
    }
    return false;
}

wxString documentPath;

class ImageTest : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
        RegisterTextShapes();
        TShapeViewServices services;
        services.getFileName = [](TClient*) { return documentPath; };
        SetShapeViewServices(services);
        // The view below is a token: no canvas service may take it for a real one.
        SetDataViewServices(TDataViewServices());
        documentPath.clear();
    }
    void TearDown() override
    {
        SetShapeViewServices(TShapeViewServices());
        SetPictureMemoryBudget(0);
        DrawingResourcesTest::TearDown();
    }
    // A red picture of that size saved as PNG into file.
    static void SavePicture(const TempFile& file, int width, int height)
    {
        wxImage picture(width, height);
        picture.SetRGB(wxRect(0, 0, width, height), 255, 0, 0);
        ASSERT_TRUE(picture.SaveFile(file.Path(), wxBITMAP_TYPE_PNG));
    }
    TClient* View() { return reinterpret_cast<TClient*>(&viewToken); }
    int viewToken = 0;
};

TEST_F(ImageTest, RecordWrittenAndReadBackWithoutLoadingThePicture)
{
    TImage image(5, 6, 70, 80);
    image.SetSourceRect(wxRect(1, 2, 3, 4));
    image.HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr);
    const std::string data = WrittenBytes([&](DStreamOut& out) { image.TData::Write(out); });
    EXPECT_EQ(RecordOf(image), "TDataImage 1 2 1 2 3 4\n\tTString 2 0 0 \n\t" + data);

    TImage named(0, 0, 10, 10);
    named.LoadFile("/no/such/folder/picture.png");
    EXPECT_FALSE(named.HasPicture());
    EXPECT_EQ(wxString(named.GetFileName()), "/no/such/folder/picture.png");
    const std::string record = RecordOf(named);
    MemoryIn in(record);
    std::unique_ptr<TStreamable> object(ReadObject(in));
    auto* read = dynamic_cast<TImage*>(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->HasPicture());
    // A missing file is no failure: the image keeps its name and shows it.
    EXPECT_EQ(read->HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 0);
    EXPECT_EQ(read->HandleMessage(MSG_ADDED_TO_DOCUMENT, 0, 0, nullptr), 0);
    EXPECT_EQ(wxString(read->GetFileName()), "/no/such/folder/picture.png");
    EXPECT_EQ(RecordOf(*read), record);
}

TEST_F(ImageTest, VersionZeroHasNoShownPart)
{
    MemoryIn in("TDataImage 0 1\n\tTString 2 0 5 a.png\n\tTData 3 0 8 0\n\tTRect 1 1 2 3 4 0 0\n");
    std::unique_ptr<TStreamable> object(ReadObject(in));
    auto* read = dynamic_cast<TImage*>(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSizingMode(), IMAGE_SIZE_VARIABLE);
    EXPECT_EQ(read->GetSourceRect(), wxRect(0, 0, 0, 0));
    EXPECT_EQ(wxString(read->GetFileName()), "a.png");
    EXPECT_EQ(read->x2, 3);
}

TEST_F(ImageTest, ImagesOfOneFileShareOnePicture)
{
    TempFile file("shared.png");
    SavePicture(file, 400, 300);
    const int before = GetSharedImageBufferCount();
    auto first = std::make_unique<TImage>(0, 0, 200, 10);
    auto second = std::make_unique<TImage>(0, 0, 200, 10);
    ASSERT_TRUE(first->LoadFile(file.Path()));
    ASSERT_TRUE(second->LoadFile(file.Path()));
    EXPECT_EQ(first->GetImageBuffer(), second->GetImageBuffer());
    EXPECT_EQ(GetSharedImageBufferCount(), before + 1);
    // Proportional: 200 wide of 400 x 300 gives 150 high.
    EXPECT_EQ(first->GetHeight(), 150);
    EXPECT_EQ(first->GetSourceRect(), wxRect(0, 0, 400, 300));
    std::unique_ptr<TData> clone(first->Clone(nullptr, 0));
    EXPECT_EQ(first->GetImageBuffer()->GetUseCount(), 3);
    first.reset();
    clone.reset();
    ASSERT_TRUE(second->HasPicture());
    EXPECT_EQ(second->GetImageBuffer()->GetWidth(), 400);
    second->HandleMessage(MSG_REMOVED_FROM_DOCUMENT, 0, 0, nullptr);
    EXPECT_FALSE(second->HasPicture());
    EXPECT_EQ(GetSharedImageBufferCount(), before);
    // Undo of the removal loads it again.
    second->HandleMessage(MSG_ADDED_TO_DOCUMENT, 0, 0, nullptr);
    EXPECT_TRUE(second->HasPicture());
}

// A picture shared with another image leaves no message of an earlier failure behind.
TEST_F(ImageTest, ThePictureSharedWithAnotherImageLeavesNoLoadError)
{
    TempFile file("shared-again.png");
    SavePicture(file, 8, 6);
    TImage first(0, 0, 80, 60);
    ASSERT_TRUE(first.LoadFile(file.Path())) << first.GetLoadError();
    TImage second(0, 0, 80, 60);
    EXPECT_FALSE(second.LoadFile(file.Path() + ".missing.png"));
    EXPECT_FALSE(second.GetLoadError().empty());
    ASSERT_TRUE(second.LoadFile(file.Path()));
    EXPECT_EQ(second.GetImageBuffer(), first.GetImageBuffer());
    EXPECT_EQ(second.GetLoadError(), wxString());
}

TEST_F(ImageTest, AFileOutsideTheTableIsNeverLoaded)
{
    TempFile file("picture.webp");
    file.Write("not a picture");
    TImage image;
    EXPECT_FALSE(image.LoadFile(file.Path()));
    EXPECT_FALSE(image.HasPicture());
    TempFile damaged("damaged.png");
    damaged.Write("not a png either");
    EXPECT_FALSE(image.LoadFile(damaged.Path()));
    EXPECT_EQ(FindImageBuffer(damaged.Path()), nullptr);
}

// Pictures the toolkit could decode but the program does not read are told as such, whatever
// their content, and never as damaged.
TEST_F(ImageTest, PicturesOfTypesTheProgramDoesNotReadAreToldAsNotSupported)
{
    wxImage picture(2, 2);
    picture.SetRGB(wxRect(0, 0, 2, 2), 0, 0, 255);
    TempFile cursor("arrow.cur");
    ASSERT_TRUE(picture.SaveFile(cursor.Path(), wxBITMAP_TYPE_CUR));
    TempFile pnm("photo.ppm");
    pnm.Write(std::string("P6\n2 2\n255\n") + std::string(12, '\x80'));
    TempFile xpm("icon.xpm");
    xpm.Write(
        "/* XPM */\nstatic const char* icon[] = {\n\"2 2 1 1\",\n\". c #0000FF\",\n\"..\",\n\"..\"};\n");
    // A lossless WebP of one pixel, its header and bitstream written out.
    const unsigned char webpBytes[] = {'R',  'I',  'F',  'F',  0x1a, 0,    0,    0,    'W',  'E', 'B', 'P',
                                       'V',  'P',  '8',  'L',  0x0d, 0,    0,    0,    0x2f, 0,   0,   0,
                                       0x10, 0x07, 0x10, 0x11, 0x11, 0x88, 0x88, 0xfe, 0x07, 0};
    TempFile webp("photo.webp");
    webp.Write(std::string(reinterpret_cast<const char*>(webpBytes), sizeof webpBytes));
    // The toolkit's own handlers read the first three: they are sound pictures.
    wxPNMHandler pnmReader;
    wxXPMHandler xpmReader;
    wxCURHandler curReader;
    const struct
    {
        const TempFile& file;
        wxImageHandler* reader;
    } cases[] = {{cursor, &curReader}, {pnm, &pnmReader}, {xpm, &xpmReader}, {webp, nullptr}};
    const int before = GetSharedImageBufferCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.Path());
        if (c.reader) {
            wxFileInputStream in(c.file.Path());
            wxImage decoded;
            ASSERT_TRUE(c.reader->LoadFile(&decoded, in, false));
            EXPECT_EQ(decoded.GetSize(), wxSize(2, 2));
        }
        TImage image(0, 0, 50, 50);
        EXPECT_FALSE(image.LoadFile(c.file.Path()));
        EXPECT_FALSE(image.HasPicture());
        EXPECT_EQ(image.GetLoadError(), ImageHeaderMessage(IMAGE_HEADER_NOT_SUPPORTED, c.file.Path()));
        EXPECT_TRUE(image.GetLoadError().Contains(c.file.Path()));
        EXPECT_TRUE(image.GetLoadError().Contains("not supported")) << image.GetLoadError();
        EXPECT_FALSE(image.GetLoadError().Contains("damaged")) << image.GetLoadError();
        EXPECT_EQ(wxString(image.GetFileName()), c.file.Path());
        EXPECT_EQ(GetSharedImageBufferCount(), before);
    }
}

// A picture is its file as it is on disk: the file written again, or only touched, is decoded
// again, while images of the old one keep theirs.
TEST_F(ImageTest, AFileChangedOnDiskIsANewPicture)
{
    TempFile file("changing.png");
    const struct
    {
        const char* name;
        std::function<void()> change;
        int width;
    } cases[] = {
        {"written again larger", [&] { SavePicture(file, 300, 20); }, 300},
        {"touched only",
         [&] {
             const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, file.Path().fn_str(), later, 0), 0);
         },
         10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SavePicture(file, 10, 20);
        const int before = GetSharedImageBufferCount();
        TImage old(0, 0, 10, 10);
        ASSERT_TRUE(old.LoadFile(file.Path()));
        c.change();
        TImage again(0, 0, 10, 10);
        ASSERT_TRUE(again.LoadFile(file.Path()));
        EXPECT_NE(again.GetImageBuffer(), old.GetImageBuffer());
        EXPECT_EQ(GetSharedImageBufferCount(), before + 2);
        EXPECT_EQ(again.GetImageBuffer()->GetWidth(), c.width);
        EXPECT_EQ(old.GetImageBuffer()->GetWidth(), 10) << "the old picture stays with its images";
        EXPECT_EQ(FindImageBuffer(file.Path()), again.GetImageBuffer());
        TImage third(0, 0, 10, 10);
        ASSERT_TRUE(third.LoadFile(file.Path()));
        EXPECT_EQ(third.GetImageBuffer(), again.GetImageBuffer());
        EXPECT_EQ(again.GetImageBuffer()->GetUseCount(), 2);
    }
}

// The decoded pictures of the program stay within their memory: one past it shows its frame and
// name as an image whose file is missing, the user is told once, and releasing pictures makes
// room again. Images of one file take its memory once.
TEST_F(ImageTest, APicturePastTheMemoryBudgetShowsItsFrameAndIsToldOnce)
{
    TempFile first("first.png");
    SavePicture(first, 100, 100);
    TempFile second("second.png");
    SavePicture(second, 100, 100);
    TempFile third("third.png");
    SavePicture(third, 100, 50);
    const int64_t inUse = GetPictureMemoryInUse();
    SetPictureMemoryBudget(inUse + PictureMemoryCost(100, 100) + PictureMemoryCost(100, 40));
    ModalScript modal;
    modal.Answer(wxID_OK, ModalScript::TitleIs("Image"));

    auto holder = std::make_unique<TImage>(0, 0, 100, 100);
    ASSERT_TRUE(holder->LoadFile(first.Path()));
    TImage sameFile(0, 0, 100, 100);
    ASSERT_TRUE(sameFile.LoadFile(first.Path()));
    EXPECT_EQ(GetPictureMemoryInUse(), inUse + PictureMemoryCost(100, 100)) << "one file, one picture";

    // Read from a document: the pictures load as the images enter it.
    auto fromDocument = [](const TempFile& file) {
        MemoryIn in(ImageRecordNaming(file.Path(), 40, 40));
        return std::unique_ptr<TImage>(dynamic_cast<TImage*>(ReadObject(in)));
    };
    auto refused = fromDocument(second);
    auto alsoRefused = fromDocument(third);
    for (TImage* image : {refused.get(), alsoRefused.get()}) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->HandleMessage(MSG_ADDED_TO_DOCUMENT, 0, 0, nullptr), 0);
        EXPECT_FALSE(image->HasPicture());
        EXPECT_TRUE(image->WasRefusedForMemory());
        EXPECT_TRUE(image->GetLoadError().Contains("memory set aside for pictures")) << image->GetLoadError();
    }
    EXPECT_EQ(GetPictureMemoryInUse(), inUse + PictureMemoryCost(100, 100));
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(modal.Count(), 2) << "one message for both pictures";
    EXPECT_TRUE(modal.seen[1].Contains(second.Path())) << modal.seen[1];
    EXPECT_TRUE(modal.seen[1].Contains("shown as frames with their names")) << modal.seen[1];

    // Drawn as the same image is drawn when its file is missing.
    auto drawn = [](TImage& image) {
        return Render(40, 40, [&](wxGCDC& dc) { EXPECT_TRUE(image.Draw(&dc, DRAW_NORMAL, 0, nullptr)); });
    };
    MemoryIn in(RecordOf(*refused));
    std::unique_ptr<TStreamable> never(ReadObject(in));
    const wxImage frame = drawn(*refused);
    const wxImage withoutFile = drawn(*dynamic_cast<TImage*>(never.get()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.GetData()), 40 * 40 * 3),
              std::string(reinterpret_cast<const char*>(withoutFile.GetData()), 40 * 40 * 3));
    EXPECT_EQ(PixelAt(frame, 20, 30), *wxWHITE) << "inside the frame, no picture";

    // The picture released, the one refused loads when it is asked again.
    holder.reset();
    sameFile.ReleaseImageBuffer();
    EXPECT_EQ(GetPictureMemoryInUse(), inUse);
    EXPECT_EQ(refused->HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 1);
    ASSERT_TRUE(refused->HasPicture());
    EXPECT_EQ(PixelAt(drawn(*refused), 20, 30), *wxRED);
    EXPECT_EQ(alsoRefused->HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 0) << "still past the budget";
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(modal.Count(), 2) << "told once";
}

TEST_F(ImageTest, AMovedDocumentFindsItsPictureBesideItself)
{
    TempFile document("plan.dv1");
    document.Write("document");
    wxFileName picturePath(document.Path());
    picturePath.SetFullName("beside.png");
    wxImage picture(20, 10);
    ASSERT_TRUE(picture.SaveFile(picturePath.GetFullPath(), wxBITMAP_TYPE_PNG));
    {
        TImage image(0, 0, 20, 10);
        image.SetOwner(View());
        documentPath = document.Path();
        EXPECT_TRUE(image.LoadFile("/old/place/beside.png"));
        EXPECT_EQ(wxString(image.GetFileName()), picturePath.GetFullPath());
    }
    wxRemoveFile(picturePath.GetFullPath());
}

TEST_F(ImageTest, NormalSizeKeepsTheFrameWithinThePicture)
{
    TempFile file("normal.png");
    SavePicture(file, 50, 40);
    TImage image(0, 0, 100, 100);
    image.SetSizingMode(IMAGE_SIZE_NORMAL);
    ASSERT_TRUE(image.LoadFile(file.Path()));
    EXPECT_EQ(image.GetWidth(), 50);
    EXPECT_EQ(image.GetHeight(), 40);
    EXPECT_TRUE(image.ResizeBy(30, 0));
    EXPECT_EQ(image.GetWidth(), 50);
}

TEST_F(ImageTest, TheShownPartStaysInsideThePicture)
{
    TempFile file("part.png");
    SavePicture(file, 50, 40);
    TImage image(0, 0, 25, 20);
    image.SetSizingMode(IMAGE_SIZE_VARIABLE);
    ASSERT_TRUE(image.LoadFile(file.Path()));
    image.SetSourceRect(wxRect(0, 0, 20, 20));
    image.HandleMessage(ID_POSITION_IN_IMAGE, 500, 0, View());
    EXPECT_EQ(image.GetSourceRect(), wxRect(30, 0, 20, 20));
    image.HandleMessage(ID_SIZE_IN_IMAGE, 0, -500, View());
    EXPECT_EQ(image.GetSourceRect().height, 1);
    // Without a view nothing moves.
    image.HandleMessage(ID_POSITION_IN_IMAGE, -5, 0, nullptr);
    EXPECT_EQ(image.GetSourceRect().x, 30);
}

TEST_F(ImageTest, LinkedFilesAreListedOnce)
{
    TImage image;
    wxArrayString files;
    EXPECT_EQ(image.HandleMessage(ID_SHOW_LINKED_FILES, 0, 0, &files), 0);
    image.LoadFile("/pictures/a.png");
    EXPECT_EQ(image.HandleMessage(ID_SHOW_LINKED_FILES, 0, 0, &files), 1);
    EXPECT_EQ(image.HandleMessage(ID_SHOW_LINKED_FILES, 0, 0, &files), 0);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], "/pictures/a.png");
}

TEST_F(ImageTest, DrawsThePictureIntoItsFrame)
{
    TempFile file("draw.png");
    SavePicture(file, 10, 10);
    TImage image(5, 5, 20, 20);
    ASSERT_TRUE(image.LoadFile(file.Path()));
    wxBitmap bitmap(40, 40, 24);
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        wxGCDC dc(memory);
        EXPECT_TRUE(image.Draw(&dc, DRAW_NORMAL, 0, nullptr));
    }
    const wxImage shown = bitmap.ConvertToImage();
    EXPECT_EQ(shown.GetRed(15, 15), 255);
    EXPECT_LT(shown.GetGreen(15, 15), 30);
    EXPECT_EQ(shown.GetGreen(35, 35), 255);
}

// Each format loads with its colours, its pixels held where the decoder wrote its answer: the
// program makes no copy of them.
TEST_F(ImageTest, EachFormatLoadsFromAFixtureMadeHere)
{
    wxImage picture(6, 4);
    picture.SetRGB(wxRect(0, 0, 6, 4), 0, 0, 255);
    picture.SetRGB(wxRect(0, 0, 3, 4), 200, 40, 0);
    for (const char* ext : {"png", "jpg", "bmp", "gif", "pcx", "tif", "tga", "ico"}) {
        SCOPED_TRACE(ext);
        TempFile file(wxString("fixture.") + ext);
        wxImage saved = picture.Copy();
        if (GetImageFileType(file.Path()) == wxBITMAP_TYPE_GIF) {
            wxImage paletted;
            ASSERT_TRUE(wxQuantize::Quantize(picture, paletted));
            saved = paletted;
        }
        ASSERT_TRUE(saved.SaveFile(file.Path(), GetImageFileType(file.Path())));
        TImage image(0, 0, 60, 10);
        ASSERT_TRUE(image.LoadFile(file.Path())) << image.GetLoadError();
        EXPECT_TRUE(image.GetLoadError().empty());
        EXPECT_EQ(image.GetImageBuffer()->GetWidth(), 6);
        EXPECT_EQ(image.GetImageBuffer()->GetHeight(), 4);
        EXPECT_EQ(image.GetHeight(), 40) << "proportional: 60 wide of 6 x 4";
        const wxImage shown = image.GetImageBuffer()->ConvertToImage();
        // A JPEG's colours blur into each other at this size; the palette the toolkit writes a GIF or
        // an icon with moves them a little.
        const wxBitmapType type = GetImageFileType(file.Path());
        const int near = type == wxBITMAP_TYPE_JPEG                               ? 48
                         : type == wxBITMAP_TYPE_GIF || type == wxBITMAP_TYPE_ICO ? 6
                                                                                  : 0;
        for (const auto& [x, red, green, blue] : {std::tuple{1, 200, 40, 0}, std::tuple{5, 0, 0, 255}}) {
            EXPECT_NEAR(shown.GetRed(x, 2), red, near) << x;
            EXPECT_NEAR(shown.GetGreen(x, 2), green, near) << x;
            EXPECT_NEAR(shown.GetBlue(x, 2), blue, near) << x;
        }
        EXPECT_TRUE(InAnswerMapping(cairo_image_surface_get_data(image.GetImageBuffer()->GetSurface())));
    }
}

// A picture's transparency comes premultiplied as cairo draws it, and back as it was.
TEST_F(ImageTest, APictureWithTransparencyKeepsItsColours)
{
    wxImage picture(4, 2);
    picture.SetRGB(wxRect(0, 0, 4, 2), 255, 128, 10);
    picture.SetAlpha();
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            picture.SetAlpha(x, y, (unsigned char)(x * 85));
    TempFile file("transparent.png");
    ASSERT_TRUE(picture.SaveFile(file.Path(), wxBITMAP_TYPE_PNG));
    TImage image(0, 0, 40, 20);
    ASSERT_TRUE(image.LoadFile(file.Path())) << image.GetLoadError();
    cairo_surface_t* surface = image.GetImageBuffer()->GetSurface();
    ASSERT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
    const auto* words = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    // Alpha 170: red 255 * 170 / 255, green 128 * 170 / 255 rounded, blue 10 * 170 / 255 rounded.
    EXPECT_EQ(words[2], 0xAAAA5507u);
    EXPECT_EQ(words[0] >> 24, 0u);
    const wxImage shown = image.GetImageBuffer()->ConvertToImage();
    ASSERT_TRUE(shown.HasAlpha());
    for (int x = 1; x < 4; ++x) {
        EXPECT_EQ(shown.GetAlpha(x, 1), x * 85);
        EXPECT_EQ(shown.GetRed(x, 1), 255);
        EXPECT_NEAR(shown.GetGreen(x, 1), 128, 1);
        EXPECT_NEAR(shown.GetBlue(x, 1), 10, 3);
    }
}

// Every 256 x 256 icon stores its image as PNG: an icon of a small bitmap and such an image shows
// the large one, with its transparency.
TEST_F(ImageTest, AnIconHoldingAPngLoadsAtItsLargestSize)
{
    wxImage small(16, 16);
    small.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
    wxMemoryOutputStream smallIcon;
    ASSERT_TRUE(small.SaveFile(smallIcon, wxBITMAP_TYPE_ICO));
    std::string bitmap(smallIcon.GetLength(), '\0');
    smallIcon.CopyTo(bitmap.data(), bitmap.size());
    bitmap.erase(0, 6 + 16); // the directory of one entry
    wxImage large(256, 256);
    large.SetRGB(wxRect(0, 0, 256, 256), 0, 128, 255);
    large.SetAlpha();
    std::fill(large.GetAlpha(), large.GetAlpha() + 256 * 256, 255);
    large.SetAlpha(0, 0, 0);
    wxMemoryOutputStream largePng;
    ASSERT_TRUE(large.SaveFile(largePng, wxBITMAP_TYPE_PNG));
    std::string png(largePng.GetLength(), '\0');
    largePng.CopyTo(png.data(), png.size());

    std::string icon;
    PutLe16(icon, 0);
    PutLe16(icon, 1);
    PutLe16(icon, 2);
    const uint32_t first = 6 + 2 * 16;
    // 16 x 16 then 256 x 256 (0 stands for 256), with their bits a pixel, sizes and places.
    icon += std::string{16, 16, 0, 0};
    PutLe16(icon, 1);
    PutLe16(icon, 32);
    PutLe32(icon, uint32_t(bitmap.size()));
    PutLe32(icon, first);
    icon += std::string{0, 0, 0, 0};
    PutLe16(icon, 1);
    PutLe16(icon, 32);
    PutLe32(icon, uint32_t(png.size()));
    PutLe32(icon, first + uint32_t(bitmap.size()));
    icon += bitmap + png;
    TempFile file("large.ico");
    file.Write(icon);

    TImage image(0, 0, 64, 64);
    ASSERT_TRUE(image.LoadFile(file.Path())) << image.GetLoadError();
    EXPECT_EQ(image.GetLoadError(), wxString());
    ASSERT_EQ(image.GetImageBuffer()->GetSize(), wxSize(256, 256));
    const wxImage shown = image.GetImageBuffer()->ConvertToImage();
    ASSERT_TRUE(shown.HasAlpha());
    EXPECT_EQ(shown.GetAlpha(0, 0), 0);
    EXPECT_EQ(shown.GetAlpha(200, 100), 255);
    EXPECT_EQ(shown.GetRed(200, 100), 0);
    EXPECT_EQ(shown.GetGreen(200, 100), 128);
    EXPECT_EQ(shown.GetBlue(200, 100), 255);
}

// What cannot be a picture is refused with a message before it is decoded, and nothing is kept.
TEST_F(ImageTest, FilesThatAreNoPictureAreRefusedWithAMessage)
{
    TempFile good("whole.png");
    SavePicture(good, 40, 30);
    const std::string whole = good.Read();
    TempFile oneByte("one.png");
    oneByte.Write("\x89");
    TempFile truncated("truncated.png");
    truncated.Write(whole.substr(0, whole.size() / 2));
    TempFile headerOnly("header.png");
    headerOnly.Write(whole.substr(0, 40));
    // A picture whose data ends where the length of its next block should be.
    const unsigned char cutGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00,
                                    0x2c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00,
                                    0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x2c, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x3b};
    TempFile cutInItsData("cut.gif");
    cutInItsData.Write(std::string(reinterpret_cast<const char*>(cutGif), sizeof cutGif));
    // Indexed pixels with no colour map, whose index the toolkit's decoder looks up at a null pointer.
    const unsigned char indexedTga[] = {0, 0, 1, 0, 0, 200, 0,    0,   0,   0,   0,
                                        0, 2, 0, 2, 0, 8,   0x20, 150, 150, 150, 150};
    TempFile withoutMap("indexed.tga");
    withoutMap.Write(std::string(reinterpret_cast<const char*>(indexedTga), sizeof indexedTga));
    // A header declaring 20000 x 20000 pixels over the rest of a small file.
    std::string huge = whole;
    const unsigned char size[8] = {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20};
    huge.replace(16, 8, reinterpret_cast<const char*>(size), 8);
    TempFile tooLarge("large.png");
    tooLarge.Write(huge);
    // The largest sizes a header can hold, whose product does not fit in 64 bits.
    const unsigned char largest[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x2C};
    huge.replace(16, 8, reinterpret_cast<const char*>(largest), 8);
    TempFile largestSize("largest.png");
    largestSize.Write(huge);
    wxFileName folder(good.Path());
    folder.SetFullName("folder.png");
    ASSERT_TRUE(wxMkdir(folder.GetFullPath()));
    wxFileName fifo(good.Path());
    fifo.SetFullName("pipe.png");
    ASSERT_EQ(mkfifo(fifo.GetFullPath().fn_str(), 0600), 0);
    wxFileName kernel(good.Path());
    kernel.SetFullName("kernel.png");
    ASSERT_EQ(symlink("/proc/self/status", kernel.GetFullPath().fn_str()), 0);

    const struct
    {
        wxString path;
        const char* says;
    } cases[] = {{oneByte.Path(), "damaged"},         {truncated.Path(), "damaged"},
                 {headerOnly.Path(), "damaged"},      {cutInItsData.Path(), "damaged"},
                 {withoutMap.Path(), "damaged"},      {tooLarge.Path(), "100 million"},
                 {largestSize.Path(), "100 million"}, {folder.GetFullPath(), "not a file"},
                 {fifo.GetFullPath(), "not a file"},  {kernel.GetFullPath(), "not a file"}};
    const int before = GetSharedImageBufferCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TImage image(0, 0, 50, 50);
        EXPECT_FALSE(image.LoadFile(c.path));
        EXPECT_FALSE(image.HasPicture());
        EXPECT_NE(image.GetLoadError().Find(c.says), wxNOT_FOUND) << image.GetLoadError();
        EXPECT_EQ(wxString(image.GetFileName()), c.path);
        EXPECT_EQ(GetSharedImageBufferCount(), before);
    }
    wxRmdir(folder.GetFullPath());
    wxRemoveFile(fifo.GetFullPath());
    wxRemoveFile(kernel.GetFullPath());
}

namespace {

// An icon file whose directory lists 16 x 16 images, each stored as a bitmap whose own header
// declares the size given, followed by a little pixel data.
std::string IconDeclaring(const std::vector<std::pair<int32_t, int32_t>>& bitmaps)
{
    std::string bytes;
    PutLe16(bytes, 0);
    PutLe16(bytes, 1);
    PutLe16(bytes, static_cast<uint32_t>(bitmaps.size()));
    const uint32_t bitmapBytes = 40 + 1024;
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        bytes += std::string{16, 16, 0, 0};
        PutLe16(bytes, 1);
        PutLe16(bytes, 32);
        PutLe32(bytes, bitmapBytes);
        PutLe32(bytes, static_cast<uint32_t>(6 + 16 * bitmaps.size() + i * bitmapBytes));
    }
    for (const auto& [width, height] : bitmaps) {
        PutLe32(bytes, 40);
        PutLe32(bytes, static_cast<uint32_t>(width));
        PutLe32(bytes, static_cast<uint32_t>(height) * 2); // the mask below the colours
        PutLe16(bytes, 1);
        PutLe16(bytes, 32);
        bytes += std::string(24, '\0');
        bytes += std::string(1024, '\x40');
    }
    return bytes;
}
} // namespace

// What the decoder would make of a small file is measured from every image it holds, before it
// is decoded: the directory's own word is not taken.
TEST_F(ImageTest, PicturesDeclaringMoreInsideThanOutsideAreRefusedBeforeDecoding)
{
    std::string gif = std::string("GIF89a") + std::string{1, 0, 1, 0, 0, 0, 0};
    for (const auto& [width, height] : {std::pair<int, int>{1, 1}, {65535, 65535}}) {
        gif += std::string{0x2C, 0, 0, 0, 0};
        PutLe16(gif, width);
        PutLe16(gif, height);
        gif += std::string{0, 2, 2, 0x4C, 0x01, 0};
    }
    gif += ';';
    std::string tiff = "II*";
    tiff += '\0';
    PutLe32(tiff, 8);
    for (const auto& [size, next] : {std::pair<uint32_t, uint32_t>{4, 8 + 30}, {30000, 0}}) {
        PutLe16(tiff, 2);
        for (const uint32_t tag : {256u, 257u}) {
            PutLe16(tiff, tag);
            PutLe16(tiff, 4);
            PutLe32(tiff, 1);
            PutLe32(tiff, size);
        }
        PutLe32(tiff, next);
    }
    const struct
    {
        const char* name;
        std::string bytes;
        const char* extension;
        const char* says;
    } cases[] = {
        {"icon bitmap of 30000 x 30000", IconDeclaring({{30000, 30000}}), "ico", "100 million"},
        {"icon bitmap of 20000 x 20000", IconDeclaring({{20000, 20000}}), "ico", "100 million"},
        {"second icon image of 30000 x 30000", IconDeclaring({{16, 16}, {30000, 30000}}), "ico",
         "100 million"},
        {"icon bitmap of a negative size", IconDeclaring({{-2147483647, 16}}), "ico", "100 million"},
        {"second frame of 65535 x 65535", gif, "gif", "100 million"},
        {"second directory of 30000 x 30000", tiff, "tif", "100 million"},
    };
    const int before = GetSharedImageBufferCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.bytes.size(), 2200u);
        TempFile file(wxString("hostile.") + c.extension);
        file.Write(c.bytes);
        const long memoryBefore = PeakMemoryKb();
        TImage image(0, 0, 50, 50);
        EXPECT_FALSE(image.LoadFile(file.Path()));
        EXPECT_FALSE(image.HasPicture());
        EXPECT_NE(image.GetLoadError().Find(c.says), wxNOT_FOUND) << image.GetLoadError();
        EXPECT_LT(PeakMemoryKb() - memoryBefore, 100 * 1024);
        EXPECT_EQ(GetSharedImageBufferCount(), before);
    }

    // An icon of several images whose bitmaps declare what the directory says still loads.
    wxImage picture(16, 16);
    picture.SetRGB(wxRect(0, 0, 16, 16), 0, 128, 0);
    TempFile icon("fine.ico");
    ASSERT_TRUE(picture.SaveFile(icon.Path(), wxBITMAP_TYPE_ICO));
    TImage image(0, 0, 16, 16);
    EXPECT_TRUE(image.LoadFile(icon.Path())) << image.GetLoadError();
}

TEST_F(ImageTest, ARelativePathStaysRelative)
{
    TempFile file("relative.png");
    SavePicture(file, 8, 8);
    const wxString previous = wxGetCwd();
    wxFileName path(file.Path());
    ASSERT_TRUE(wxSetWorkingDirectory(path.GetPath()));
    {
        TImage image(0, 0, 8, 8);
        EXPECT_TRUE(image.LoadFile("relative.png"));
        EXPECT_EQ(wxString(image.GetFileName()), "relative.png");
        EXPECT_EQ(RecordOf(image).find(path.GetPath().ToStdString()), std::string::npos);
    }
    wxSetWorkingDirectory(previous);
}

namespace {
// The first start-of-frame header of a JPEG file made here set to the size given.
std::string JpegDeclaring(int width, int height)
{
    wxImage picture(16, 16);
    picture.SetRGB(wxRect(0, 0, 16, 16), 0, 0, 200);
    TempFile file("small.jpg");
    EXPECT_TRUE(picture.SaveFile(file.Path(), wxBITMAP_TYPE_JPEG));
    std::string bytes = file.Read();
    const size_t frame = bytes.find("\xFF\xC0");
    EXPECT_NE(frame, std::string::npos);
    if (frame == std::string::npos) return bytes;
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xFF);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xFF);
    return bytes;
}

// The header reader's answer for a file of these bytes, and the size it measured wherever it
// measured one.
void ExpectHeader(const std::string& bytes, wxBitmapType type, TImageHeaderResult result, int64_t width,
                  int64_t height)
{
    int64_t measuredWidth = -1, measuredHeight = -1;
    EXPECT_EQ(CheckImageHeaderData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), type,
                                   measuredWidth, measuredHeight),
              result);
    if (result == IMAGE_HEADER_DAMAGED) return;
    EXPECT_EQ(measuredWidth, width);
    EXPECT_EQ(measuredHeight, height);
}

// What the toolkit's decoder makes of a file of these bytes: no picture where it refuses them.
wxImage Decoded(const std::string& bytes, wxBitmapType type)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage picture;
    picture.LoadFile(in, type);
    return picture;
}

struct TiffField
{
    uint16_t tag, type;
    uint32_t count, value;
};

// A little-endian TIFF file of one directory holding the fields given, then the extra bytes,
// which begin at offset 8 + 2 + 12 x fields + 4.
std::string TiffWith(const std::vector<TiffField>& fields, const std::string& extra = std::string())
{
    std::string bytes = "II*";
    bytes += '\0';
    PutLe32(bytes, 8);
    PutLe16(bytes, uint32_t(fields.size()));
    for (const TiffField& field : fields) {
        PutLe16(bytes, field.tag);
        PutLe16(bytes, field.type);
        PutLe32(bytes, field.count);
        PutLe32(bytes, field.value);
    }
    PutLe32(bytes, 0);
    return bytes + extra;
}
} // namespace

// Cairo draws every picture and takes none wider or higher than 32767 pixels: such a picture is
// refused where it is read, with its message, and the image keeps its link and draws its frame.
TEST_F(ImageTest, PicturesWiderOrHigherThanCairoDrawsAreRefusedWhenRead)
{
    TempFile wide("wide.png");
    SavePicture(wide, 65535, 1);
    EXPECT_LT(wide.Read().size(), 1000u);
    TempFile band("band.png");
    SavePicture(band, 40000, 100);
    TempFile tall("tall.bmp");
    {
        wxImage picture(1, 40000);
        ASSERT_TRUE(picture.SaveFile(tall.Path(), wxBITMAP_TYPE_BMP));
    }
    TempFile photo("photo.jpg");
    photo.Write(JpegDeclaring(65500, 1500));
    TempFile scan("scan.tif");
    scan.Write(TiffWith({{256, 3, 1, 40000}, {257, 3, 1, 100}}));
    const wxString paths[] = {wide.Path(), band.Path(), tall.Path(), photo.Path(), scan.Path()};
    const int before = GetSharedImageBufferCount();
    for (const wxString& path : paths) {
        SCOPED_TRACE(path);
        TImage image(0, 0, 50, 50);
        EXPECT_FALSE(image.LoadFile(path));
        EXPECT_FALSE(image.HasPicture());
        EXPECT_NE(image.GetLoadError().Find("more than 32767 pixels wide or high"), wxNOT_FOUND)
            << image.GetLoadError();
        EXPECT_EQ(GetSharedImageBufferCount(), before);
        // Read back from a document, the image keeps its link and draws its frame.
        const std::string record = RecordOf(image);
        MemoryIn in(record);
        std::unique_ptr<TStreamable> object(ReadObject(in));
        auto* read = dynamic_cast<TImage*>(object.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 0);
        EXPECT_FALSE(read->HasPicture());
        EXPECT_EQ(wxString(read->GetFileName()), path);
        EXPECT_EQ(RecordOf(*read), record);
        wxBitmap bitmap(60, 60, 24);
        wxMemoryDC memory(bitmap);
        wxGCDC dc(memory);
        EXPECT_TRUE(read->Draw(&dc, DRAW_NORMAL, 0, nullptr));
    }
    // The longest side cairo takes loads.
    TempFile longest("longest.png");
    SavePicture(longest, 32767, 1);
    TImage image(0, 0, 50, 50);
    EXPECT_TRUE(image.LoadFile(longest.Path())) << image.GetLoadError();
    EXPECT_EQ(image.GetSourceRect().width, 32767);
}

// The header reader takes a TIFF file's size as libtiff does: the first of the fields of a name,
// one value of any integer type, an 8-byte value from where its field points; a directory that
// names a size twice is refused, since other readers take the last.
TEST_F(ImageTest, TiffSizesAreReadAsTheDecoderReadsThem)
{
    std::string eightBytes;
    PutLe32(eightBytes, 40000);
    PutLe32(eightBytes, 0);
    const uint32_t extraAt = 8 + 2 + 12 * 2 + 4;
    const struct
    {
        const char* name;
        std::string bytes;
        TImageHeaderResult result;
        int64_t width, height;
    } cases[] = {
        {"width and height given twice, the large ones first",
         TiffWith({{256, 4, 1, 12000}, {257, 4, 1, 12000}, {256, 4, 1, 10}, {257, 4, 1, 10}}),
         IMAGE_HEADER_DAMAGED, 0, 0},
        {"height given twice, the small one first",
         TiffWith({{256, 4, 1, 10}, {257, 3, 1, 10}, {257, 4, 1, 12000}}), IMAGE_HEADER_DAMAGED, 0, 0},
        {"width of 8 bytes stored after the directory",
         TiffWith({{256, 16, 1, extraAt}, {257, 3, 1, 10}}, eightBytes), IMAGE_HEADER_TOO_WIDE, 40000, 10},
        {"width of one byte", TiffWith({{256, 1, 1, 0xFFFFFF0A}, {257, 3, 1, 20}}), IMAGE_HEADER_OK, 10, 20},
        {"width and height as signed numbers", TiffWith({{256, 8, 1, 30}, {257, 9, 1, 40}}), IMAGE_HEADER_OK,
         30, 40},
        {"negative width", TiffWith({{256, 8, 1, 0xFFFB}, {257, 3, 1, 10}}), IMAGE_HEADER_DAMAGED, 0, 0},
        {"height given as two values", TiffWith({{256, 3, 1, 10}, {257, 3, 2, 10}}), IMAGE_HEADER_DAMAGED, 0,
         0},
        {"width as text", TiffWith({{256, 2, 1, 10}, {257, 3, 1, 10}}), IMAGE_HEADER_DAMAGED, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectHeader(c.bytes, wxBITMAP_TYPE_TIFF, c.result, c.width, c.height);
    }
}

namespace {
struct TgaHeader
{
    uint8_t colourMap = 0, imageType = 2;
    uint16_t mapStart = 0, mapLength = 0;
    uint8_t mapBits = 0;
    uint16_t x = 0, y = 0, width = 2, height = 2;
    uint8_t bits = 24;
};

std::string TgaFile(const TgaHeader& h, const std::string& data)
{
    std::string bytes(1, '\0');
    bytes += char(h.colourMap);
    bytes += char(h.imageType);
    PutLe16(bytes, h.mapStart);
    PutLe16(bytes, h.mapLength);
    bytes += char(h.mapBits);
    for (const uint16_t value : {h.x, h.y, h.width, h.height})
        PutLe16(bytes, value);
    bytes += char(h.bits);
    bytes += char(0x20); // top row first
    return bytes + data;
}
} // namespace

// The header reader takes a TGA file as the toolkit's decoder reads it, and refuses what the decoder
// would read through a null pointer or past its buffers: indexed pixels without a colour map, a map
// that does not start at its first entry, transparent pixels with a map that has no room for it, and
// pixel data that ends before the picture is full or whose packets run past it. What it lets
// through, the decoder reads at the size the reader measured.
TEST_F(ImageTest, TgaFilesAreReadAsTheDecoderReadsThem)
{
    const std::string fourPixels(12, '\x40');
    const std::string greyMap(3 * 4, '\x80');
    const struct
    {
        const char* name;
        std::string bytes;
        TImageHeaderResult result;
        int64_t width, height;
    } cases[] = {
        {"true colour", TgaFile({}, fourPixels), IMAGE_HEADER_OK, 2, 2},
        {"the origin taken from the size", TgaFile({0, 2, 0, 0, 0, 1, 0, 3, 2, 24}, fourPixels),
         IMAGE_HEADER_OK, 2, 2},
        {"indexed with a colour map",
         TgaFile({1, 1, 0, 4, 24, 0, 0, 2, 2, 8}, greyMap + std::string("\x01\x02\x03\x00", 4)),
         IMAGE_HEADER_OK, 2, 2},
        {"grey in packets that fill the picture",
         TgaFile({0, 11, 0, 0, 0, 0, 0, 2, 2, 8}, std::string("\x82\x10\x00\x20", 4)), IMAGE_HEADER_OK, 2, 2},
        {"indexed without a colour map", TgaFile({0, 1, 0, 200, 0, 0, 0, 2, 2, 8}, std::string(4, '\x96')),
         IMAGE_HEADER_DAMAGED, 0, 0},
        {"a colour map past its first entry",
         TgaFile({1, 1, 60000, 100, 24, 0, 0, 2, 2, 8},
                 std::string(300, '\0') + std::string("\x01\x02\x03\x00", 4)),
         IMAGE_HEADER_DAMAGED, 0, 0},
        {"transparent pixels with a map without transparency",
         TgaFile({1, 2, 0, 1, 24, 0, 0, 2, 2, 32}, std::string(3 + 16, '\0')), IMAGE_HEADER_DAMAGED, 0, 0},
        {"a colour map of 8 bits", TgaFile({1, 1, 0, 4, 8, 0, 0, 2, 2, 8}, std::string(8, '\0')),
         IMAGE_HEADER_DAMAGED, 0, 0},
        {"pixels cut short", TgaFile({}, fourPixels.substr(0, 11)), IMAGE_HEADER_DAMAGED, 0, 0},
        {"a packet running past the picture", TgaFile({0, 10, 0, 0, 0, 0, 0, 2, 2, 24}, "\xFF\x01\x02\x03"),
         IMAGE_HEADER_DAMAGED, 0, 0},
        {"packets ending before the picture is full",
         TgaFile({0, 10, 0, 0, 0, 0, 0, 2, 2, 24}, "\x81\x01\x02\x03"), IMAGE_HEADER_DAMAGED, 0, 0},
        {"an origin past the size", TgaFile({0, 2, 0, 0, 0, 3, 0, 2, 2, 24}, fourPixels),
         IMAGE_HEADER_DAMAGED, 0, 0},
        {"wider than cairo draws, with no pixels", TgaFile({0, 2, 0, 0, 0, 0, 0, 40000, 1, 24}, ""),
         IMAGE_HEADER_TOO_WIDE, 40000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectHeader(c.bytes, wxBITMAP_TYPE_TGA, c.result, c.width, c.height);
        if (c.result != IMAGE_HEADER_OK) continue;
        const wxImage picture = Decoded(c.bytes, wxBITMAP_TYPE_TGA);
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetWidth(), c.width);
        EXPECT_EQ(picture.GetHeight(), c.height);
    }
}

namespace {
struct PcxHeader
{
    uint8_t version = 5, packed = 1, bits = 8;
    uint16_t width = 4, height = 2;
    uint8_t planes = 3;
    uint16_t planeLine = 4;
};

std::string PcxFile(const PcxHeader& h, const std::string& data)
{
    std::string bytes{'\x0A', char(h.version), char(h.packed), char(h.bits)};
    for (const uint16_t value : {0, 0, h.width - 1, h.height - 1})
        PutLe16(bytes, uint16_t(value));
    bytes.resize(65, '\0');
    bytes += char(h.planes);
    PutLe16(bytes, h.planeLine);
    bytes.resize(128, '\0');
    return bytes + data;
}

// A palette of 256 greys, as it follows the pixels of an indexed PCX.
std::string PcxPalette()
{
    std::string palette(1, '\x0C');
    for (int i = 0; i < 256; ++i)
        palette += std::string(3, char(i));
    return palette;
}

// Runs of 4 of one byte: one run a plane's line of a PCX 4 pixels wide.
const std::string kPcxRuns = std::string("\xC4\x10\xC4\x20\xC4\x30", 6);
} // namespace

// The header reader takes a PCX file as the toolkit's decoder reads it: lines of 8-bit pixels, in one
// plane with a palette after them or in three, each at least as long as the picture is wide. What the
// decoder would take from bytes it never read (lines too short, runs crossing a line's end, pixels or
// a palette cut short) is refused as damaged; pixels of another kind, transparency among them, are
// told as not supported. What it lets through, the decoder reads at the size the reader measured.
TEST_F(ImageTest, PcxFilesAreReadAsTheDecoderReadsThem)
{
    const std::string& runs = kPcxRuns;
    wxImage written(4, 2);
    written.SetRGB(wxRect(0, 0, 4, 2), 10, 200, 30);
    written.SetRGB(1, 1, 250, 0, 0);
    TempFile saved("written.pcx");
    ASSERT_TRUE(written.SaveFile(saved.Path(), wxBITMAP_TYPE_PCX));
    const struct
    {
        const char* name;
        std::string bytes;
        TImageHeaderResult result;
    } cases[] = {
        {"as the toolkit writes it", saved.Read(), IMAGE_HEADER_OK},
        {"three planes in runs", PcxFile({}, runs + runs), IMAGE_HEADER_OK},
        {"three planes, lines longer than the picture is wide",
         PcxFile({5, 0, 8, 4, 2, 3, 6}, std::string(2 * 3 * 6, '\x40')), IMAGE_HEADER_OK},
        {"indexed with its palette", PcxFile({5, 0, 8, 4, 2, 1, 4}, std::string(8, '\x05') + PcxPalette()),
         IMAGE_HEADER_OK},
        {"lines shorter than the picture is wide", PcxFile({5, 1, 8, 4, 2, 3, 2}, std::string(12, '\x40')),
         IMAGE_HEADER_DAMAGED},
        {"indexed lines shorter than the picture is wide",
         PcxFile({5, 0, 8, 4, 2, 1, 3}, std::string(6, '\x05') + PcxPalette()), IMAGE_HEADER_DAMAGED},
        {"lines of no bytes", PcxFile({5, 1, 8, 4, 2, 3, 0}, ""), IMAGE_HEADER_DAMAGED},
        {"a run crossing a line's end",
         PcxFile({}, std::string("\xC4\x10\xC4\x20\xC2\x30\xC4\x30", 8) + runs), IMAGE_HEADER_DAMAGED},
        {"runs ending before the picture is full", PcxFile({}, runs + runs.substr(0, 4)),
         IMAGE_HEADER_DAMAGED},
        {"unpacked pixels cut short", PcxFile({5, 0, 8, 4, 2, 3, 4}, std::string(23, '\x40')),
         IMAGE_HEADER_DAMAGED},
        {"a palette cut short",
         PcxFile({5, 0, 8, 4, 2, 1, 4}, std::string(8, '\x05') + PcxPalette().substr(0, 700)),
         IMAGE_HEADER_DAMAGED},
        {"no palette", PcxFile({5, 0, 8, 4, 2, 1, 4}, std::string(8, '\x05')), IMAGE_HEADER_DAMAGED},
        {"red, green, blue and alpha planes", PcxFile({5, 1, 8, 4, 2, 4, 4}, runs + runs + runs.substr(0, 4)),
         IMAGE_HEADER_KIND_NOT_SUPPORTED},
        {"one bit a pixel", PcxFile({5, 1, 1, 4, 2, 1, 1}, std::string(2, '\x55')),
         IMAGE_HEADER_KIND_NOT_SUPPORTED},
        {"an older version", PcxFile({3, 1, 8, 4, 2, 3, 4}, runs + runs), IMAGE_HEADER_KIND_NOT_SUPPORTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectHeader(c.bytes, wxBITMAP_TYPE_PCX, c.result, 4, 2);
        if (c.result != IMAGE_HEADER_OK) continue;
        const wxImage picture = Decoded(c.bytes, wxBITMAP_TYPE_PCX);
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetSize(), wxSize(4, 2));
    }
}

// An image given a PCX that the decoder cannot read soundly says why, and keeps no picture.
TEST_F(ImageTest, PcxFilesRefusedSayWhy)
{
    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"short.pcx", PcxFile({5, 1, 8, 4, 2, 3, 2}, std::string(12, '\x40')), "damaged"},
        {"transparent.pcx", PcxFile({5, 1, 8, 4, 2, 4, 4}, kPcxRuns + kPcxRuns + kPcxRuns.substr(0, 4)),
         "PCX file of a kind that is not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.name);
        file.Write(c.bytes);
        TImage image(0, 0, 50, 50);
        EXPECT_FALSE(image.LoadFile(file.Path()));
        EXPECT_FALSE(image.HasPicture());
        EXPECT_TRUE(image.GetLoadError().Contains(file.Path())) << image.GetLoadError();
        EXPECT_TRUE(image.GetLoadError().Contains(c.reason)) << image.GetLoadError();
    }
}

namespace {
// Codes packed as a GIF packs them, from the lowest bit up, each of the width given.
std::string PackedCodes(const std::vector<std::pair<int, int>>& codes)
{
    std::string bytes;
    uint32_t pending = 0;
    int pendingBits = 0;
    for (const auto& [code, bits] : codes) {
        pending |= uint32_t(code) << pendingBits;
        pendingBits += bits;
        for (; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
            bytes += char(pending & 0xFF);
    }
    if (pendingBits > 0) bytes += char(pending & 0xFF);
    return bytes;
}

// A GIF89a picture of 2 x 2 pixels of two colours, one frame whose picture data, after its code
// size of 2, is the blocks given.
std::string TwoByTwoGif(const std::string& blocks)
{
    std::string bytes = "GIF89a";
    PutLe16(bytes, 2);
    PutLe16(bytes, 2);
    bytes += std::string{'\x80', 0, 0};
    bytes += std::string{0, 0, 0, '\xFF', '\xFF', '\xFF'};
    bytes += std::string{0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2};
    return bytes + blocks + ";";
}

std::string Block(const std::string& data)
{
    return char(data.size()) + data;
}

std::string WithCodeSize(std::string gif, char codeSize)
{
    gif[29] = codeSize;
    return gif;
}
} // namespace

// The header reader follows a frame's codes as the toolkit's decoder does, which looks them up in
// tables it never clears: a code past the table's next free entry, or that entry with no code
// before it, would read what no code wrote, and is refused. The decoder stops where the picture is
// full and reads on from there, so what follows in the frame's blocks is taken as the file's next
// blocks. (Codes of 3 bits here, 4 once the table reaches 8 entries; 4 clears, 5 ends.)
TEST_F(ImageTest, GifPictureDataIsFollowedAsTheDecoderReadsIt)
{
    const std::string fourPixels = PackedCodes({{4, 3}, {0, 3}, {1, 3}, {0, 3}, {1, 4}, {5, 4}});
    const std::string hiddenFrame = std::string{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 12};
    const struct
    {
        const char* name;
        std::string bytes;
        TImageHeaderResult result;
        // The colours of the pixels, a row after the other: 0 black, 1 white.
        const char* pixels;
    } cases[] = {
        {"four codes", TwoByTwoGif(Block(fourPixels) + '\0'), IMAGE_HEADER_OK, "0101"},
        {"the next free entry after a code",
         TwoByTwoGif(Block(PackedCodes({{4, 3}, {1, 3}, {6, 3}, {0, 3}, {5, 4}})) + '\0'), IMAGE_HEADER_OK,
         "1110"},
        {"codes over several blocks",
         TwoByTwoGif(Block(fourPixels.substr(0, 1)) + Block(fourPixels.substr(1)) + '\0'), IMAGE_HEADER_OK,
         "0101"},
        {"a code past the next free entry",
         TwoByTwoGif(Block(PackedCodes({{4, 3}, {0, 3}, {7, 3}, {6, 3}, {5, 3}})) + '\0'),
         IMAGE_HEADER_DAMAGED, ""},
        {"the next free entry right after a clear",
         TwoByTwoGif(Block(PackedCodes({{4, 3}, {6, 3}, {6, 3}, {5, 3}})) + '\0'), IMAGE_HEADER_DAMAGED, ""},
        {"codes cut short", TwoByTwoGif(Block(fourPixels)).substr(0, 32), IMAGE_HEADER_DAMAGED, ""},
        {"a code size of 1, which the decoder refuses keeping the frame's memory",
         WithCodeSize(TwoByTwoGif(Block(fourPixels) + '\0'), 1), IMAGE_HEADER_DAMAGED, ""},
        {"a frame in the blocks after the picture is full",
         TwoByTwoGif(Block(fourPixels) + Block(hiddenFrame) + '\0'), IMAGE_HEADER_DAMAGED, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectHeader(c.bytes, wxBITMAP_TYPE_GIF, c.result, 2, 2);
        if (c.result != IMAGE_HEADER_OK) continue;
        const wxImage picture = Decoded(c.bytes, wxBITMAP_TYPE_GIF);
        ASSERT_TRUE(picture.IsOk());
        ASSERT_EQ(picture.GetSize(), wxSize(2, 2));
        std::string shown;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                shown += picture.GetRed(x, y) == 255 ? '1' : '0';
        EXPECT_EQ(shown, c.pixels);
    }
}

// The decoder runs in a process of its own: one that crashes, one that never answers and one that
// answers a size its header did not declare each leave the image without a picture and with its
// message, and the next picture decodes as usual.
TEST_F(ImageTest, ADecoderThatCrashesHangsOrAnswersAnotherSizeIsRefused)
{
    TempFile file("six-by-four.png");
    SavePicture(file, 6, 4);
    // A stand-in that takes the picture handed over on its socket, then does as the case says.
    const std::string takes = R"(#!/usr/bin/python3
import array, os, signal, socket, struct, time
channel = socket.socket(fileno=0)
message, extra, flags, address = channel.recvmsg(24, socket.CMSG_SPACE(8))
fds = array.array('i')
for level, kind, data in extra:
    fds.frombytes(data[:len(data) - len(data) % fds.itemsize])
)";
    const struct
    {
        const char* name;
        const char* script;
        const char* says;
    } cases[] = {
        {"crashes", "os.kill(os.getpid(), signal.SIGSEGV)\n", "is damaged"},
        {"never answers", "time.sleep(600)\n", "more time or memory to decode"},
        // Five by four pixels, no alpha, then their 80 bytes.
        {"answers 5 x 4",
         "os.write(fds[1], struct.pack('IIII', 5, 4, 0, 0) + bytes(80))\nos.close(fds[1])\n"
         "channel.send(struct.pack('i', 0))\nchannel.recv(1)\n",
         "is damaged"},
    };
    const int before = GetSharedImageBufferCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile standIn("decoder.py");
        standIn.Write(takes + c.script);
        ASSERT_EQ(chmod(standIn.Path().fn_str(), 0700), 0);
        SetPictureDecoderProgram(standIn.Path());
        TImage image(0, 0, 60, 40);
        EXPECT_FALSE(image.LoadFile(file.Path()));
        SetPictureDecoderProgram(wxString());
        EXPECT_FALSE(image.HasPicture());
        EXPECT_NE(image.GetLoadError().Find(c.says), wxNOT_FOUND) << image.GetLoadError();
        EXPECT_NE(image.GetLoadError().Find("six-by-four.png"), wxNOT_FOUND) << image.GetLoadError();
        EXPECT_EQ(wxString(image.GetFileName()), file.Path());
        EXPECT_EQ(GetSharedImageBufferCount(), before);
        TImage next(0, 0, 60, 40);
        ASSERT_TRUE(next.LoadFile(file.Path())) << next.GetLoadError();
        EXPECT_EQ(next.GetImageBuffer()->GetSize(), wxSize(6, 4));
    }
}

} // namespace
