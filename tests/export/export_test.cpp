#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/time.h>

#include <emf2svg.h>
#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>

#include "base/available_memory.h"
#include "base/command_ids.h"
#include "canvas/client.h"
#include "render/display_list.h"
#include "export/emf_writer.h"
#include "render/graphics_context.h"
#include "export/png_writer.h"
#include "base/prompts.h"
#include "render/tile_painter.h"
#include "canvas/yield.h"
#include "drawing_fixture.h"
#include "jpeg_orientation.h"
#include "modal_script.h"
#include "model/brush.h"
#include "model/data_manager.h"
#include "model/layer.h"
#include "model/pen.h"
#include "shapes/circle.h"
#include "shapes/image.h"
#include "shapes/line.h"
#include "shapes/rectangle.h"
#include "shapes/text.h"
#include "test_util.h"
#include "wait_until.h"

namespace {

const wxColour kPageColour(255, 255, 200);
const wxColour kHiddenRed(250, 10, 10);

// Collects what the program and the toolkit log while it lives.
class LogCapture : public wxLog
{
public:
    LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(m_previous); }
    std::string All() const
    {
        std::string all;
        for (const wxString& m : messages)
            all += m.utf8_string() + "\n";
        return all;
    }
    std::vector<wxString> messages;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { messages.push_back(msg); }

private:
    wxLog* m_previous;
};

std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

uint32_t U32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

int32_t I32(const std::string& bytes, size_t at)
{
    return static_cast<int32_t>(U32(bytes, at));
}

struct EmfRecord
{
    uint32_t type;
    size_t offset;
    uint32_t size;
};

// Walks the records; an empty list when a size does not add up.
std::vector<EmfRecord> WalkEmf(const std::string& bytes)
{
    std::vector<EmfRecord> records;
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const uint32_t type = U32(bytes, at), size = U32(bytes, at + 4);
        if (size < 8 || size % 4 || at + size > bytes.size()) return {};
        records.push_back({type, at, size});
        at += size;
        if (type == EMR_EOF) break;
    }
    if (at != bytes.size()) return {};
    return records;
}

class ExportTest : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "export", wxDefaultPosition, wxSize(420, 340));
    }
    void TearDown() override
    {
        SetFileChooser(nullptr);
        SetAvailableMemorySource(nullptr);
        if (client) client->SetManager(nullptr);
        document.reset();
        frame->Destroy();
        YieldEvents();
        DrawingResourcesTest::TearDown();
    }
    // The known page: a thick black line, a text, and a red rectangle on a hidden layer.
    void MakePage(int width = 800, int height = 1000, bool withObjects = true)
    {
        client = new TClient(frame, width, height);
        client->GetPage()->SetBackgroundColour(kPageColour);
        client->GetPage()->SetVisibleLayers(static_cast<uint16_t>(0xFF & ~LAYER_2));
        document = std::make_unique<TDataManager>();
        document->AddObserver(client);
        client->SetManager(document.get());
        if (!withObjects) return;
        auto* line = new TDataLine(100, 100, 700, 900);
        line->SetPen(TPen(*wxBLACK, 3, wxPENSTYLE_SOLID));
        line->SetLayer(LAYER_1);
        document->AddObject(line, NOTIFY_ADDED, true, false);
        auto* text = new TDataTexte(200, 300);
        text->SetText("Hello export");
        text->SetLayer(LAYER_1);
        document->AddObject(text, NOTIFY_ADDED, true, false);
        auto* hidden = new TDataRectangle(500, 150, 200, 100);
        hidden->SetPen(TPen(kHiddenRed, 1, wxPENSTYLE_SOLID));
        hidden->SetBrush(TBrush(kHiddenRed, wxBRUSHSTYLE_SOLID));
        hidden->SetLayer(LAYER_2);
        document->AddObject(hidden, NOTIFY_ADDED, true, false);
    }

    wxFrame* frame = nullptr;
    TClient* client = nullptr;
    std::unique_ptr<TDataManager> document;
};

