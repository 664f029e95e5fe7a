/*
 * Checks the writers and readers of a document's page sections: client settings (zoom and
 * background colour), paper, snap and layers. Each section is written as a header line "[PAGE
 * name]" followed by its values. PageSections writes the four sections of a page into one string,
 * and ReadSections reads them back from one stream in the same order, so a round trip can be
 * compared byte for byte with kExampleSections. The other tests feed hand-written sections to
 * check old versions, missing sections, out-of-range values, header matching and readers that do
 * not depend on section order.
 */
#include <string>

#include <gtest/gtest.h>

#include "model/colour.h"
#include "model/document_sections.h"
#include "model/page.h"
#include "model/stream.h"
#include "test_util.h"

namespace {

// The page of the worked example: 800 x 1000 on paper id 3, portrait, grid every 10 pixels shown,
// snapping off with a step of 5, the default layers.
TPage ExamplePage()
{
    TPage page(800, 1000);
    page.SetPaperId(3);
    page.SetOrientation(1);
    page.SetDecimals(0);
    page.SetSizeMode(PAGE_SIZE_CUSTOM);
    page.ShowGrid(1);
    page.EnableSnap(0);
    page.SetGridSizeXY(10, 10);
    page.SetSnapSizeXY(5, 5);
    return page;
}

// Writes the client, paper, snap and layer sections in this order, which is the order
// kExampleSections expects.
std::string PageSections(const TPage& page, double zoom)
{
    return WrittenBytes([&](DStreamOut& out) {
        WriteClientSettings(out, zoom, page.GetBackgroundColour());
        WritePaperSettings(out, page);
        WriteSnapSettings(out, page);
        WriteLayerSettings(out, page);
    });
}

// Expected bytes for ExamplePage with a white background at zoom 1.0. The paper line carries the
// 800 x 1000 size and paper id 3 as its second to fourth values.
const char kExampleSections[] = "\n[PAGE TClient]\n2 1 4294967295\n"
                                "\n[PAGE Papier]\n-7 800 1000 3 1 1 0 100 1 2\n"
                                "\n[PAGE Snap]\n1 0 0 10 10 5 5\n"
                                "\n[PAGE Layers]\n3 65535 8 0 8\n1\n2\n3\n4\n5\n6\n7\n8\n";

struct TReadBack
{
    double zoom = 0;
    wxColour colour;
    // The page starts as 1 x 1, so the size seen afterwards can only come from the paper section.
    TPage page{1, 1};
};

// All four readers share one MemoryIn. The reordered test shows that each reader still finds its
// own header when the sections come in another order.
TReadBack ReadSections(const std::string& bytes)
{
    TReadBack result;
    MemoryIn in(bytes);
    ReadClientSettings(in, result.zoom, result.colour);
    ReadPaperSettings(in, result.page);
    ReadSnapSettings(in, result.page);
    ReadLayerSettings(in, result.page);
    return result;
}

} // namespace

TEST(DocumentSections, ExamplePageIsWrittenAsShownAndReadBack)
{
    TPage page = ExamplePage();
    page.SetBackgroundColour(*wxWHITE);
    EXPECT_EQ(PageSections(page, 1.0), kExampleSections);

    // Reading the expected bytes and writing them again must give the same bytes, so nothing is
    // lost in a round trip.
    const TReadBack back = ReadSections(kExampleSections);
    EXPECT_EQ(back.zoom, 1.0);
    EXPECT_EQ(StoredColour(back.colour), 4294967295u);
    EXPECT_EQ(back.page.GetWidth(), 800);
    EXPECT_EQ(back.page.GetHeight(), 1000);
    EXPECT_EQ(back.page.GetPaperId(), 3);
    EXPECT_EQ(back.page.IsGridShown(), 1);
    EXPECT_EQ(back.page.IsSnapEnabled(), 0);
    EXPECT_EQ(back.page.GetGridSize(), wxSize(10, 10));
    EXPECT_EQ(back.page.GetSnapSize(), wxSize(5, 5));
    EXPECT_EQ(back.page.GetActiveLayer(), 8);
    EXPECT_EQ(back.page.GetVisibleLayers(), 0xFFFF);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(back.page.GetLayerName(i), wxString() << (i + 1));
    EXPECT_EQ(PageSections(back.page, back.zoom), kExampleSections);
}

