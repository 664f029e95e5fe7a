/*
 * Checks the file of default drawing parameters: the built-in pen, grid pen, font, page, brush,
 * dimension pen and dimension font, with the text colours after the fonts, written as seven
 * bracketed sections and read back. Every test starts from freshly created built-in resources.
 * Snapshot turns the whole current state into the text the program writes, so two equal snapshots
 * mean equal defaults. Reading is expected to take only well-formed sections and to keep the
 * built-in values for anything missing, cut short or not a number. Writing is expected to replace
 * the target whole, report failures and leave no other file behind.
 */
#include <functional>
#include <string>

#include <csignal>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "canvas/default_parameters.h"
#include "model/drawing_resources.h"
#include "model/brush.h"
#include "model/font.h"
#include "model/page.h"
#include "model/pen.h"
#include "units/unit.h"
#include "test_util.h"

namespace {

// Fresh built-in resources for each test, freed afterwards.
class DefaultParameters : public ::testing::Test
{
protected:
    void SetUp() override { CreateDrawingResources(); }
    void TearDown() override { DeleteDrawingResources(); }

    // The whole file as the program writes it from the current resources.
    static std::string Snapshot()
    {
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros return from the
        // enclosing function and so only work in functions returning void.
        TempFile file("snapshot.prf");
        EXPECT_TRUE(WriteDefaultParameters(file.Path()));
        return file.Read();
    }
};

TEST_F(DefaultParameters, BuiltInFileHoldsTheSevenSections)
{
    const std::string text = Snapshot();
    // The pen record must come on the line right after its header; these fields are the built-in
    // pen as the program writes it.
    const size_t pen = text.find("[StandardDataPen]\nTPen 3 100 1 1 4278190080 0 0 130 122\n");
    EXPECT_NE(pen, std::string::npos) << text;
    const char* order[] = {"[StandardDataPen]",    "[StandardDataGridPen]", "[StandardDataFont]",
                           "[StandardDataPage]",   "[StandardDataBrush]",   "[StandardDataPenDim]",
                           "[StandardDataFontDim]"};
    // Each header must be found at or after the previous one, so the sections appear in the listed
    // order; starting at 0 lets the first one be anywhere.
    size_t last = 0;
    for (const char* section : order) {
        const size_t at = text.find(section);
        ASSERT_NE(at, std::string::npos) << section;
        EXPECT_GE(at, last) << section << " out of order";
        last = at;
    }
    EXPECT_NE(text.find("[StandardDataGridPen]\nTPen 3 100 0 0 4290822336 "), std::string::npos) << text;
    // The default text colour stands alone on its own line after the font record.
    EXPECT_NE(text.find("\n4278190080\n"), std::string::npos) << "opaque black text colour";
    // The built-in page record starts with version 3, sub-version -7 and an 800 by 1000 page.
    EXPECT_NE(text.find("[StandardDataPage]\nTPage 3 -7 800 1000 "), std::string::npos) << text;
}

TEST_F(DefaultParameters, WrittenFileReadsBackEqual)
{
    // Every value set here differs from its built-in one, including a pen colour with alpha 40, so
    // getting them back after the read proves that each field is both written and read.
    DefaultPen->SetColour(wxColour(10, 20, 30, 40));
    DefaultPen->SetWidth(5);
    DefaultPen->SetStyle(wxPENSTYLE_DOT_DASH);
    DefaultPen->SetCap(wxCAP_BUTT);
    GridPen->SetColour(wxColour(1, 2, 3));
    DefaultBrush->SetColour(wxColour(200, 100, 50, 255));
    DefaultBrush->SetStyle(wxBRUSHSTYLE_SOLID);
    DefaultFont->SetFont(wxFont(wxFontInfo(wxSize(0, 22)).Bold().Italic().FaceName("DejaVu Sans")));
    *DefaultTextColour = wxColour(255, 0, 0, 255);
    DimensionPen->SetWidth(3);
    *DimensionTextColour = wxColour(0, 0, 255, 128);
    DefaultPage->SetPageSize(wxSize(1200, 900));
    DefaultPage->SetResolution(300);
    // Taken from the same state as the file written next, so this is exactly the text that file
    // holds.
    const std::string written = Snapshot();

    TempFile file("drevon2.prf");
    ASSERT_TRUE(WriteDefaultParameters(file.Path()));
    // Reset without TearDown; the next check proves the reset really changed the state, else the
    // comparison after reading would pass without anything being read.
    CreateDrawingResources(); // back to the built-in values
    ASSERT_NE(Snapshot(), written);
    ASSERT_TRUE(ReadDefaultParameters(file.Path()));
    EXPECT_EQ(Snapshot(), written);
    EXPECT_EQ(DefaultPen->GetWidth(), 5);
    EXPECT_EQ(DefaultPen->GetColour(), wxColour(10, 20, 30, 40));
    EXPECT_EQ(*DefaultTextColour, wxColour(255, 0, 0, 255));
    EXPECT_EQ(*DimensionTextColour, wxColour(0, 0, 255, 128));
    EXPECT_EQ(DefaultPage->GetWidth(), 1200);
}

TEST_F(DefaultParameters, OnlyThePenSectionChangesOnlyThePen)
{
    const std::string builtIn = Snapshot();
    TempFile file("drevon2.prf");
    // The file holds only a pen section, after a blank line; its record differs from the built-in
    // pen in exactly the fields the expectations below check.
    file.Write("\n[StandardDataPen]\nTPen 3 103 4 4 4278190335 0 0 132 121\n");
    ASSERT_TRUE(ReadDefaultParameters(file.Path()));
    EXPECT_EQ(DefaultPen->GetStyle(), wxPENSTYLE_SHORT_DASH);
    EXPECT_EQ(DefaultPen->GetWidth(), 4);
    EXPECT_EQ(DefaultPen->GetColour(), wxColour(255, 0, 0, 255));
    EXPECT_EQ(DefaultPen->GetCap(), wxCAP_BUTT);
    EXPECT_EQ(DefaultPen->GetJoin(), wxJOIN_MITER);

    // Put the pen back: everything else must be exactly as built in.
    *DefaultPen = TPen();
    // This holds only if a default-constructed TPen equals the built-in pen, and it shows that no
    // other section was touched.
    EXPECT_EQ(Snapshot(), builtIn);
}

TEST_F(DefaultParameters, MissingOrBadNumbersKeepTheBuiltInValues)
{
    const std::string builtIn = Snapshot();
    // Each entry breaks one section in one way; none of them may change any value, and the text
    // colour must keep its full alpha.
    const char* files[] = {
        // Text colour missing at the end of the file, and before the next section.
        "[StandardDataFont]\nTFont 1 14 0 0 0 90 90 0 0 0 0 0 0 74 Arial\n",
        "[StandardDataFontDim]\nTFont 1 14 0 0 0 90 90 0 0 0 0 0 0 74 Arial\n[StandardDataPage]\n",
        // Text colour that is no number.
        "[StandardDataFont]\nTFont 1 14 0 0 0 90 90 0 0 0 0 0 0 74 Arial\nblack\n",
        "[StandardDataFont]\nTFont 1 14 0 0 0 90 90 0 0 0 0 0 0 74 Arial\n-5\n",
        // Records with a field that is no number, or cut short.
        "[StandardDataPen]\nTPen 3 100 x 1 4278190080 0 0 130 122\n",
        "[StandardDataPen]\nTPen 3 100 1 1",
        "[StandardDataGridPen]\nTPen 3 100 0 0 4290822336 0 0 130\n",
        "[StandardDataBrush]\nTBrush 1 100\n",
        "[StandardDataPage]\nTPage 3 -7 800 abc 9 1 1 2 100 1 0\n",
        "[StandardDataPenDim]\nTBrush 1 100 4278190080 0\n",
        // An empty file and a file of other text.
        "",
        "not a defaults file\n[Other]\n1 2 3\n",
    };
    for (const char* bytes : files) {
        TempFile file("drevon2.prf");
        file.Write(bytes);
        // The answer is not checked: a file can open fine and still hold nothing usable.
        ReadDefaultParameters(file.Path());
        EXPECT_EQ(Snapshot(), builtIn) << "file: " << bytes;
        EXPECT_EQ(DefaultTextColour->Alpha(), 255) << "never a transparent text colour";
        // Back to built-ins, so that a case which did change something cannot hide inside the next
        // case.
        CreateDrawingResources();
    }
}

TEST_F(DefaultParameters, LastRecordWithoutALineFeedIsRead)
{
    // bytes is the whole file, ending without a line feed; taken tells whether its last record
    // reached the global value it sets.
    struct Case
    {
        const char* bytes;
        std::function<bool()> taken;
    };
    const Case cases[] = {
        {"[StandardDataPen]\nTPen 3 103 4 4 4278190335 0 0 132 121",
         [] { return DefaultPen->GetWidth() == 4; }},
        {"[StandardDataBrush]\nTBrush 1 100 4278190335 0",
         [] { return DefaultBrush->GetColour() == *wxRED; }},
        {"[StandardDataPage]\nTPage 3 -7 1200 900 9 1 1 2 100 1 0",
         [] { return DefaultPage->GetWidth() == 1200; }},
        {"[StandardDataFont]\nTFont 1 20 0 0 0 90 90 0 0 0 0 0 0 74 Arial",
         [] { return DefaultFont->GetRecordPixelSize().GetHeight() == 20; }},
        {"[StandardDataFont]\nTFont 1 20 0 0 0 90 90 0 0 0 0 0 0 74 Arial\n4278190335",
         [] { return *DefaultTextColour == *wxRED && DefaultFont->GetRecordPixelSize().GetHeight() == 20; }},
    };
    for (const Case& c : cases) {
        TempFile file("drevon2.prf");
        file.Write(c.bytes);
        // Reading must succeed even though the last line has no line feed.
        ASSERT_TRUE(ReadDefaultParameters(file.Path()));
        EXPECT_TRUE(c.taken()) << "file: " << c.bytes;
        CreateDrawingResources();
    }
}

TEST_F(DefaultParameters, PageRecordsOfEveryFormAreRead)
{
    struct Case
    {
        const char* line;
        int width, height, resolution, unitType, paperId;
    };
    // Width, height, resolution, unit type and paper id expected after reading each line; the
    // shortest form, with no resolution or unit, leaves resolution 100 and pixels.
    const Case cases[] = {
        // A newer record version: its extra fields follow the page-field line and are skipped.
        {"TPage 4 -7 1200 900 9 1 1 2 254 4 0 7 more fields\n", 1200, 900, 254, UNIT_MILLIMETER, 9},
        {"TPage 3 -5 1200 900 9 2 0.1 1 254 6 4 11 Millimeters\n", 1200, 900, 254, UNIT_MILLIMETER, 3},
        // Sub-version -4 stored the unit name in Windows-1252 ("Kilom\xE8tres").
        {"TPage 3 -4 1100 700 9 1 1 2 300 6 0 10 Kilom\xE8tres\n", 1100, 700, 300, UNIT_KILOMETER, 3},
        {"TPage 3 -6 1000 800 9 1 1 2 150 6 0 6 Inches\n", 1000, 800, 150, UNIT_INCH_DECIMAL, 9},
        {"TPage 3 -3 900 600 9 1 1 2 200 30 0\n", 900, 600, 200, UNIT_FOOT, 3},
        {"TPage 3 850 1100 9 1\n", 850, 1100, 100, UNIT_PIXEL, 3},
    };
    for (const Case& c : cases) {
        // Reset first, since each case checks fields that an earlier case may have set.
        CreateDrawingResources();
        TempFile file("drevon2.prf");
        file.Write(std::string("[StandardDataPage]\n") + c.line);
        ASSERT_TRUE(ReadDefaultParameters(file.Path()));
        EXPECT_EQ(DefaultPage->GetWidth(), c.width) << c.line;
        EXPECT_EQ(DefaultPage->GetHeight(), c.height) << c.line;
        EXPECT_EQ(DefaultPage->GetResolution(), c.resolution) << c.line;
        EXPECT_EQ(DefaultPage->GetUnitType(), c.unitType) << c.line;
        EXPECT_EQ(DefaultPage->GetPaperId(), c.paperId) << c.line;
    }
}

// A dimension-font section sets the dimension font and the colour that follows it, here with alpha
// 0, while the default text colour stays opaque black.
TEST_F(DefaultParameters, ColourAfterAWholeFontIsTaken)
{
    TempFile file("drevon2.prf");
    file.Write("[StandardDataFontDim]\nTFont 1 20 0 0 0 92 90 0 0 0 0 0 0 74 Arial\n16711680\n");
    ASSERT_TRUE(ReadDefaultParameters(file.Path()));
    EXPECT_EQ(*DimensionTextColour, wxColour(0, 0, 255, 0)) << "a stored colour is taken as it is";
    EXPECT_EQ(DimensionFont->GetRecordPixelSize().GetHeight(), 20);
    EXPECT_EQ(*DefaultTextColour, wxColour(0, 0, 0, 255));
}

TEST_F(DefaultParameters, NoFileLeavesTheDefaults)
{
    const std::string builtIn = Snapshot();
    // An empty path and a path in a missing folder both answer false and change nothing.
    EXPECT_FALSE(ReadDefaultParameters(wxEmptyString));
    EXPECT_FALSE(ReadDefaultParameters("/nonexistent/folder/drevon2.prf"));
    EXPECT_EQ(Snapshot(), builtIn);
}

TEST_F(DefaultParameters, FailedWriteLeavesTheOldFile)
{
    TempFile file("drevon2.prf");
    file.Write("old contents\n");
    // A file-size limit below the size of the defaults makes the write fail as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that writing past the limit makes the write call fail with an error
    // instead of ending the process.
    void (*savedHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 64 bytes is less than the defaults file: the pen header and its record alone take 56 bytes.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    wxString error;
    const bool written = WriteDefaultParameters(file.Path(), &error);
    // The limit and the handler are restored right after the write and before any check, so no
    // later code runs under them.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty()) << "the failure is reported";
    // The old contents survive a failed write, so the new text is expected to go elsewhere until
    // it is complete.
    EXPECT_EQ(file.Read(), "old contents\n");
    wxArrayString left;
    wxDir::GetAllFiles(wxFileName(file.Path()).GetPath(), &left);
    // The count of one assumes that the temporary file's folder holds nothing but this file.
    EXPECT_EQ(left.size(), 1u) << "no temporary file is left behind";
}

TEST_F(DefaultParameters, WriteReplacesTheFileWithoutLeftovers)
{
    TempFile file("drevon2.prf");
    file.Write("old contents\n");
    // Writing over an existing file succeeds and replaces its contents.
    ASSERT_TRUE(WriteDefaultParameters(file.Path()));
    EXPECT_NE(file.Read().find("[StandardDataPen]"), std::string::npos);
    wxArrayString left;
    wxDir::GetAllFiles(wxFileName(file.Path()).GetPath(), &left);
    EXPECT_EQ(left.size(), 1u);
}

TEST_F(DefaultParameters, WriteIntoAMissingFolderFails)
{
    wxString error;
    // A folder that does not exist makes the write fail and fills in an error text.
    EXPECT_FALSE(WriteDefaultParameters("/nonexistent/folder/drevon2.prf", &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