TEST_F(ExportTest, PngIsPageSizedWithATransparentBackgroundAndAnOpaqueLine)
{
    MakePage();
    TempFile file("page.png");
    ASSERT_TRUE(client->ExportRaster(file.Path(), wxBITMAP_TYPE_PNG));
    wxImage image(file.Path(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(wxSize(800, 1000), image.GetSize());
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(0, image.GetAlpha(10, 10));
    EXPECT_EQ(255, image.GetAlpha(400, 500)); // middle of the line
    EXPECT_LT(image.GetRed(400, 500), 40);
    EXPECT_EQ(0, image.GetAlpha(600, 200)) << "the hidden layer was exported";
}

// The page drawn as the PNG export drew it through the toolkit's image: a clear image, a cairo
// context over it, the objects (in tiles or not), and the image taking the picture back.
wxImage DrawThroughTheImage(TClient& client, int width, int height, bool inTiles)
{
    wxImage image(width, height, true);
    image.SetAlpha();
    std::memset(image.GetAlpha(), 0, static_cast<size_t>(width) * height);
    {
        std::unique_ptr<wxGCDC> dc(CreateGCDC(image));
        const auto draw = [&client](wxGCDC& on) { client.DrawObjects(&on, 0, 0); };
        TDisplayList list;
        if (!inTiles || !DrawInTiles(*dc, wxRect(0, 0, width, height), draw, list)) draw(*dc);
    }
    return image;
}

TEST_F(ExportTest, PngHoldsThePixelsAndTheKindOfTheToolkitsImageFile)
{
    // Sizes of one band, of bands and a part, and a single pixel.
    const wxSize sizes[] = {{800, 1000}, {333, 2 * kPngBandRows + 7}, {1, 1}};
    for (const wxSize& size : sizes) {
        if (client) client->SetManager(nullptr);
        MakePage(size.x, size.y);
        // Half-clear fills over the corner and across the line.
        auto* veil = new TDataRectangle(0, 0, 150, 120);
        veil->SetPen(TPen(wxColour(0, 90, 200, 120), 5, wxPENSTYLE_SOLID));
        veil->SetBrush(TBrush(wxColour(200, 30, 60, 70), wxBRUSHSTYLE_SOLID));
        veil->SetLayer(LAYER_1);
        document->AddObject(veil, NOTIFY_ADDED, true, false);
        auto* disc = new TDataCercle(wxPoint(400, 500), 90);
        disc->SetBrush(TBrush(wxColour(20, 160, 40, 150), wxBRUSHSTYLE_SOLID));
        disc->SetLayer(LAYER_1);
        document->AddObject(disc, NOTIFY_ADDED, true, false);
        for (const bool inTiles : {false, true}) {
            SCOPED_TRACE(testing::Message() << size.x << " x " << size.y << (inTiles ? " in tiles" : ""));
            client->SetPaintInTiles(inTiles);
            TempFile file("page.png");
            ASSERT_TRUE(client->ExportRaster(file.Path(), wxBITMAP_TYPE_PNG));
            const std::string written = file.Read();
            const wxImage former = DrawThroughTheImage(*client, size.x, size.y, inTiles);
            wxMemoryOutputStream formerFile;
            ASSERT_TRUE(former.SaveFile(formerFile, wxBITMAP_TYPE_PNG));
            std::string formerBytes(formerFile.GetSize(), '\0');
            formerFile.CopyTo(&formerBytes[0], formerBytes.size());
            // Width, height, bit depth, colour type (RGBA), compression, filter and interlace.
            ASSERT_GT(written.size(), 29u);
            EXPECT_EQ(formerBytes.substr(12, 17), written.substr(12, 17));

            wxImage image(file.Path(), wxBITMAP_TYPE_PNG);
            ASSERT_TRUE(image.IsOk());
            ASSERT_EQ(size, image.GetSize());
            ASSERT_TRUE(image.HasAlpha());
            const size_t pixels = static_cast<size_t>(size.x) * size.y;
            EXPECT_EQ(0, std::memcmp(former.GetData(), image.GetData(), pixels * 3)) << "colours differ";
            EXPECT_EQ(0, std::memcmp(former.GetAlpha(), image.GetAlpha(), pixels)) << "opacity differs";
            // What is compared shows the half-clear fill, and the page around the drawing stays clear.
            EXPECT_GT(image.GetAlpha(0, 0), 0);
            EXPECT_LT(image.GetAlpha(0, 0), 255);
            if (size.x > 200) {
                EXPECT_EQ(0, image.GetAlpha(size.x - 2, 2));
            }
        }
    }
}

TEST_F(ExportTest, PageWithoutSizeIsReportedAndNothingIsWritten)
{
    MakePage();
    client->GetPage()->x2 = client->GetPage()->x1;
    TempFile file("empty.png");
    LogCapture log;
    EXPECT_FALSE(client->ExportRaster(file.Path(), wxBITMAP_TYPE_PNG));
    EXPECT_NE(std::string::npos, log.All().find("The page has no size")) << log.All();
    EXPECT_FALSE(wxFileExists(file.Path()));
}

TEST_F(ExportTest, BmpAndJpegHaveThePageColour)
{
    MakePage();
    for (wxBitmapType type : {wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_JPEG}) {
        TempFile file(type == wxBITMAP_TYPE_BMP ? "page.bmp" : "page.jpg");
        ASSERT_TRUE(client->ExportRaster(file.Path(), type));
        wxImage image(file.Path(), type);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(wxSize(800, 1000), image.GetSize());
        const int tolerance = type == wxBITMAP_TYPE_BMP ? 0 : 6;
        EXPECT_NEAR(kPageColour.Red(), image.GetRed(10, 10), tolerance);
        EXPECT_NEAR(kPageColour.Green(), image.GetGreen(10, 10), tolerance);
        EXPECT_NEAR(kPageColour.Blue(), image.GetBlue(10, 10), tolerance);
        EXPECT_LT(image.GetRed(400, 500), 60);
        // The hidden red rectangle is not there: page colour in its middle.
        EXPECT_NEAR(kPageColour.Blue(), image.GetBlue(600, 200), tolerance);
    }
}

TEST_F(ExportTest, GifHoldsAtMost236Colours)
{
    MakePage(600, 400, false);
    // 400 rectangles of different colours.
    for (int i = 0; i < 400; ++i) {
        const wxColour colour(static_cast<unsigned char>(i * 37 % 256),
                              static_cast<unsigned char>(i * 11 % 256), static_cast<unsigned char>(i % 256));
        auto* r = new TDataRectangle((i % 20) * 30, (i / 20) * 20, 28, 18);
        r->SetPen(TPen(colour, 1, wxPENSTYLE_SOLID));
        r->SetBrush(TBrush(colour, wxBRUSHSTYLE_SOLID));
        r->SetLayer(LAYER_1);
        document->AddObject(r, NOTIFY_ADDED, true, false);
    }
    TempFile file("page.gif");
    ASSERT_TRUE(client->ExportRaster(file.Path(), wxBITMAP_TYPE_GIF));
    wxImage image(file.Path(), wxBITMAP_TYPE_GIF);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(wxSize(600, 400), image.GetSize());
    std::set<uint32_t> colours;
    const unsigned char* rgb = image.GetData();
    for (int i = 0; i < 600 * 400; ++i)
        colours.insert(rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2]);
    EXPECT_LE(colours.size(), 236u);
    EXPECT_GT(colours.size(), 100u);
}

// A page of thin black lines on white paper: lying across rows and columns, slanted and round.
void AddThinLines(TDataManager& document)
{
    const auto add = [&document](TData* object) {
        object->SetPen(TPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
        object->SetLayer(LAYER_1);
        document.AddObject(object, NOTIFY_ADDED, true, false);
    };
    add(new TDataLine(20, 30, 180, 30));
    add(new TDataLine(40, 40, 40, 130));
    add(new TDataLine(60, 140, 170, 100));
    add(new TDataRectangle(60, 50, 50, 35));
    add(new TDataCercle(wxPoint(145, 70), 25));
}

// Each pixel of a bitmap export against the window's paint of the same page at the same scale, the
// page's border left out. A transparent picture is laid on the paper first.
struct TRasterCase
{
    wxBitmapType type;
    const char* name;
    int tolerance;         // in every channel; the lossless formats 0
    bool paperAndInkExact; // the quantized formats: white and black stay exact, the rest comes near
};

TEST_F(ExportTest, BitmapExportsHoldThePixelsThatTheWindowShows)
{
    MakePage(200, 150, false);
    client->GetPage()->SetBackgroundColour(*wxWHITE);
    AddThinLines(*document);
    frame->Show();
    ASSERT_TRUE(WaitUntilShown(frame));
    ASSERT_TRUE(WaitUntilPainted(client));
    const wxImage screen = ShownPictureOf(client);
    ASSERT_TRUE(screen.IsOk()) << "the X server gave no picture of the window";
    ASSERT_GE(screen.GetWidth(), 200);
    ASSERT_GE(screen.GetHeight(), 150);
    // What the window shows: one black row and one black column for the straight lines.
    for (int x = 22; x < 178; ++x) {
        ASSERT_EQ(*wxBLACK, PixelAt(screen, x, 30)) << x;
        ASSERT_EQ(*wxWHITE, PixelAt(screen, x, 29)) << x;
        ASSERT_EQ(*wxWHITE, PixelAt(screen, x, 31)) << x;
    }

    const TRasterCase cases[] = {
        {wxBITMAP_TYPE_PNG, "page.png", 0, false},   {wxBITMAP_TYPE_BMP, "page.bmp", 0, false},
        {wxBITMAP_TYPE_ICO, "page.ico", 0, false},   {wxBITMAP_TYPE_GIF, "page.gif", 24, true},
        {wxBITMAP_TYPE_JPEG, "page.jpg", 96, false},
    };
    for (const bool inTiles : {true, false}) {
        client->SetPaintInTiles(inTiles);
        for (const TRasterCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (inTiles ? " in tiles" : ""));
            TempFile file(c.name);
            ASSERT_TRUE(client->ExportRaster(file.Path(), c.type));
            const wxImage image(file.Path(), c.type);
            ASSERT_TRUE(image.IsOk());
            ASSERT_EQ(wxSize(200, 150), image.GetSize());
            // The colour on the paper, with the rounding of a straight colour where it is half clear.
            const auto onPaper = [&image](int x, int y, int channel, int* slack) {
                const int value = image.GetData()[(y * image.GetWidth() + x) * 3 + channel];
                const int alpha = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
                *slack = alpha == 0 || alpha == 255 ? 0 : 2;
                return (value * alpha + 255 * (255 - alpha) + 127) / 255;
            };
            int worst = 0, unlike = 0;
            long long sum = 0;
            for (int y = 2; y < 148; ++y)
                for (int x = 2; x < 198; ++x) {
                    const wxColour shown = PixelAt(screen, x, y);
                    const bool paperOrInk = shown == *wxWHITE || shown == *wxBLACK;
                    const int allowed = c.paperAndInkExact && paperOrInk ? 0 : c.tolerance;
                    const int channels[3] = {shown.Red(), shown.Green(), shown.Blue()};
                    for (int k = 0; k < 3; ++k) {
                        int slack = 0;
                        const int difference = std::abs(onPaper(x, y, k, &slack) - channels[k]);
                        worst = std::max(worst, difference);
                        sum += difference;
                        if (difference > allowed + slack && unlike++ < 5)
                            ADD_FAILURE()
                                << "at " << x << ", " << y << " the file holds " << onPaper(x, y, 0, &slack)
                                << " " << onPaper(x, y, 1, &slack) << " " << onPaper(x, y, 2, &slack)
                                << ", the window shows " << shown.GetAsString(wxC2S_HTML_SYNTAX);
                    }
                }
            EXPECT_EQ(0, unlike) << "pixels unlike the window's; the largest difference " << worst;
            // A picture that keeps its lines sharp differs on average by little, whatever its loss.
            EXPECT_LT(static_cast<double>(sum) / (196 * 146 * 3), 2.0);
            // A line of one pixel is one row and one column of black on white: each pixel along them
            // checked, and the first that is not named.
            const int ink = c.type == wxBITMAP_TYPE_JPEG ? 60 : 0;
            const auto green = [&](int x, int y) {
                int slack = 0;
                return onPaper(x, y, 1, &slack);
            };
            std::string line;
            for (int i = 50; i < 120 && line.empty(); ++i) {
                if (green(i, 30) > ink || green(40, i) > ink)
                    line = "the line is not black at " + std::to_string(i);
                else if (green(i, 29) < 255 - ink || green(i, 31) < 255 - ink || green(39, i) < 255 - ink ||
                         green(41, i) < 255 - ink)
                    line = "the line spreads beside itself at " + std::to_string(i);
            }
            EXPECT_EQ("", line);
        }
    }
}

TEST_F(ExportTest, IconOfTheDefaultPageIsRefusedAndASmallPageExports)
{
    MakePage();
    TempFile big("page.ico");
    {
        LogCapture log;
        EXPECT_FALSE(client->ExportRaster(big.Path(), wxBITMAP_TYPE_ICO));
        EXPECT_NE(std::string::npos, log.All().find("ICO: Image too tall for an icon.")) << log.All();
    }
    EXPECT_FALSE(wxFileExists(big.Path()));

    client->SetManager(nullptr);
    document.reset();
    MakePage(64, 64, false);
    auto* line = new TDataLine(0, 0, 63, 63);
    line->SetLayer(LAYER_1);
    document->AddObject(line, NOTIFY_ADDED, true, false);
    TempFile small("small.ico");
    ASSERT_TRUE(client->ExportRaster(small.Path(), wxBITMAP_TYPE_ICO));
    wxImage icon(small.Path(), wxBITMAP_TYPE_ICO);
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(wxSize(64, 64), icon.GetSize());
    ASSERT_TRUE(icon.HasAlpha());
    EXPECT_EQ(0, icon.GetAlpha(60, 5));
    EXPECT_GT(icon.GetAlpha(32, 32), 200);
}

TEST_F(ExportTest, PdfAndSvgArePagesOfPointsWithTheirTexts)
{
    MakePage();
    TempFile pdf("page.pdf");
    ASSERT_TRUE(client->ExportVector(pdf.Path(), ID_EXPORT_PDF));
    const std::string quoted = "'" + pdf.Path().utf8_string() + "'";
    EXPECT_NE(std::string::npos, CommandOutput("pdftotext " + quoted + " -").find("Hello export"));
    const std::string info = CommandOutput("pdfinfo -box " + quoted);
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+1\\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("MediaBox:\\s+0\\.00\\s+0\\.00\\s+800\\.00\\s+1000\\.00")))
        << info;

    TempFile svg("page.svg");
    ASSERT_TRUE(client->ExportVector(svg.Path(), ID_EXPORT_SVG));
    const std::string text = svg.Read();
    EXPECT_TRUE(std::regex_search(text, std::regex("<svg[^>]*width=\"800(pt)?\"[^>]*height=\"1000(pt)?\"")))
        << text.substr(0, 400);
    // The text is there as glyphs (cairo draws texts as outlines in SVG).
    EXPECT_NE(std::string::npos, text.find("glyph"));
}