TEST(DocumentSections, ClientSectionVersions)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        double zoom;
        uint32_t colour;
    };
    // Versions 0 and 1 store zoom in percent, so 150 becomes 1.5, while version 2 stores the
    // factor itself. Version 1 makes the colour opaque, version 0 gives white whatever is stored,
    // and version 2 keeps the stored value as is. Without a client section the zoom is 1.0 and the
    // colour is white.
    const Case cases[] = {
        {"version 1: percent, colour made opaque", "\n[PAGE TClient]\n1 150 255\n", 1.5, 0xFF0000FFu},
        {"version 0: percent, white kept", "\n[PAGE TClient]\n0 150 255\n", 1.5, 4294967295u},
        {"version 2 keeps the alpha", "\n[PAGE TClient]\n2 2.5 16711680\n", 2.5, 16711680u},
        {"missing section", "\n[PAGE Snap]\n0 0 0 1 1 1 1\n", 1.0, 4294967295u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double zoom = 0;
        wxColour colour;
        MemoryIn in(c.bytes);
        ReadClientSettings(in, zoom, colour);
        EXPECT_DOUBLE_EQ(zoom, c.zoom);
        EXPECT_EQ(StoredColour(colour), c.colour);
    }
}

// A page read without a snap section shows no grid and has snap off. It ends with grid and snap
// steps of 10 x 10, replacing the 5 x 5 snap step of ExamplePage.
TEST(DocumentSections, MissingSnapSectionSwitchesGridAndSnapOff)
{
    TPage page = ExamplePage();
    page.EnableSnap(1);
    MemoryIn in("\n[PAGE TClient]\n2 1 0\n");
    ReadSnapSettings(in, page);
    EXPECT_EQ(page.IsGridShown(), 0);
    EXPECT_EQ(page.IsSnapEnabled(), 0);
    EXPECT_EQ(page.GetGridSize(), wxSize(10, 10));
    EXPECT_EQ(page.GetSnapSize(), wxSize(10, 10));
}

// Each component is checked on its own. The grid values 0 and -5 both become 10, while for snap 3
// stays and 0 becomes 10.
TEST(DocumentSections, SnapStepsBelowOnePixelBecomeTen)
{
    TPage page(100, 100);
    MemoryIn in("\n[PAGE Snap]\n1 1 1 0 -5 3 0\n");
    ReadSnapSettings(in, page);
    EXPECT_EQ(page.IsGridShown(), 1);
    EXPECT_EQ(page.IsSnapEnabled(), 1);
    EXPECT_EQ(page.GetGridSize(), wxSize(10, 10));
    EXPECT_EQ(page.GetSnapSize(), wxSize(3, 10));
}

TEST(DocumentSections, OldLayersSectionInWindows1252)
{
    TPage page(100, 100);
    // Twelve names follow, but only eight layers are kept, so the last name read is H. The
    // single-byte first name must read as the wide string the test expects.
    MemoryIn in("\n[PAGE Layers]\n1 255 255 4 12\nCalque \xe9t\xe9\nB\nC\nD\nE\nF\nG\nH\nI\nJ\n");
    ReadLayerSettings(in, page);
    EXPECT_EQ(page.GetActiveLayer(), 8);
    EXPECT_EQ(page.GetVisibleLayers(), 255);
    EXPECT_EQ(page.GetProtectedLayers(), 4);
    EXPECT_EQ(page.GetLayerName(0), wxString(L"Calque \u00e9t\u00e9"));
    EXPECT_EQ(page.GetLayerName(7), "H");
}

// The version 0 line has one value fewer: visible 7 and active 2. The protected mask is set to 0
// instead of keeping 3, and with only two name lines, layer 2 keeps its default name 3.
TEST(DocumentSections, LayersVersion0HasNoProtectedMask)
{
    TPage page(100, 100);
    page.SetProtectedLayers(3);
    MemoryIn in("\n[PAGE Layers]\n0 7 2 2\nfirst\nsecond\n");
    ReadLayerSettings(in, page);
    EXPECT_EQ(page.GetVisibleLayers(), 7);
    EXPECT_EQ(page.GetActiveLayer(), 2);
    EXPECT_EQ(page.GetProtectedLayers(), 0);
    EXPECT_EQ(page.GetLayerName(1), "second");
    EXPECT_EQ(page.GetLayerName(2), "3");
}

// Without a layers section the names stay as they were, while the active layer and the visible
// mask return to 8 and 0xFFFF.
TEST(DocumentSections, MissingLayersSectionKeepsNames)
{
    TPage page(100, 100);
    page.SetLayerName(3, "kept");
    page.SetActiveLayer(2);
    page.SetVisibleLayers(1);
    MemoryIn in("\n[PAGE Snap]\n0 0 0 10 10 10 10\n");
    ReadLayerSettings(in, page);
    EXPECT_EQ(page.GetLayerName(3), "kept");
    EXPECT_EQ(page.GetActiveLayer(), 8);
    EXPECT_EQ(page.GetVisibleLayers(), 0xFFFF);
}

// A 32-byte name or one that is not valid UTF-8 is refused, and that layer keeps its number as its
// name. The line after it is still read as the next layer's name.
TEST(DocumentSections, LongOrBrokenLayerNameKeepsTheLayerItsName)
{
    TPage page(100, 100);
    const std::string tooLong(32, 'x');
    MemoryIn in("\n[PAGE Layers]\n3 65535 8 0 3\n" + tooLong + "\nbad \xff utf8\nthird\n");
    ReadLayerSettings(in, page);
    EXPECT_EQ(page.GetLayerName(0), "1");
    EXPECT_EQ(page.GetLayerName(1), "2");
    EXPECT_EQ(page.GetLayerName(2), "third");
}

TEST(DocumentSections, LayerNamesThatLookLikeHeadersReadBack)
{
    TPage page = ExamplePage();
    page.SetLayerName(0, "[PAGE TClient]");
    page.SetLayerName(1, "[PAGE Snap]");
    page.SetLayerName(2, "[PAGE Layers]");
    page.SetLayerName(3, "[PAGE TData]");
    page.SetLayerName(4, L"Pl\u00e4ne \u65e5\u672c");
    // StoredLayerName gives what the writer keeps of a name: a newline becomes a space, and 40
    // characters are cut to 31.
    page.SetLayerName(5, "two\nlines");
    page.SetLayerName(6, std::string(40, 'y'));
    page.SetLayerName(7, "");
    page.ShowGrid(0);
    const std::string bytes = PageSections(page, 2.0);
    // Layers first: the search must not stop at a layer name.
    const std::string layersFirst = bytes.substr(bytes.find("\n[PAGE Layers]")) + bytes;
    for (const std::string& file : {bytes, layersFirst}) {
        const TReadBack back = ReadSections(file);
        EXPECT_EQ(back.zoom, 2.0);
        EXPECT_EQ(back.page.IsGridShown(), 0);
        EXPECT_EQ(back.page.GetSnapSize(), wxSize(5, 5));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(back.page.GetLayerName(i), StoredLayerName(page.GetLayerName(i)));
        // The second write must equal the first for both layouts, so reading does not depend on
        // where the layers section stands.
        EXPECT_EQ(PageSections(back.page, back.zoom), bytes);
    }
    EXPECT_EQ(StoredLayerName("two\nlines"), "two lines");
    EXPECT_EQ(StoredLayerName(std::string(40, 'y')), std::string(31, 'y'));
}

TEST(DocumentSections, SectionsInAnotherOrderReadAlike)
{
    // These sections come in another order, with an extra TData section among them, and still read
    // back to the example page.
    const std::string reordered = "\n[PAGE Layers]\n3 65535 8 0 8\n1\n2\n3\n4\n5\n6\n7\n8\n"
                                  "\n[PAGE Snap]\n1 0 0 10 10 5 5\n"
                                  "\n[PAGE TData]\n0\n"
                                  "\n[PAGE Papier]\n-7 800 1000 3 1 1 0 100 1 2\n"
                                  "\n[PAGE TClient]\n2 1 4294967295\n";
    EXPECT_EQ(PageSections(ReadSections(reordered).page, 1.0), kExampleSections);
}

TEST(DocumentSections, HeaderMustBeTheWholeLine)
{
    // A header counts only when it starts its line, though trailing spaces and a carriage return
    // are allowed. Of the four candidates only the last one matches, giving a 50 x 50 grid.
    const std::string bytes = "\nx [PAGE Snap] y\n1 1 1 20 20 20 20\n"
                              " [PAGE Snap]\n1 1 1 30 30 30 30\n"
                              "[PAGE Snap\n1 1 1 40 40 40 40\n"
                              "[PAGE Snap]  \r\n1 1 1 50 50 50 50\n";
    TPage page(10, 10);
    MemoryIn in(bytes);
    ReadSnapSettings(in, page);
    EXPECT_EQ(page.GetGridSize(), wxSize(50, 50));
}

TEST(DocumentSections, NewerPaperLineIsDroppedOnce)
{
    // This paper line has extra fields and a leading value other than the example's. The reader
    // still takes width 640 and skips only the rest of that line, so the following line remains to
    // be read.
    MemoryIn in("\n[PAGE Papier]\n-8 640 480 9 2 1 2 100 1 2 extra fields\nnext line\n");
    TPage page(1, 1);
    ReadPaperSettings(in, page);
    EXPECT_EQ(page.GetWidth(), 640);
    std::string next;
    in.ReadRawLine(next, 100);
    EXPECT_EQ(next, "next line");
}

TEST(DocumentSections, DataVersion)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        int version;
    };
    // The TData-Version section gives the version only when a TData section is also present. A
    // TData section alone means version 1, neither section means 0, and the two may come in either
    // order.
    const Case cases[] = {
        {"both sections", "\n[PAGE TData-Version]\n0 8\n\n[PAGE TData]\n0\n", 8},
        {"no version section", "\n[PAGE TData]\n0\n", 1},
        {"no object section", "\n[PAGE TData-Version]\n0 8\n", 0},
        {"newer", "\n[PAGE TData]\n0\n\n[PAGE TData-Version]\n0 12\n", 12},
        {"empty file", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryIn in(c.bytes);
        EXPECT_EQ(ReadDocumentDataVersion(in), c.version);
    }
}