TEST_F(ExportTest, EpsHasABoundingBoxAroundTheDrawing)
{
    MakePage();
    TempFile eps("page.eps");
    ASSERT_TRUE(client->ExportVector(eps.Path(), ID_EXPORT_EPS));
    const std::string text = eps.Read();
    EXPECT_EQ(0u, text.find("%!PS-Adobe-3.0 EPSF-3.0"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)")));
    // PostScript counts from the bottom: the line spans 100..700 across and 100..900 up.
    EXPECT_LE(std::stoi(m[1]), 100);
    EXPECT_LE(std::stoi(m[2]), 100);
    EXPECT_GE(std::stoi(m[3]), 700);
    EXPECT_GE(std::stoi(m[4]), 900);
    EXPECT_GE(std::stoi(m[1]), 0);
    EXPECT_LE(std::stoi(m[4]), 1000);
}

TEST_F(ExportTest, EmfReadsBackWithHeaderRecordsAndTheLine)
{
    MakePage();
    TempFile emf("page.emf");
    ASSERT_TRUE(client->ExportEmf(emf.Path()));
    const std::string bytes = emf.Read();
    const std::vector<EmfRecord> records = WalkEmf(bytes);
    ASSERT_GE(records.size(), 3u);

    // Header: signature, size, count, frame of the page, bounds around what was drawn.
    ASSERT_EQ(EMR_HEADER, records[0].type);
    EXPECT_EQ(EMF_SIGNATURE, U32(bytes, 40));
    EXPECT_EQ(bytes.size(), U32(bytes, 48));
    EXPECT_EQ(records.size(), U32(bytes, 52));
    EXPECT_EQ(0, I32(bytes, 24));
    EXPECT_NEAR(800 * 2540 / 96, I32(bytes, 32), 2);
    EXPECT_NEAR(1000 * 2540 / 96, I32(bytes, 36), 2);
    const int left = I32(bytes, 8), top = I32(bytes, 12), right = I32(bytes, 16), bottom = I32(bytes, 20);
    EXPECT_LE(left, 100);
    EXPECT_LE(top, 100);
    EXPECT_GE(right, 700);
    EXPECT_GE(bottom, 900);
    EXPECT_LT(right, 800);
    EXPECT_EQ(EMR_EOF, records.back().type);

    // The line: a geometric pen of width 3, then a path from (100, 100) to (700, 900), stroked.
    std::vector<uint32_t> types;
    for (const EmfRecord& r : records)
        types.push_back(r.type);
    bool lineFound = false;
    for (size_t i = 0; i + 4 < records.size(); ++i) {
        if (types[i] != EMR_BEGINPATH || types[i + 1] != EMR_MOVETOEX || types[i + 2] != EMR_LINETO ||
            types[i + 3] != EMR_ENDPATH)
            continue;
        EXPECT_EQ(100, I32(bytes, records[i + 1].offset + 8));
        EXPECT_EQ(100, I32(bytes, records[i + 1].offset + 12));
        EXPECT_EQ(700, I32(bytes, records[i + 2].offset + 8));
        EXPECT_EQ(900, I32(bytes, records[i + 2].offset + 12));
        size_t k = i + 4;
        while (k < records.size() &&
               (types[k] == EMR_EXTCREATEPEN || types[k] == EMR_SELECTOBJECT || types[k] == EMR_DELETEOBJECT))
            ++k;
        ASSERT_LT(k, records.size());
        EXPECT_EQ(EMR_STROKEPATH, types[k]);
        lineFound = true;
        break;
    }
    EXPECT_TRUE(lineFound);
    bool penFound = false, redFound = false;
    std::u16string texts;
    for (const EmfRecord& r : records) {
        if (r.type == EMR_EXTCREATEPEN && I32(bytes, r.offset + 32) == 3 && U32(bytes, r.offset + 40) == 0)
            penFound = true;
        if (r.type == EMR_CREATEBRUSHINDIRECT && U32(bytes, r.offset + 16) == 0x0A0AFA) redFound = true;
        if (r.type == EMR_EXTTEXTOUTW) {
            const uint32_t count = U32(bytes, r.offset + 44), at = U32(bytes, r.offset + 48);
            for (uint32_t c = 0; c < count; ++c)
                texts +=
                    static_cast<char16_t>(static_cast<unsigned char>(bytes[r.offset + at + 2 * c]) |
                                          static_cast<unsigned char>(bytes[r.offset + at + 2 * c + 1]) << 8);
        }
    }
    EXPECT_TRUE(penFound) << "no black pen of width 3";
    EXPECT_FALSE(redFound) << "the hidden layer was exported";
    EXPECT_NE(std::u16string::npos, texts.find(u"Hello export"));
}

TEST_F(ExportTest, EmptyDocumentShowsTheMessageAndNeverAsksForAFile)
{
    MakePage(800, 1000, false);
    int asked = 0;
    SetFileChooser([&asked](const TFileChooserRequest&, wxString&) {
        ++asked;
        return false;
    });
    for (int id = ID_EXPORT_EMF; id <= ID_EXPORT_ICO; ++id) {
        ModalScript modal;
        modal.Answer(wxID_OK, ModalScript::TitleIs("Error"), 1);
        EXPECT_FALSE(client->Export(id));
        ASSERT_EQ(2, modal.Count()) << "format " << id;
        EXPECT_EQ("The page contains no object to export!\nAdd objects to the page first.", modal.seen[1]);
    }
    EXPECT_EQ(0, asked);
}

TEST_F(ExportTest, ExportCommandAsksForTheFileAndAddsTheExtension)
{
    MakePage();
    TempFile file("chosen");
    TFileChooserRequest asked;
    SetFileChooser([&](const TFileChooserRequest& request, wxString& path) {
        asked = request;
        path = file.Path();
        return true;
    });
    EXPECT_TRUE(client->Export(ID_EXPORT_PNG));
    EXPECT_EQ("New Image File", asked.message);
    EXPECT_EQ("PNG Files (*.png)|*.png", asked.wildcard);
    EXPECT_TRUE(asked.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_TRUE(wxFileExists(file.Path() + ".png"));
    wxRemoveFile(file.Path() + ".png");

    // Cancelled: no file, false.
    SetFileChooser([](const TFileChooserRequest&, wxString&) { return false; });
    EXPECT_FALSE(client->Export(ID_EXPORT_PDF));
    // Not an export format: false without asking.
    EXPECT_FALSE(client->Export(ID_EXPORT_LAST));
}

TEST_F(ExportTest, NameTypedWithoutExtensionAsksBeforeTheFileOfThatNameIsReplaced)
{
    MakePage();
    struct Case
    {
        int format;
        const char* extension;
        std::string signature;
    };
    const Case cases[] = {{ID_EXPORT_PNG, "png", "\x89PNG"},
                          {ID_EXPORT_PDF, "pdf", "%PDF-"},
                          {ID_EXPORT_BMP, "bmp", "BM"},
                          {ID_EXPORT_EMF, "emf", std::string("\x01\0\0\0", 4)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        TempFile existing(wxString("drawing.") + c.extension);
        existing.Write("the drawing of yesterday");
        const wxString typed = wxFileName(existing.Path()).GetPathWithSep() + "drawing";
        // The user types the name without extension; asked again, the user cancels.
        std::vector<TFileChooserRequest> asked;
        SetFileChooser([&](const TFileChooserRequest& request, wxString& path) {
            asked.push_back(request);
            if (asked.size() > 1) return false;
            path = typed;
            return true;
        });
        {
            // No: the file stays as it was and the dialog comes back on the completed name.
            ModalScript modal;
            modal.Press(wxID_NO, ModalScript::Is<wxMessageDialog>(), 1);
            EXPECT_FALSE(client->Export(c.format));
            ASSERT_EQ(2, modal.Count());
            EXPECT_EQ("New Image File", modal.seen[0]);
            EXPECT_EQ(existing.Path() + "\n\nThis file already exists\nreplace-it ?", modal.seen[1]);
            EXPECT_EQ("the drawing of yesterday", existing.Read());
            ASSERT_EQ(2u, asked.size());
            EXPECT_EQ(wxString("drawing.") + c.extension, asked[1].fileName);
        }
        asked.clear();
        {
            // Yes: the file of the completed name is replaced by the export.
            ModalScript modal;
            modal.Press(wxID_YES, ModalScript::Is<wxMessageDialog>(), 1);
            EXPECT_TRUE(client->Export(c.format));
            EXPECT_EQ(2, modal.Count());
            EXPECT_EQ(0u, existing.Read().find(c.signature));
            EXPECT_FALSE(wxFileExists(typed));
        }
    }
}

TEST_F(ExportTest, FileThatCannotBeCreatedIsReportedAndAnswersFalse)
{
    MakePage();
    TempFile file("x");
    const wxString missing = wxFileName(file.Path()).GetPath() + "/no such folder/page.";
    LogCapture log;
    EXPECT_FALSE(client->ExportRaster(missing + "png", wxBITMAP_TYPE_PNG));
    EXPECT_FALSE(client->ExportVector(missing + "pdf", ID_EXPORT_PDF));
    EXPECT_FALSE(client->ExportVector(missing + "svg", ID_EXPORT_SVG));
    EXPECT_FALSE(client->ExportEmf(missing + "emf"));
    ASSERT_EQ(4u, log.messages.size()) << log.All();
    for (const wxString& m : log.messages)
        EXPECT_NE(wxNOT_FOUND, m.Find("could not be written")) << m;
}

TEST_F(ExportTest, PathWithNonAsciiNameIsWrittenUnderThatName)
{
    MakePage();
    TempFile file(wxString::FromUTF8("plan é ü.pdf"));
    ASSERT_TRUE(client->ExportVector(file.Path(), ID_EXPORT_PDF));
    EXPECT_TRUE(wxFileName::FileExists(file.Path()));
    EXPECT_EQ(0u, file.Read().find("%PDF-"));
}

TEST_F(ExportTest, PicturesTooLargeAreRefusedAndNothingIsWritten)
{
    struct TooLarge
    {
        int width, height;
        const char* told;
    };
    const TooLarge cases[] = {
        {30000, 20000, "too large"}, // over the memory limit
        // Few pixels in all, but wider than cairo draws.
        {40000, 10, "is too large to be exported"},
    };
    for (const TooLarge& page : cases) {
        SCOPED_TRACE(testing::Message() << page.width << " x " << page.height);
        MakePage(page.width, page.height);
        TempFile file("huge.png");
        LogCapture log;
        EXPECT_FALSE(client->ExportRaster(file.Path(), wxBITMAP_TYPE_PNG));
        EXPECT_NE(std::string::npos, log.All().find(page.told)) << log.All();
        EXPECT_FALSE(wxFileExists(file.Path()));
        client->SetManager(nullptr);
        document.reset();
    }
}

// A picture the machine has not the memory for is refused before anything is drawn, whatever the
// bitmap format, with a box that says so and no file; the figure the machine gives is what counts,
// and with enough memory the same page exports.
TEST_F(ExportTest, PicturesTheMemoryCannotHoldAreRefusedWithAMessageAndNoFile)
{
    MakePage(64, 64);
    // What a 64 x 64 picture takes at its peak: the image, cairo's surface and the encoded file twice.
    constexpr uint64_t kNeeded = 64 * 64 * 11;
    const std::pair<int, const char*> formats[] = {{ID_EXPORT_BMP, "bmp"},
                                                   {ID_EXPORT_JPEG, "jpg"},
                                                   {ID_EXPORT_GIF, "gif"},
                                                   {ID_EXPORT_PNG, "png"},
                                                   {ID_EXPORT_ICO, "ico"}};
    for (const auto& [id, extension] : formats) {
        SCOPED_TRACE(extension);
        TempFile file(wxString("page.") + extension);
        SetFileChooser([&](const TFileChooserRequest&, wxString& path) {
            path = file.Path();
            return true;
        });
        uint64_t available = kNeeded - 1;
        SetAvailableMemorySource([&] { return available; });
        {
            ModalScript modal;
            modal.Press(wxID_OK, ModalScript::TitleIs("Error"), 1);
            EXPECT_FALSE(client->Export(id));
            EXPECT_EQ(modal.seen,
                      (std::vector<wxString>{"Error",
                                             "There is not enough memory for a picture of 64 x 64 pixels."}));
        }
        EXPECT_FALSE(wxFileExists(file.Path()));
        available = kNeeded;
        {
            ModalScript none;
            EXPECT_TRUE(client->Export(id));
            EXPECT_EQ(none.Count(), 0);
        }
        EXPECT_TRUE(wxFileExists(file.Path()));
        wxImage back(file.Path());
        EXPECT_EQ(back.GetSize(), wxSize(64, 64));
    }
}

TEST_F(ExportTest, EmfIsReadByAnIndependentReader)
{
    MakePage();
    TempFile emf("page.emf");
    ASSERT_TRUE(client->ExportEmf(emf.Path()));
    std::string bytes = emf.Read();
    generatorOptions options{};
    options.svgDelimiter = true;
    options.imgWidth = 800;
    options.imgHeight = 1000;
    char* out = nullptr;
    size_t length = 0;
    ASSERT_NE(0, emf2svg(bytes.data(), bytes.size(), &out, &length, &options));
    ASSERT_NE(nullptr, out);
    const std::string svg(out, length);
    free(out);
    // The reader scales the drawing to the picture size it is given: the points keep their ratios.
    std::smatch line;
    ASSERT_TRUE(std::regex_search(svg, line, std::regex("d=\"M ([0-9.]+),([0-9.]+) L ([0-9.]+),([0-9.]+)")))
        << svg;
    const double scale = std::stod(line[1]) / 100;
    EXPECT_NEAR(100, std::stod(line[2]) / scale, 0.5);
    EXPECT_NEAR(700, std::stod(line[3]) / scale, 0.5);
    EXPECT_NEAR(900, std::stod(line[4]) / scale, 0.5);
    EXPECT_NE(std::string::npos, svg.find("stroke=\"#000000\""));
    std::smatch text;
    ASSERT_TRUE(std::regex_search(
        svg, text, std::regex("<text[^>]* x=\"([0-9.]+)\"[^>]*><!\\[CDATA\\[Hello export\\]\\]>")))
        << svg;
    EXPECT_NEAR(200, std::stod(text[1]) / scale, 0.5);
    EXPECT_EQ(std::string::npos, svg.find("#FA0A0A")) << "the hidden layer was exported";
}

// What an independent reader makes of the EMF file: the SVG picture of a page of that size.
std::string EmfAsSvg(const std::string& emf, int width, int height)
{
    std::string bytes = emf;
    generatorOptions options{};
    options.svgDelimiter = true;
    options.imgWidth = width;
    options.imgHeight = height;
    char* out = nullptr;
    size_t length = 0;
    if (emf2svg(&bytes[0], bytes.size(), &out, &length, &options) == 0 || !out) return std::string();
    const std::string svg(out, length);
    free(out);
    return svg;
}

// A drawn path of the SVG picture: the box around its points and the colours it is stroked and filled with
// ("none" for none).
struct TSvgPath
{
    double left, top, right, bottom;
    std::string stroke, fill;
};

std::vector<TSvgPath> SvgPaths(const std::string& svg)
{
    std::vector<TSvgPath> paths;
    const std::regex element("<path\\b[^>]*>");
    const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    const auto attribute = [](const std::string& text, const std::string& name) {
        std::smatch found;
        if (std::regex_search(text, found, std::regex("\\b" + name + "=\"([^\"]*)\""))) return found[1].str();
        return std::string();
    };
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator();
         ++it) {
        const std::string text = it->str();
        const std::string d = attribute(text, "d");
        std::vector<double> values;
        for (auto n = std::sregex_iterator(d.begin(), d.end(), number); n != std::sregex_iterator(); ++n)
            values.push_back(std::stod(n->str()));
        if (values.size() < 4) continue;
        TSvgPath path{1e300, 1e300, -1e300, -1e300, attribute(text, "stroke"), attribute(text, "fill")};
        for (size_t i = 0; i + 1 < values.size(); i += 2) {
            path.left = std::min(path.left, values[i]);
            path.right = std::max(path.right, values[i]);
            path.top = std::min(path.top, values[i + 1]);
            path.bottom = std::max(path.bottom, values[i + 1]);
        }
        paths.push_back(path);
    }
    return paths;
}

TEST_F(ExportTest, EmfObjectsAreStrokedAndFilledWithTheirOwnColoursByAnIndependentReader)
{
    MakePage(400, 300, false);
    struct TObject
    {
        wxRect box;
        wxColour pen, brush; // brush not OK: no fill
        bool round;
    };
    const TObject objects[] = {
        {{20, 20, 80, 60}, wxColour(200, 0, 0), wxColour(0, 160, 0), false},
        {{150, 30, 100, 50}, wxColour(0, 0, 220), wxColour(250, 200, 0), false},
        {{280, 40, 90, 90}, wxColour(120, 0, 160), wxColour(0, 200, 200), true},
        {{40, 180, 300, 80}, wxColour(255, 128, 0), wxColour(), false},
        {{60, 150, 120, 100}, wxColour(0, 90, 40), wxColour(230, 30, 150), false},
    };
    for (const TObject& o : objects) {
        TData* object = nullptr;
        if (o.round)
            object = new TDataCercle(wxPoint(o.box.x + o.box.width / 2, o.box.y + o.box.height / 2),
                                     o.box.width / 2);
        else if (!o.brush.IsOk())
            object = new TDataLine(o.box.x, o.box.y, o.box.GetRight() + 1, o.box.GetBottom() + 1);
        else
            object = new TDataRectangle(o.box.x, o.box.y, o.box.width, o.box.height);
        object->SetPen(TPen(o.pen, 2, wxPENSTYLE_SOLID));
        if (o.brush.IsOk()) object->SetBrush(TBrush(o.brush, wxBRUSHSTYLE_SOLID));
        object->SetLayer(LAYER_1);
        document->AddObject(object, NOTIFY_ADDED, true, false);
    }
    TempFile emf("colours.emf");
    ASSERT_TRUE(client->ExportEmf(emf.Path()));
    const std::string svg = EmfAsSvg(emf.Read(), 400, 300);
    ASSERT_FALSE(svg.empty()) << "the reader refused the file";
    const std::vector<TSvgPath> paths = SvgPaths(svg);
    const auto colour = [](const wxColour& c) {
        return c.IsOk() ? c.GetAsString(wxC2S_HTML_SYNTAX).ToStdString() : std::string("none");
    };
    // The reader scales the drawing to a picture of its own: each object's path is the one around its box
    // at that scale, which the first object tells.
    const auto around = [](const TSvgPath& path, const wxRect& box, double scale) {
        const double at = 2 * scale;
        return std::fabs(path.left - scale * box.x) < at && std::fabs(path.top - scale * box.y) < at &&
               std::fabs(path.right - scale * (box.GetRight() + 1)) < at &&
               std::fabs(path.bottom - scale * (box.GetBottom() + 1)) < at;
    };
    double scale = 0;
    for (const TSvgPath& path : paths)
        if (scale == 0 && around(path, objects[0].box, path.left / objects[0].box.x))
            scale = path.left / objects[0].box.x;
    ASSERT_GT(scale, 0) << svg;
    for (const TObject& o : objects) {
        SCOPED_TRACE(colour(o.pen));
        // A filled outline may come as a fill and a stroke of the same path.
        std::string stroke = "none", fill = "none";
        for (const TSvgPath& path : paths) {
            if (!around(path, o.box, scale)) continue;
            if (path.stroke != "none" && !path.stroke.empty()) stroke = path.stroke;
            if (path.fill != "none" && !path.fill.empty()) fill = path.fill;
        }
        EXPECT_EQ(colour(o.pen), stroke) << svg;
        EXPECT_EQ(colour(o.brush), fill) << svg;
    }
}

} // namespace

namespace {

TEST_F(ExportTest, EmfOutlinesAndTurnedTextsKeepTheirPlace)
{
    MakePage(800, 1000, false);
    auto* circle = new TDataCercle(wxPoint(400, 400), 100);
    circle->SetLayer(LAYER_1);
    document->AddObject(circle, NOTIFY_ADDED, true, false);
    auto* text = new TDataTexte(200, 700);
    text->SetText("Turned");
    text->angle = 90;
    text->SetLayer(LAYER_1);
    document->AddObject(text, NOTIFY_ADDED, true, false);
    TempFile emf("curves.emf");
    ASSERT_TRUE(client->ExportEmf(emf.Path()));
    const std::string bytes = emf.Read();
    const std::vector<EmfRecord> records = WalkEmf(bytes);
    ASSERT_FALSE(records.empty());
    int curvePoints = 0;
    bool turnedFont = false;
    for (const EmfRecord& r : records) {
        // The circle's outline, as line or curve segments, stays on its circle.
        if (r.type == EMR_LINETO || r.type == EMR_MOVETOEX) {
            const int x = I32(bytes, r.offset + 8), y = I32(bytes, r.offset + 12);
            EXPECT_NEAR(100.0, std::hypot(x - 400, y - 400), 2.0) << x << ", " << y;
            ++curvePoints;
        }
        if (r.type == EMR_POLYBEZIERTO) {
            const uint32_t count = U32(bytes, r.offset + 24);
            EXPECT_EQ(0u, count % 3);
            for (uint32_t i = 0; i < count; ++i) {
                const int x = I32(bytes, r.offset + 28 + 8 * i), y = I32(bytes, r.offset + 32 + 8 * i);
                EXPECT_TRUE(x >= 290 && x <= 510 && y >= 290 && y <= 510) << x << ", " << y;
            }
            curvePoints += static_cast<int>(count);
        }
        // A font turned a quarter turn counter-clockwise: escapement 900 tenths of a degree.
        if (r.type == EMR_EXTCREATEFONTINDIRECTW && I32(bytes, r.offset + 20) == 900) turnedFont = true;
    }
    EXPECT_GE(curvePoints, 12) << "the circle's outline is missing";
    EXPECT_TRUE(turnedFont);
}

} // namespace

namespace {

// The rows and columns that hold ink, and the bands of rows with ink (one per text line).
struct InkExtent
{
    wxRect box;
    std::vector<std::pair<int, int>> bands;
};

InkExtent InkOf(const wxImage& image, const std::function<bool(int x, int y)>& inked)
{
    InkExtent ink;
    int top = -1;
    for (int y = 0; y < image.GetHeight(); ++y) {
        bool row = false;
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (!inked(x, y)) continue;
            row = true;
            ink.box = ink.box.IsEmpty() ? wxRect(x, y, 1, 1) : ink.box.Union(wxRect(x, y, 1, 1));
        }
        if (row && top < 0) top = y;
        if (!row && top >= 0) {
            ink.bands.emplace_back(top, y - 1);
            top = -1;
        }
    }
    if (top >= 0) ink.bands.emplace_back(top, image.GetHeight() - 1);
    return ink;
}

InkExtent DarkInk(const wxImage& image)
{
    return InkOf(image, [&image](int x, int y) {
        const bool opaque = !image.HasAlpha() || image.GetAlpha(x, y) > 128;
        return opaque && image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
    });
}

// The sizes ghostscript's text extraction reads from a PDF or EPS file, one per span of text.
std::vector<double> GlyphSizes(const wxString& path)
{
    const std::string out = CommandOutput("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -dTextFormat=0 "
                                          "-sOutputFile=- '" +
                                          path.utf8_string() + "' 2>&1");
    std::vector<double> sizes;
    const std::regex size("size=\"([0-9.]+)\"");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), size); it != std::sregex_iterator(); ++it)
        sizes.push_back(std::stod((*it)[1]));
    return sizes;
}

TEST_F(ExportTest, VectorTextsHaveTheSizeOfTheScreenAndStayInsideTheirFrame)
{
    MakePage(400, 300, false);
    auto* text = new TDataTexte(40, 50);
    text->SetText("HHHH HHHH HHHH\nHH HHHHHH HH");
    text->SetLayer(LAYER_1);
    document->AddObject(text, NOTIFY_ADDED, true, false);
    const wxRect frame(text->x1, text->y1, text->GetWidth(), text->GetHeight());

    // The picture formats draw as the screen does: the reference.
    TempFile png("text.png");
    ASSERT_TRUE(client->ExportRaster(png.Path(), wxBITMAP_TYPE_PNG));
    const InkExtent screen = DarkInk(wxImage(png.Path(), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(2u, screen.bands.size());

    // The vector pages are of one point per pixel: read at 72 dots per inch, they are pictures of the page's
    // size.
    struct Case
    {
        int format;
        const char* name;
        std::string rasterise; // a command that turns "%in" into the PNG picture "%out"
    };
    const Case cases[] = {
        {ID_EXPORT_PDF, "text.pdf", "pdftoppm -r 72 -png -singlefile '%in' '%out_base'"},
        {ID_EXPORT_SVG, "text.svg", "rsvg-convert -d 72 -p 72 -b white -o '%out' '%in'"},
        {ID_EXPORT_EPS, "text.eps",
         "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r72 -g400x300 "
         "-sOutputFile='%out' '%in'"},
    };
    const double screenPixelsPerPoint = 96.0 / 72.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.name);
        ASSERT_TRUE(client->ExportVector(file.Path(), c.format));
        const std::string in = file.Path().utf8_string();
        const std::string outBase = in + "-raster";
        std::string command = c.rasterise;
        command = std::regex_replace(command, std::regex("%in"), in);
        command = std::regex_replace(command, std::regex("%out_base"), outBase);
        command = std::regex_replace(command, std::regex("%out"), outBase + ".png");
        ASSERT_EQ(0, std::system(command.c_str())) << command;
        wxImage page(wxString::FromUTF8(outBase + ".png"), wxBITMAP_TYPE_PNG);
        wxRemoveFile(wxString::FromUTF8(outBase + ".png"));
        ASSERT_TRUE(page.IsOk());
        EXPECT_EQ(wxSize(400, 300), page.GetSize());
        const InkExtent ink = DarkInk(page);

        // The ink lies inside the frame (give or take the pixel a smoothed edge reaches into), has the
        // screen's extent and its two lines stay apart.
        EXPECT_TRUE(wxRect(frame).Inflate(1).Contains(ink.box))
            << "ink " << ink.box.x << "," << ink.box.y << " " << ink.box.width << "x" << ink.box.height
            << " frame " << frame.width << "x" << frame.height;
        EXPECT_NEAR(screen.box.width, ink.box.width, 3);
        EXPECT_NEAR(screen.box.height, ink.box.height, 2);
        ASSERT_EQ(2u, ink.bands.size());
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(screen.bands[i].first, ink.bands[i].first, 1.5);
            EXPECT_NEAR(screen.bands[i].second, ink.bands[i].second, 1.5);
        }
        // PDF and EPS name the size of their glyphs: the screen's size in points of the page.
        if (c.format != ID_EXPORT_SVG) {
            const std::vector<double> sizes = GlyphSizes(file.Path());
            ASSERT_FALSE(sizes.empty());
            for (double size : sizes)
                EXPECT_NEAR(text->GetFont().GetFractionalPointSize() * screenPixelsPerPoint, size, 0.1);
        }
    }
}

// Lines from inside the page to x = 10^7, 10^8 and 2,147,483,000 come out in every format as the part
// of them on the page, from their start to the page's edge: cairo's numbers, and the metafile's, would
// have wrapped them into a stub pointing the other way. Each file is read back by a reader of its own.
TEST_F(ExportTest, LinesRunningFarOffThePageAreExportedFromTheirStartToThePagesEdge)
{
    MakePage(400, 300, false);
    const int far[] = {10000000, 100000000, 2147483000};
    const int rows[] = {60, 150, 240};
    const wxColour blue(0, 0, 220);
    for (size_t i = 0; i < std::size(far); ++i) {
        auto* line = new TDataLine(100, rows[i], far[i], rows[i]);
        line->SetPen(TPen(blue, 3, wxPENSTYLE_SOLID));
        line->SetLayer(LAYER_1);
        document->AddObject(line, NOTIFY_ADDED, true, false);
    }
    // Every row of a line is blue from its start to the page's edge, and nothing is left of it.
    const auto checkPicture = [&](const wxImage& page) {
        ASSERT_TRUE(page.IsOk());
        ASSERT_EQ(wxSize(400, 300), page.GetSize());
        const auto isBlue = [&](int x, int y) {
            return page.GetBlue(x, y) > 150 && page.GetRed(x, y) < 90 && page.GetGreen(x, y) < 90 &&
                   (!page.HasAlpha() || page.GetAlpha(x, y) > 200);
        };
        for (size_t i = 0; i < std::size(far); ++i) {
            SCOPED_TRACE(far[i]);
            int drawn = 0, before = 0;
            for (int x = 103; x < 400; ++x)
                drawn += isBlue(x, rows[i]);
            for (int x = 0; x < 97; ++x)
                before += isBlue(x, rows[i]);
            EXPECT_EQ(400 - 103, drawn) << "the line from its start to the page's edge";
            EXPECT_EQ(0, before) << "nothing left of its start";
        }
    };
    {
        SCOPED_TRACE("PNG");
        TempFile png("far.png");
        ASSERT_TRUE(client->ExportRaster(png.Path(), wxBITMAP_TYPE_PNG));
        checkPicture(wxImage(png.Path(), wxBITMAP_TYPE_PNG));
    }
    struct Case
    {
        int format;
        const char* name;
        std::string rasterise; // a command that turns "%in" into the PNG picture "%out"
    };
    const Case cases[] = {
        {ID_EXPORT_PDF, "far.pdf", "pdftoppm -r 72 -png -singlefile '%in' '%out_base'"},
        {ID_EXPORT_SVG, "far.svg", "rsvg-convert -d 72 -p 72 -b white -o '%out' '%in'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.name);
        ASSERT_TRUE(client->ExportVector(file.Path(), c.format));
        const std::string in = file.Path().utf8_string();
        const std::string outBase = in + "-raster";
        std::string command = c.rasterise;
        command = std::regex_replace(command, std::regex("%in"), in);
        command = std::regex_replace(command, std::regex("%out_base"), outBase);
        command = std::regex_replace(command, std::regex("%out"), outBase + ".png");
        ASSERT_EQ(0, std::system(command.c_str())) << command;
        const wxImage page(wxString::FromUTF8(outBase + ".png"), wxBITMAP_TYPE_PNG);
        wxRemoveFile(wxString::FromUTF8(outBase + ".png"));
        checkPicture(page);
    }
    {
        // The reader scales the drawing to a picture of its own: each line's path runs from its start
        // to the page's edge (and a little past it, where nothing shows), in that picture's units.
        SCOPED_TRACE("EMF");
        TempFile emf("far.emf");
        ASSERT_TRUE(client->ExportEmf(emf.Path()));
        const std::string svg = EmfAsSvg(emf.Read(), 400, 300);
        ASSERT_FALSE(svg.empty()) << "the reader refused the file";
        const std::vector<TSvgPath> paths = SvgPaths(svg);
        const std::string stroke = blue.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
        std::vector<TSvgPath> lines;
        for (const TSvgPath& path : paths)
            if (path.stroke == stroke) lines.push_back(path);
        ASSERT_EQ(std::size(far), lines.size()) << svg;
        const double scale = lines[0].top / rows[0];
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(far[i]);
            EXPECT_NEAR(100, lines[i].left / scale, 0.5) << "from its start";
            EXPECT_GE(lines[i].right / scale, 400) << "to the page's edge";
            EXPECT_LT(lines[i].right / scale, 100000) << "cut near the page";
            EXPECT_NEAR(rows[i], lines[i].top / scale, 0.5);
            EXPECT_NEAR(rows[i], lines[i].bottom / scale, 0.5);
        }
    }
}

} // namespace

namespace {

// A picture of smooth colours with sharp blocks, of the kind a photograph or a drawing has; with
// alpha, its left part fades out and a hole shows the page through it.
wxImage TestPicture(int width, int height, int seed, bool alpha)
{
    wxImage picture(width, height);
    if (alpha) picture.SetAlpha();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool block = ((x / 20 + y / 20 + seed) % 5) == 0;
            picture.SetRGB(x, y, block ? 20 : (unsigned char)(x * 255 / width),
                           (unsigned char)(y * 255 / height), block ? 30 : (unsigned char)(80 + seed * 40));
            if (alpha) {
                const bool hole =
                    std::abs(x - width / 2) < width / 8 && std::abs(y - height / 2) < height / 8;
                picture.SetAlpha(x, y, hole ? 0 : (unsigned char)std::min(255, 60 + x * 400 / width));
            }
        }
    return picture;
}

// A photograph as a camera takes it: smooth light under the grain of its sensor, which no coding
// takes away: its JPEG file holds megabytes, as a camera's does.
wxImage CameraPicture(int width, int height, int seed)
{
    wxImage picture(width, height);
    unsigned char* pixel = picture.GetData();
    uint32_t noise = 2654435761u * uint32_t(seed + 1);
    const auto level = [](int v) { return (unsigned char)std::clamp(v, 0, 255); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, pixel += 3) {
            noise = noise * 1664525u + 1013904223u;
            const int grain[3] = {int(noise >> 26 & 63) - 32, int(noise >> 20 & 63) - 32,
                                  int(noise >> 14 & 63) - 32};
            pixel[0] = level(40 + x * 170 / width + grain[0]);
            pixel[1] = level(40 + y * 170 / height + grain[1]);
            pixel[2] = level(60 + seed * 40 % 120 + (x + y) * 60 / (width + height) + grain[2]);
        }
    return picture;
}

void SaveJpeg(const wxImage& picture, const wxString& path, int quality = 95)
{
    wxImage copy = picture.Copy();
    copy.SetOption(wxIMAGE_OPTION_QUALITY, quality);
    ASSERT_TRUE(copy.SaveFile(path, wxBITMAP_TYPE_JPEG));
}

std::string Base64Decode(const std::string& text)
{
    std::string out;
    // Unsigned, so that the bits shifted out of the top are simply dropped.
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = c ? std::strchr(digits, c) : nullptr;
        if (!at) continue;
        bits = bits << 6 | uint32_t(at - digits);
        if ((count += 6) >= 8) {
            count -= 8;
            out.push_back(char((bits >> count) & 0xFF));
        }
    }
    return out;
}

// The pictures an SVG file holds as data of that type ("image/jpeg"), decoded.
std::vector<std::string> SvgPictures(const std::string& svg, const std::string& type)
{
    std::vector<std::string> pictures;
    const std::string head = "data:" + type + ";base64,";
    for (size_t at = svg.find(head); at != std::string::npos; at = svg.find(head, at + 1)) {
        const size_t from = at + head.size();
        pictures.push_back(Base64Decode(svg.substr(from, svg.find('"', from) - from)));
    }
    return pictures;
}

// The pictures poppler finds drawn on a PDF page: the object that holds each and how it is coded
// ("jpeg" for a JPEG file's own bytes, "image" for pixels).
std::vector<std::pair<int, std::string>> PdfPictures(const wxString& path)
{
    std::vector<std::pair<int, std::string>> pictures;
    const std::string list = CommandOutput("pdfimages -list '" + path.utf8_string() + "' 2>&1");
    const std::regex row(
        "^ *1 +[0-9]+ +(image|smask|mask) +[0-9]+ +[0-9]+ +[a-z]+ +[0-9]+ +[0-9]+ +([a-z0-9]+) +"
        "[a-z]+ +([0-9]+) +0 ");
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row) && m[1] == "image") pictures.emplace_back(std::stoi(m[3]), m[2]);
    }
    return pictures;
}

// The page of a vector file as a picture of width x height on white, read by poppler, librsvg or
// ghostscript.
wxImage ReadBackPage(int format, const wxString& path, int width, int height)
{
    const std::string in = path.utf8_string(), out = in + "-page";
    std::string command;
    if (format == ID_EXPORT_PDF) command = "pdftoppm -r 72 -png -singlefile '" + in + "' '" + out + "'";
    if (format == ID_EXPORT_SVG)
        command = "rsvg-convert -d 72 -p 72 -b white -o '" + out + ".png' '" + in + "'";
    if (format == ID_EXPORT_EPS)
        command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r72 -dGraphicsAlphaBits=4 "
                  "-dTextAlphaBits=4 -g" +
                  std::to_string(width) + "x" + std::to_string(height) + " -sOutputFile='" + out + ".png' '" +
                  in + "'";
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage page(wxString::FromUTF8(out + ".png"), wxBITMAP_TYPE_PNG);
    wxRemoveFile(wxString::FromUTF8(out + ".png"));
    return page;
}

// A picture with alpha laid on white, as a reader shows a page.
wxImage OnWhite(const wxImage& picture)
{
    wxImage out(picture.GetWidth(), picture.GetHeight());
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const int a = picture.HasAlpha() ? picture.GetAlpha(x, y) : 255;
            const auto mix = [a](int c) { return (unsigned char)((c * a + 255 * (255 - a) + 127) / 255); };
            out.SetRGB(x, y, mix(picture.GetRed(x, y)), mix(picture.GetGreen(x, y)),
                       mix(picture.GetBlue(x, y)));
        }
    return out;
}

// How far two pictures of one size are apart: the mean difference of a colour, and the share of
// pixels where one differs by more than a smoothed edge or a JPEG decoder's rounding would.
struct Apart
{
    double mean = 1e9;
    double farShare = 1;
};

Apart Compare(const wxImage& a, const wxImage& b)
{
    Apart apart;
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return apart;
    double sum = 0;
    long far = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            const int d[3] = {std::abs(a.GetRed(x, y) - b.GetRed(x, y)),
                              std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)),
                              std::abs(a.GetBlue(x, y) - b.GetBlue(x, y))};
            sum += d[0] + d[1] + d[2];
            if (std::max({d[0], d[1], d[2]}) > 48) ++far;
        }
    const double pixels = double(a.GetWidth()) * a.GetHeight();
    apart.mean = sum / (3 * pixels);
    apart.farShare = far / pixels;
    return apart;
}

// An ellipse whose frame is wider than an int reaches, centred on the page: what the page shows of it
// is its band between its top and bottom, filled and outlined, in every format. Half a width of 10^9
// fits an int; 1.6 x 10^9 and the whole int range do not.
TEST_F(ExportTest, AnEllipseWiderThanAnIntIsDrawnInEveryFormat)
{
    const wxColour blue(0, 0, 220), yellow(250, 230, 40);
    const struct
    {
        const char* name;
        int32_t left, right;
    } widths[] = {{"2 x 10^9 wide", 200 - 1000000000, 200 + 1000000000},
                  {"3.2 x 10^9 wide", 200 - 1600000000, 200 + 1600000000},
                  {"the whole int range", INT32_MIN, INT32_MAX}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.name);
        MakePage(400, 300, false);
        auto* ellipse = new TDataCercle();
        ellipse->SetType(1);
        ellipse->x1 = w.left;
        ellipse->x2 = w.right;
        ellipse->y1 = 100;
        ellipse->y2 = 200;
        ellipse->SetPen(TPen(blue, 3, wxPENSTYLE_SOLID));
        ellipse->SetBrush(TBrush(yellow, wxBRUSHSTYLE_SOLID));
        ellipse->SetLayer(LAYER_1);
        document->AddObject(ellipse, NOTIFY_ADDED, true, false);
        EXPECT_EQ(int64_t(w.right) - w.left, ellipse->GetWidth());
        // The page, or the part of it from origin on that a reader shows: what lies outside is white.
        const auto check = [&](const wxImage& page, const wxPoint& origin = wxPoint()) {
            ASSERT_TRUE(page.IsOk());
            if (origin == wxPoint()) {
                ASSERT_EQ(wxSize(400, 300), page.GetSize());
            }
            const auto near = [&](int x, int y, const wxColour& c) {
                x -= origin.x;
                y -= origin.y;
                const bool outside = x < 0 || y < 0 || x >= page.GetWidth() || y >= page.GetHeight();
                const wxColour shown =
                    outside ? *wxWHITE : wxColour(page.GetRed(x, y), page.GetGreen(x, y), page.GetBlue(x, y));
                return std::abs(shown.Red() - c.Red()) < 60 && std::abs(shown.Green() - c.Green()) < 60 &&
                       std::abs(shown.Blue() - c.Blue()) < 60;
            };
            for (const int x : {5, 200, 395}) {
                SCOPED_TRACE(x);
                for (int y = 106; y <= 194; ++y)
                    EXPECT_TRUE(near(x, y, yellow)) << "filled at " << y;
                EXPECT_TRUE(near(x, 100, blue)) << "outlined at its top";
                EXPECT_TRUE(near(x, 200, blue)) << "outlined at its bottom";
                for (const int y : {10, 90, 210, 290})
                    EXPECT_TRUE(near(x, y, *wxWHITE)) << "nothing at " << y;
            }
        };
        {
            SCOPED_TRACE("PNG");
            TempFile png("wide.png");
            ASSERT_TRUE(client->ExportRaster(png.Path(), wxBITMAP_TYPE_PNG));
            check(OnWhite(wxImage(png.Path(), wxBITMAP_TYPE_PNG)));
        }
        for (const auto& [format, name] :
             {std::pair{ID_EXPORT_PDF, "wide.pdf"}, std::pair{ID_EXPORT_SVG, "wide.svg"},
              std::pair{ID_EXPORT_EPS, "wide.eps"}}) {
            SCOPED_TRACE(name);
            TempFile file(name);
            ASSERT_TRUE(client->ExportVector(file.Path(), format));
            check(ReadBackPage(format, file.Path(), 400, 300));
        }
        {
            // The reader shows what the header's bounds hold (inclusive), at the size asked for.
            SCOPED_TRACE("EMF, through an independent reader's SVG picture");
            TempFile emf("wide.emf"), svg("wide.svg");
            ASSERT_TRUE(client->ExportEmf(emf.Path()));
            const std::string bytes = emf.Read();
            ASSERT_GT(bytes.size(), 24u);
            const wxRect drawn(wxPoint(I32(bytes, 8), I32(bytes, 12)),
                               wxPoint(I32(bytes, 16), I32(bytes, 20)));
            svg.Write(EmfAsSvg(bytes, drawn.width, drawn.height));
            check(ReadBackPage(ID_EXPORT_SVG, svg.Path(), drawn.width, drawn.height), drawn.GetTopLeft());
        }
        client->SetManager(nullptr);
        document.reset();
        client->Destroy();
        client = nullptr;
    }
}

class VectorPicturesTest : public ExportTest
{
protected:
    static constexpr int kWidth = 420, kHeight = 320;

    // An image of the file in a frame, its part stretched into it (the whole picture for an empty
    // part).
    TImage* Show(const wxString& file, const wxRect& frame, const wxRect& part = wxRect())
    {
        auto* image = new TImage(frame.x, frame.y, frame.width, frame.height);
        image->SetSizingMode(IMAGE_SIZE_VARIABLE);
        EXPECT_TRUE(image->LoadFile(file)) << image->GetLoadError();
        if (!part.IsEmpty()) image->SetSourceRect(part);
        image->SetLayer(LAYER_1);
        document->AddObject(image, NOTIFY_ADDED, true, false);
        return image;
    }
    // What the page looks like on white, through the picture export (drawn as the screen draws).
    wxImage Reference()
    {
        TempFile png("reference.png");
        EXPECT_TRUE(client->ExportRaster(png.Path(), wxBITMAP_TYPE_PNG));
        return OnWhite(wxImage(png.Path(), wxBITMAP_TYPE_PNG));
    }
    // farShare: poppler places the edges of a picture's sharp blocks a pixel apart from cairo.
    void ExpectLooksLike(const wxImage& reference, int format, const wxString& path, double farShare = 0.01)
    {
        const wxImage page = ReadBackPage(format, path, kWidth, kHeight);
        ASSERT_TRUE(page.IsOk());
        ASSERT_EQ(reference.GetSize(), page.GetSize());
        const Apart apart = Compare(reference, page);
        EXPECT_LT(apart.mean, 3.0) << apart.farShare * 100 << " % of the pixels far apart";
        EXPECT_LT(apart.farShare, farShare) << "a mean difference of " << apart.mean;
    }
};

// A page of a JPEG shown whole and scaled, the same JPEG again by a part of it, and a PNG with
// alpha: PDF and EPS hold the JPEG's own bytes once, SVG the JPEG's and the PNG's, and each reads
// back as the picture export shows the page; drawn from the display list or the usual way alike.
TEST_F(VectorPicturesTest, VectorPagesCarryThePictureFilesAndShowThePictures)
{
    TempFile jpeg("photo.jpg"), png("drawing.png");
    SaveJpeg(TestPicture(160, 120, 1, false), jpeg.Path());
    ASSERT_TRUE(TestPicture(120, 90, 2, true).SaveFile(png.Path(), wxBITMAP_TYPE_PNG));
    const std::string jpegBytes = jpeg.Read(), pngBytes = png.Read();
    MakePage(kWidth, kHeight, false);
    Show(jpeg.Path(), wxRect(10, 10, 200, 150));
    Show(jpeg.Path(), wxRect(230, 20, 170, 130), wxRect(40, 30, 80, 60));
    Show(png.Path(), wxRect(30, 180, 180, 120));
    const wxImage reference = Reference();

    for (const bool inTiles : {true, false}) {
        client->SetPaintInTiles(inTiles);
        for (const int format : {ID_EXPORT_PDF, ID_EXPORT_SVG, ID_EXPORT_EPS}) {
            SCOPED_TRACE(testing::Message() << "format " << format << (inTiles ? " from the list" : ""));
            TempFile file(format == ID_EXPORT_PDF   ? "page.pdf"
                          : format == ID_EXPORT_SVG ? "page.svg"
                                                    : "page.eps");
            ASSERT_TRUE(client->ExportVector(file.Path(), format));
            EXPECT_EQ(inTiles, client->WasLastVectorPageFromList());
            const std::string bytes = file.Read();
            if (format == ID_EXPORT_PDF) {
                // Three pictures drawn, two of one JPEG object; the PNG's pixels as ever.
                const auto pictures = PdfPictures(file.Path());
                ASSERT_EQ(3u, pictures.size())
                    << CommandOutput("pdfimages -list '" + file.Path().utf8_string() + "'");
                EXPECT_EQ(pictures[0], pictures[1]);
                EXPECT_EQ("jpeg", pictures[0].second);
                EXPECT_NE("jpeg", pictures[2].second);
                // The first picture's stream as the file holds it: the JPEG's own bytes.
                TempFile extracted("picture");
                const std::string prefix = extracted.Path().utf8_string();
                ASSERT_EQ(0, std::system(("pdfimages -j -f 1 -l 1 '" + file.Path().utf8_string() + "' '" +
                                          prefix + "'")
                                             .c_str()));
                std::ifstream in(prefix + "-000.jpg", std::ios::binary);
                const std::string stream((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
                EXPECT_TRUE(stream == jpegBytes)
                    << stream.size() << " bytes against the file's " << jpegBytes.size();
            } else if (format == ID_EXPORT_SVG) {
                const auto jpegs = SvgPictures(bytes, "image/jpeg");
                ASSERT_EQ(1u, jpegs.size());
                EXPECT_TRUE(jpegs[0] == jpegBytes);
                const auto pngs = SvgPictures(bytes, "image/png");
                ASSERT_EQ(1u, pngs.size());
                EXPECT_TRUE(pngs[0] == pngBytes);
            } else {
                size_t dct = 0;
                for (size_t at = bytes.find("/DCTDecode"); at != std::string::npos;
                     at = bytes.find("/DCTDecode", at + 1))
                    ++dct;
                EXPECT_EQ(1u, dct);
            }
            ExpectLooksLike(reference, format, file.Path());
        }
    }
}

// A camera's photograph, of more than a PostScript reader keeps as a form, shown four times at four
// sizes: each vector file holds the JPEG once, about its own size (PDF as it is, EPS in ASCII85, a
// fourth larger and in lines, SVG in base64, a third larger), and reads back as the page shows it.
TEST_F(VectorPicturesTest, APhotographShownFourTimesIsWrittenOnceInEveryVectorFormat)
{
    TempFile jpeg("camera.jpg");
    SaveJpeg(CameraPicture(3000, 2000, 1), jpeg.Path(), 92);
    const size_t jpegSize = jpeg.Read().size();
    ASSERT_GT(jpegSize, 2u << 20);
    MakePage(kWidth, kHeight, false);
    for (const wxRect& frame : {wxRect(10, 10, 210, 140), wxRect(230, 10, 180, 120),
                                wxRect(10, 160, 150, 100), wxRect(230, 170, 120, 80)})
        Show(jpeg.Path(), frame);
    const wxImage reference = Reference();
    struct TCase
    {
        int format;
        const char* name;
        double mostPerByte;
    };
    for (const TCase& c : {TCase{ID_EXPORT_PDF, "four.pdf", 1.25}, TCase{ID_EXPORT_EPS, "four.eps", 1.3},
                           TCase{ID_EXPORT_SVG, "four.svg", 1.6}}) {
        SCOPED_TRACE(c.name);
        TempFile file(c.name);
        ASSERT_TRUE(client->ExportVector(file.Path(), c.format));
        const std::string bytes = file.Read();
        EXPECT_LE(bytes.size(), jpegSize * c.mostPerByte)
            << double(bytes.size()) / jpegSize << " times the JPEG";
        if (c.format == ID_EXPORT_SVG) {
            EXPECT_EQ(1u, SvgPictures(bytes, "image/jpeg").size());
        }
        ExpectLooksLike(reference, c.format, file.Path());
    }
}

// A picture whose file changed on disk after it was decoded is written as the pixels the page
// shows, never with the bytes of another picture.
TEST_F(VectorPicturesTest, PictureFileChangedAfterDecodingIsWrittenAsItsPixels)
{
    TempFile jpeg("photo.jpg");
    SaveJpeg(TestPicture(160, 120, 1, false), jpeg.Path());
    MakePage(kWidth, kHeight, false);
    Show(jpeg.Path(), wxRect(10, 10, 300, 225));
    const wxImage reference = Reference();
    SaveJpeg(TestPicture(160, 120, 3, false).Mirror(), jpeg.Path(), 60);
    // Another modification time even on a coarse clock.
    struct timeval times[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(0, utimes(jpeg.Path().fn_str(), times));
    const std::string changed = jpeg.Read();

    for (const int format : {ID_EXPORT_PDF, ID_EXPORT_SVG}) {
        SCOPED_TRACE(format);
        TempFile file(format == ID_EXPORT_PDF ? "page.pdf" : "page.svg");
        ASSERT_TRUE(client->ExportVector(file.Path(), format));
        if (format == ID_EXPORT_PDF) {
            const auto pictures = PdfPictures(file.Path());
            ASSERT_EQ(1u, pictures.size());
            EXPECT_NE("jpeg", pictures[0].second);
        } else {
            EXPECT_TRUE(SvgPictures(file.Read(), "image/jpeg").empty());
        }
        ExpectLooksLike(reference, format, file.Path());
    }
}

// The width and height a PNG file's header declares.
wxSize PngSize(const std::string& png)
{
    const auto big32 = [&png](size_t at) {
        return int(uint8_t(png[at]) << 24 | uint8_t(png[at + 1]) << 16 | uint8_t(png[at + 2]) << 8 |
                   uint8_t(png[at + 3]));
    };
    return png.size() >= 24 ? wxSize(big32(16), big32(20)) : wxSize();
}

// The longest value an SVG file holds between double quotes.
size_t LongestSvgValue(const std::string& svg)
{
    size_t longest = 0;
    for (size_t at = svg.find('"'); at != std::string::npos;) {
        const size_t end = svg.find('"', at + 1);
        if (end == std::string::npos) break;
        longest = std::max(longest, end - at - 1);
        at = svg.find('"', end + 1);
    }
    return longest;
}

// The pixels of each picture pdfimages finds drawn on a PDF page (masks apart), in the order drawn.
std::vector<std::pair<wxSize, std::string>> PdfPictureSizes(const wxString& path)
{
    std::vector<std::pair<wxSize, std::string>> pictures;
    const std::string list = CommandOutput("pdfimages -list '" + path.utf8_string() + "' 2>&1");
    const std::regex row("^ *1 +[0-9]+ +(image|smask|mask) +([0-9]+) +([0-9]+) +[a-z]+ +[0-9]+ +[0-9]+ +"
                         "([a-z0-9]+) ");
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row) && m[1] == "image")
            pictures.emplace_back(wxSize(std::stoi(m[2]), std::stoi(m[3])), m[4]);
    }
    return pictures;
}

class PicturesAtShownSizeTest : public VectorPicturesTest
{
protected:
    static constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;
    // A photograph of a camera held upright: 4000 x 3000 pixels that its Exif data turns, which
    // no SVG reader may be given as its file.
    void MakePhoto()
    {
        TempFile plain("plain.jpg");
        // Blocks of a tenth of its frame: no reader's smoothing of a smaller picture stands out.
        SaveJpeg(TestPicture(kPhotoWidth / 10, kPhotoHeight / 10, 1, false).Scale(kPhotoWidth, kPhotoHeight),
                 plain.Path(), 80);
        photo.Write(WithOrientation(plain.Read(), 6));
    }
    TempFile photo{"photo.jpg"};
    TempFile drawing{"drawing.png"};
};

// A page of the turned photograph shown small and a half-transparent PNG shown small by a part of
// it: SVG takes the photograph as a copy at twice its frame's size, PDF the PNG's part at twice its
// frame's size (no finer than the part), and each reads back as the page shows. EMF holds both at
// those sizes, the PNG blended, and its reader shows the page through the PNG's hole.
TEST_F(PicturesAtShownSizeTest, PicturesWrittenAsPixelsAreTheShownPartAtTheShownSize)
{
    MakePhoto();
    ASSERT_TRUE(TestPicture(960, 720, 2, true).SaveFile(drawing.Path(), wxBITMAP_TYPE_PNG));
    MakePage(kWidth, kHeight, false);
    Show(photo.Path(), wxRect(10, 10, 200, 150));
    // The part around the picture's hole, half its size, shown at a sixth of it.
    Show(drawing.Path(), wxRect(230, 40, 160, 120), wxRect(240, 180, 480, 360));
    const wxImage reference = Reference();

    for (const bool inTiles : {true, false}) {
        client->SetPaintInTiles(inTiles);
        SCOPED_TRACE(inTiles ? "from the list" : "the usual way");
        {
            TempFile svg("page.svg");
            ASSERT_TRUE(client->ExportVector(svg.Path(), ID_EXPORT_SVG));
            const std::string bytes = svg.Read();
            EXPECT_LT(LongestSvgValue(bytes), 10000000u);
            const auto pngs = SvgPictures(bytes, "image/png");
            ASSERT_EQ(2u, pngs.size());
            EXPECT_EQ(wxSize(400, 300), PngSize(pngs[0]));
            EXPECT_TRUE(pngs[1] == drawing.Read()) << "a PNG file shown as it is goes as itself";
            ExpectLooksLike(reference, ID_EXPORT_SVG, svg.Path());
        }
        {
            TempFile pdf("page.pdf");
            ASSERT_TRUE(client->ExportVector(pdf.Path(), ID_EXPORT_PDF));
            const auto pictures = PdfPictureSizes(pdf.Path());
            ASSERT_EQ(2u, pictures.size());
            EXPECT_EQ(std::make_pair(wxSize(kPhotoWidth, kPhotoHeight), std::string("jpeg")), pictures[0]);
            EXPECT_EQ(wxSize(320, 240), pictures[1].first);
            ExpectLooksLike(reference, ID_EXPORT_PDF, pdf.Path(), 0.04);
        }
    }

    TempFile emf("page.emf");
    ASSERT_TRUE(client->ExportEmf(emf.Path()));
    const std::string bytes = emf.Read();
    EXPECT_LT(bytes.size(), 1u << 20);
    const std::vector<EmfRecord> records = WalkEmf(bytes);
    ASSERT_FALSE(records.empty());
    std::vector<std::pair<uint32_t, wxSize>> pictures;
    for (const EmfRecord& r : records) {
        // The bitmap's header, where each record's fields say it is.
        const size_t info = r.type == EMR_STRETCHDIBITS ? r.offset + U32(bytes, r.offset + 48)
                            : r.type == EMR_ALPHABLEND  ? r.offset + U32(bytes, r.offset + 84)
                                                        : 0;
        if (!info) continue;
        pictures.emplace_back(r.type, wxSize(I32(bytes, info + 4), I32(bytes, info + 8)));
        EXPECT_EQ(r.type == EMR_ALPHABLEND ? 32u : 24u, U32(bytes, info + 12) >> 16);
    }
    ASSERT_EQ(2u, pictures.size());
    EXPECT_EQ(std::make_pair(uint32_t(EMR_STRETCHDIBITS), wxSize(400, 300)), pictures[0]);
    EXPECT_EQ(std::make_pair(uint32_t(EMR_ALPHABLEND), wxSize(320, 240)), pictures[1]);

    // The reader draws what the pictures cover, (10, 10) to (390, 160), at the size asked for.
    const wxRect drawn(10, 10, 380, 150);
    TempFile read("read.svg");
    read.Write(EmfAsSvg(bytes, drawn.width, drawn.height));
    const wxImage page = ReadBackPage(ID_EXPORT_SVG, read.Path(), drawn.width, drawn.height);
    ASSERT_TRUE(page.IsOk());
    ASSERT_EQ(drawn.GetSize(), page.GetSize());
    // The photograph as the page shows it; the page, not black, through the PNG's hole.
    const wxRect photoFrame(12, 12, 196, 146);
    const Apart apart =
        Compare(reference.GetSubImage(photoFrame),
                page.GetSubImage(wxRect(photoFrame.GetTopLeft() - drawn.GetTopLeft(), photoFrame.GetSize())));
    EXPECT_LT(apart.mean, 3.0);
    EXPECT_LT(apart.farShare, 0.01);
    const auto at = [&](int x, int y) {
        return wxColour(page.GetRed(x - drawn.x, y - drawn.y), page.GetGreen(x - drawn.x, y - drawn.y),
                        page.GetBlue(x - drawn.x, y - drawn.y));
    };
    for (const wxPoint& hole : {wxPoint(310, 100), wxPoint(296, 90), wxPoint(324, 110)}) {
        SCOPED_TRACE(testing::Message() << hole.x << ", " << hole.y);
        const wxColour shown = at(hole.x, hole.y);
        EXPECT_GT(shown.Red() + shown.Green() + shown.Blue(), 3 * 245);
    }
    // Beside the hole the picture shows.
    EXPECT_LT(at(250, 60).Blue(), 200);
}

// A turned frame on a vector page shows its picture's part as the page shows it, from a copy along
// the picture's own directions.
TEST_F(PicturesAtShownSizeTest, ATurnedPictureIsWrittenAsThePageShowsIt)
{
    ASSERT_TRUE(TestPicture(960, 720, 3, true).SaveFile(drawing.Path(), wxBITMAP_TYPE_PNG));
    MakePage(kWidth, kHeight, false);
    TImage* image = Show(drawing.Path(), wxRect(120, 60, 200, 150), wxRect(0, 0, 720, 540));
    image->SetAngle(30, ID_ANGLE);
    const wxImage reference = Reference();
    TempFile pdf("turned.pdf");
    ASSERT_TRUE(client->ExportVector(pdf.Path(), ID_EXPORT_PDF));
    const auto pictures = PdfPictureSizes(pdf.Path());
    ASSERT_EQ(1u, pictures.size());
    EXPECT_EQ(wxSize(400, 300), pictures[0].first);
    ExpectLooksLike(reference, ID_EXPORT_PDF, pdf.Path(), 0.04);
}

// A frame too large for its copy to be one value of an SVG file: the copy goes in bands, which the
// reader shows as one picture.
TEST_F(PicturesAtShownSizeTest, AFrameTooLargeForOneSvgValueIsWrittenInBands)
{
    MakePhoto();
    MakePage(1700, 1300, false);
    Show(photo.Path(), wxRect(40, 30, 1600, 1200));
    const wxImage reference = Reference();
    TempFile svg("page.svg");
    ASSERT_TRUE(client->ExportVector(svg.Path(), ID_EXPORT_SVG));
    const std::string bytes = svg.Read();
    EXPECT_LT(LongestSvgValue(bytes), 10000000u);
    const auto pngs = SvgPictures(bytes, "image/png");
    ASSERT_GE(pngs.size(), 2u);
    int rows = 0;
    for (const std::string& png : pngs) {
        EXPECT_EQ(1600, PngSize(png).x);
        rows += PngSize(png).y;
    }
    // The bands cover the frame at its size, each reaching one row into the next.
    EXPECT_EQ(1200 + int(pngs.size()) - 1, rows);
    const wxImage page = ReadBackPage(ID_EXPORT_SVG, svg.Path(), 1700, 1300);
    ASSERT_TRUE(page.IsOk());
    const Apart apart = Compare(reference, page);
    EXPECT_LT(apart.mean, 3.0);
    EXPECT_LT(apart.farShare, 0.01);
}

// Frames that reach the ends of the coordinates, turned or not, with their pictures and without (a
// picture file that is not there: the frame and its name are drawn): the metafile holds what the page
// shows of them and its reader shows it where the picture export does, each drawing on a page of its
// own.
TEST_F(VectorPicturesTest, ImagesReachingTheEndsOfTheCoordinatesAreWrittenToEmfAsThePageShowsThem)
{
    constexpr int kFar = 2147483000;
    TempFile green("green.png");
    wxImage picture(64, 48);
    picture.SetRGB(wxRect(0, 0, 64, 48), 30, 160, 60);
    ASSERT_TRUE(picture.SaveFile(green.Path(), wxBITMAP_TYPE_PNG));
    const wxString missing = wxFileName::GetTempDir() + "/drevon-no-such-picture.png";
    enum TSeen
    {
        GREEN, // the picture
        PAPER, // nothing, or the white inside of a frame without its picture
        EDGE,  // the edge of a frame without its picture, within a pixel of the point
    };
    struct TFrame
    {
        int x1, y1, x2, y2;
        bool withPicture;
        int angle;
    };
    struct TCase
    {
        const char* name;
        std::vector<TFrame> frames;
        std::vector<std::pair<wxPoint, TSeen>> seen;
    };
    const TCase cases[] = {
        {"out to the right",
         {{100, 20, kFar, 80, true, 0}},
         {{{110, 30}, GREEN}, {{410, 75}, GREEN}, {{95, 50}, PAPER}, {{200, 85}, PAPER}}},
        {"down to the end",
         {{20, 100, 80, kFar, true, 0}},
         {{{30, 110}, GREEN}, {{75, 310}, GREEN}, {{50, 95}, PAPER}, {{85, 200}, PAPER}}},
        {"out to the right without its picture",
         {{150, 120, kFar, 170, false, 0}},
         {{{200, 120}, EDGE},
          {{410, 120}, EDGE},
          {{150, 150}, EDGE},
          {{300, 160}, PAPER},
          {{300, 110}, PAPER}}},
        {"near the ends, far from the page",
         {{kFar - 1000, 30, kFar, 70, true, 0},
          {-kFar, 30, -kFar + 1000, 70, true, 0},
          {30, -kFar, 70, -kFar + 1000, false, 0},
          {kFar - 50, kFar - 50, kFar, kFar, false, 0}},
         {{{100, 50}, PAPER}, {{300, 200}, PAPER}}},
        {"turned, out to the right",
         {{300, 150, kFar, kFar, true, 45}},
         {{{400, 150}, GREEN},
          {{310, 150}, GREEN},
          {{290, 150}, PAPER},
          {{400, 30}, PAPER},
          {{400, 270}, PAPER}}},
        {"turned, out to the left and up",
         {{300, 250, kFar, kFar, true, 180}},
         {{{200, 200}, GREEN}, {{295, 245}, GREEN}, {{310, 200}, PAPER}, {{200, 260}, PAPER}}},
        {"turned, out to the left and up without its picture",
         {{300, 250, kFar, kFar, false, 180}},
         {{{150, 250}, EDGE}, {{300, 150}, EDGE}, {{150, 150}, PAPER}, {{310, 150}, PAPER}}},
    };
    const auto seenAt = [](const wxImage& page, const wxPoint& at) {
        const auto green = [&](int x, int y) {
            return page.GetRed(x, y) < 60 && page.GetGreen(x, y) > 130 && page.GetBlue(x, y) < 90;
        };
        const auto paper = [&](int x, int y) {
            return page.GetRed(x, y) > 240 && page.GetGreen(x, y) > 240 && page.GetBlue(x, y) > 240;
        };
        if (green(at.x, at.y)) return GREEN;
        bool dark = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                dark |= page.GetRed(at.x + dx, at.y + dy) < 128 && !green(at.x + dx, at.y + dy);
        if (dark) return EDGE;
        return paper(at.x, at.y) ? PAPER : TSeen(-1);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (client) client->SetManager(nullptr);
        MakePage(kWidth, kHeight, false);
        for (const TFrame& f : c.frames) {
            auto* image = new TImage(f.x1, f.y1, 10, 10);
            image->SetBottomRight(f.x2, f.y2);
            image->SetSizingMode(IMAGE_SIZE_VARIABLE);
            EXPECT_EQ(f.withPicture, image->LoadFile(f.withPicture ? green.Path() : missing));
            if (f.angle) image->SetAngle(f.angle, ID_ANGLE);
            image->SetLayer(LAYER_1);
            document->AddObject(image, NOTIFY_ADDED, true, false);
        }
        // A border around the page, so that the reader's picture is the page at its size.
        auto* border = new TDataRectangle(0, 0, kWidth - 1, kHeight - 1);
        border->SetPen(TPen(wxColour(120, 120, 120), 1, wxPENSTYLE_SOLID));
        border->SetBrush(TBrush(*wxWHITE, wxBRUSHSTYLE_TRANSPARENT));
        border->SetLayer(LAYER_1);
        document->AddObject(border, NOTIFY_ADDED, true, false);
        TempFile emf("far.emf");
        ASSERT_TRUE(client->ExportEmf(emf.Path()));
        const std::string bytes = emf.Read();
        ASSERT_FALSE(WalkEmf(bytes).empty());
        TempFile read("far.svg");
        read.Write(EmfAsSvg(bytes, kWidth, kHeight));
        const wxImage pages[] = {Reference(), ReadBackPage(ID_EXPORT_SVG, read.Path(), kWidth, kHeight)};
        for (const wxImage& page : pages) {
            SCOPED_TRACE(&page == &pages[0] ? "the picture export" : "the metafile");
            ASSERT_TRUE(page.IsOk());
            ASSERT_EQ(wxSize(kWidth, kHeight), page.GetSize());
            for (const auto& [at, seen] : c.seen)
                EXPECT_EQ(seen, seenAt(page, at)) << "at " << at.x << ", " << at.y;
        }
    }
}

// A turned photograph (its Exif data turns it, which no SVG reader may be given as its file) shown
// twice at one size, once in a turned frame: one copy of its pixels, which the page shows twice.
TEST_F(PicturesAtShownSizeTest, ATurnedPhotographShownTwiceAtOneSizeIsOneCopyInSvg)
{
    MakePhoto();
    MakePage(kWidth, kHeight, false);
    Show(photo.Path(), wxRect(10, 10, 160, 120));
    Show(photo.Path(), wxRect(230, 100, 160, 120))->SetAngle(20, ID_ANGLE);
    const wxImage reference = Reference();
    TempFile svg("twice.svg");
    ASSERT_TRUE(client->ExportVector(svg.Path(), ID_EXPORT_SVG));
    const std::string bytes = svg.Read();
    const auto pngs = SvgPictures(bytes, "image/png");
    ASSERT_EQ(1u, pngs.size());
    EXPECT_EQ(wxSize(320, 240), PngSize(pngs[0]));
    ExpectLooksLike(reference, ID_EXPORT_SVG, svg.Path());
}

// A page of camera photographs, of megabytes each: two carried as their own files, one too large for
// a value of the file and one turned by its Exif data, shown large, as their pixels in bands. No value
// is longer than librsvg's reader takes, and it reads the page as the picture export shows it.
TEST_F(PicturesAtShownSizeTest, APageOfCameraPhotographsIsReadByLibrsvgAsThePageShowsIt)
{
    struct TPhoto
    {
        wxSize size;
        uint16_t orientation;
        wxRect frame;
    };
    const TPhoto photos[] = {
        {wxSize(3000, 2000), 1, wxRect(40, 30, 600, 400)},
        {wxSize(3000, 2000), 1, wxRect(680, 30, 450, 300)},
        {wxSize(4000, 2600), 1, wxRect(1170, 30, 480, 312)},
        {wxSize(3000, 2000), 6, wxRect(40, 360, 1560, 920)},
    };
    std::vector<std::unique_ptr<TempFile>> files;
    std::vector<std::string> fileBytes;
    MakePage(1700, 1300, false);
    for (const TPhoto& p : photos) {
        const int seed = int(files.size());
        files.push_back(std::make_unique<TempFile>(wxString::Format("camera-%d.jpg", seed)));
        TempFile plain("plain.jpg");
        SaveJpeg(CameraPicture(p.size.x, p.size.y, seed), plain.Path(), 92);
        fileBytes.push_back(WithOrientation(plain.Read(), p.orientation));
        files.back()->Write(fileBytes.back());
        EXPECT_GT(fileBytes.back().size(), 3u << 20);
        Show(files.back()->Path(), p.frame);
    }
    const wxImage reference = Reference();
    TempFile svg("cameras.svg");
    ASSERT_TRUE(client->ExportVector(svg.Path(), ID_EXPORT_SVG));
    const std::string bytes = svg.Read();
    EXPECT_LE(LongestSvgValue(bytes), 6000000u);
    const auto jpegs = SvgPictures(bytes, "image/jpeg");
    ASSERT_EQ(2u, jpegs.size());
    EXPECT_TRUE(jpegs[0] == fileBytes[0]);
    EXPECT_TRUE(jpegs[1] == fileBytes[1]);
    // The large one at twice its frame's size, the turned one at its frame's size in bands, each
    // reaching a row into the next.
    const auto pngs = SvgPictures(bytes, "image/png");
    ASSERT_GE(pngs.size(), 3u);
    EXPECT_EQ(wxSize(960, 624), PngSize(pngs[0]));
    int rows = 0;
    for (size_t i = 1; i < pngs.size(); ++i) {
        EXPECT_EQ(1560, PngSize(pngs[i]).x);
        rows += PngSize(pngs[i]).y;
    }
    EXPECT_EQ(920 + int(pngs.size()) - 2, rows);
    const wxImage page = ReadBackPage(ID_EXPORT_SVG, svg.Path(), 1700, 1300);
    ASSERT_TRUE(page.IsOk()) << "librsvg refused the file";
    ASSERT_EQ(reference.GetSize(), page.GetSize());
    // The grain of the photographs is smoothed one way by the export and another by the reader: the
    // pages are compared at a quarter of their size, where the pictures and their edges still show.
    const auto quarter = [](const wxImage& image) {
        return image.Scale(image.GetWidth() / 4, image.GetHeight() / 4, wxIMAGE_QUALITY_BOX_AVERAGE);
    };
    const Apart apart = Compare(quarter(reference), quarter(page));
    EXPECT_LT(apart.mean, 3.0);
    EXPECT_LT(apart.farShare, 0.01);
}

} // namespace
