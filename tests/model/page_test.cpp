/*
 * Covers TPage as a page of a drawing: its defaults, its two ways of copying, and sizing by hand
 * or from the paper in its wxPageSetupDialogData. It also covers layer names, the draw area used
 * while painting, units, paper id and orientation checks, and the page-setup dialog. UseA4 sets an
 * A4 paper size, and PageSetupAnswer hooks modal dialogs so that the real dialog is answered
 * without a user. A size from paper is the paper in mm, less the margins, converted to pixels at
 * the page's resolution per inch.
 */
#include <gtest/gtest.h>

#include <wx/modalhook.h>
#include <wx/printdlg.h>

#include "model/page.h"
#include "units/unit.h"

namespace {

// An A4 sheet (210 x 297 mm) with the default margins of 10 mm.
void UseA4(TPage& page)
{
    // Only the paper size changes, and the margins stay at their default 10 mm each.
    page.GetPageSetupData().SetPaperSize(wxSize(210, 297));
}

// Answers the page-setup dialog: edits its data as a user would, then closes it with answer.
class PageSetupAnswer : public wxModalDialogHook
{
public:
    PageSetupAnswer(int answer, int orientation) : m_answer(answer), m_orientation(orientation)
    {
        // While this object lives, wx calls Enter for every modal dialog shown, so each answer
        // applies only inside its own block.
        Register();
    }
    ~PageSetupAnswer() override { Unregister(); }
    // Counts the page-setup dialogs that reached Enter.
    int shown = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        // Any other dialog gets wxID_NONE, which lets wx show it as usual.
        auto* pageSetup = dynamic_cast<wxPageSetupDialogBase*>(dialog);
        if (!pageSetup) return wxID_NONE;
        ++shown;
        wxPageSetupDialogData& data = pageSetup->GetPageSetupDialogData();
        data.GetPrintData().SetOrientation(static_cast<wxPrintOrientation>(m_orientation));
        data.SetPaperSize(wxSize(210, 297));
        data.SetMarginTopLeft(wxPoint(10, 10));
        data.SetMarginBottomRight(wxPoint(10, 10));
        // Returning a button id ends the dialog with that id without showing it.
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
    int m_orientation;
};

} // namespace

TEST(Page, NewPageDefaults)
{
    TPage page(800, 1000);
    EXPECT_EQ(page.GetKind(), KIND_PAGE);
    EXPECT_EQ(page.x1, 0);
    EXPECT_EQ(page.y1, 0);
    EXPECT_EQ(page.GetWidth(), 800);
    EXPECT_EQ(page.GetHeight(), 1000);
    EXPECT_EQ(page.GetBackgroundColour(), *wxWHITE);
    EXPECT_EQ(page.GetResolution(), 100);
    EXPECT_EQ(page.GetRatio(), 1.0);
    EXPECT_EQ(page.GetDecimals(), 0);
    EXPECT_EQ(page.GetUnitType(), 1);
    EXPECT_EQ(page.IsSnapEnabled(), 0);
    EXPECT_EQ(page.IsGridShown(), 0);
    EXPECT_EQ(page.GetSnapSize(), wxSize(10, 10));
    EXPECT_EQ(page.GetGridSize(), wxSize(10, 10));
    EXPECT_EQ(page.GetOrigin(), wxPoint(0, 0));
    EXPECT_EQ(page.GetVisibleLayers(), 0xFFFF);
    EXPECT_EQ(page.GetActiveLayer(), 8);
    EXPECT_EQ(page.GetProtectedLayers(), 0);
    EXPECT_EQ(page.GetSizeMode(), 0);
    for (int i = 0; i < LAYER_COUNT; ++i)
        EXPECT_EQ(page.GetLayerName(i), wxString::Format("%d", i + 1));
    const wxPageSetupDialogData& data = page.GetPageSetupData();
    EXPECT_EQ(data.GetMarginTopLeft(), wxPoint(10, 10));
    EXPECT_EQ(data.GetMarginBottomRight(), wxPoint(10, 10));
    EXPECT_TRUE(data.GetEnableMargins());
    EXPECT_TRUE(data.GetEnableOrientation());
    EXPECT_TRUE(data.GetEnablePaper());
    EXPECT_TRUE(data.GetEnablePrinter());
}

TEST(Page, CopyFromKeepsPaperAndLayerNames)
{
    TPage source(400, 300);
    source.SetLayerName(0, "Walls");
    source.SetPaperId(wxPAPER_A3);
    source.SetOrientation(wxLANDSCAPE);
    source.GetPageSetupData().SetMarginTopLeft(wxPoint(5, 5));
    source.SetResolution(254);
    source.SetRatio(0.01);
    source.SetDecimals(2);
    source.SetUnitType(5);
    source.EnableSnap(1);
    source.SetSnapSizeXY(4, 6);
    source.ShowGrid(1);
    source.SetGridSizeXY(20, 30);
    source.SetOrigin(wxPoint(7, 9));
    source.SetBackgroundColour(wxColour(10, 20, 30));
    source.SetVisibleLayers(0x0F);
    source.SetActiveLayer(LAYER_2);
    source.SetProtectedLayers(LAYER_3);
    source.SetSizeMode(PAGE_SIZE_FROM_PAPER);

    TPage target(800, 1000);
    target.SetPaperId(wxPAPER_A4);
    // The target takes the size, resolution, units, snap, grid, origin, colour, layers and size
    // mode. It keeps its own layer names and page-setup data, so its paper, orientation and
    // margins stay A4, portrait and 10 mm.
    EXPECT_TRUE(target.CopyFrom(source));
    EXPECT_EQ(target.GetLayerName(0), "1");
    EXPECT_EQ(target.GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(target.GetOrientation(), wxPORTRAIT);
    EXPECT_EQ(target.GetPageSetupData().GetMarginTopLeft(), wxPoint(10, 10));
    EXPECT_EQ(target.GetWidth(), 400);
    EXPECT_EQ(target.GetHeight(), 300);
    EXPECT_EQ(target.GetResolution(), 254);
    EXPECT_EQ(target.GetRatio(), 0.01);
    EXPECT_EQ(target.GetDecimals(), 2);
    EXPECT_EQ(target.GetUnitType(), 5);
    EXPECT_EQ(target.IsSnapEnabled(), 1);
    EXPECT_EQ(target.GetSnapSize(), wxSize(4, 6));
    EXPECT_EQ(target.IsGridShown(), 1);
    EXPECT_EQ(target.GetGridSize(), wxSize(20, 30));
    EXPECT_EQ(target.GetOrigin(), wxPoint(7, 9));
    EXPECT_EQ(target.GetBackgroundColour(), wxColour(10, 20, 30));
    EXPECT_EQ(target.GetVisibleLayers(), 0x0F);
    EXPECT_EQ(target.GetActiveLayer(), LAYER_2);
    EXPECT_EQ(target.GetProtectedLayers(), LAYER_3);
    EXPECT_EQ(target.GetSizeMode(), PAGE_SIZE_FROM_PAPER);
    // Copying a page onto itself is accepted.
    EXPECT_TRUE(target.CopyFrom(target));

    // A copy made by construction is a whole copy, and still a page.
    TPage whole(source);
    EXPECT_EQ(whole.GetKind(), KIND_PAGE);
    EXPECT_EQ(whole.GetLayerName(0), "Walls");
    EXPECT_EQ(whole.GetPaperId(), wxPAPER_A3);
    EXPECT_EQ(whole.GetOrientation(), wxLANDSCAPE);
}

TEST(Page, SetPageSize)
{
    struct Case
    {
        wxSize size;
        bool accepted;
    };
    for (const Case& c : {Case{{0, 100}, false}, Case{{100, -5}, false}, Case{{400, 300}, true}}) {
        TPage page(800, 1000);
        page.SetSizeMode(PAGE_SIZE_FROM_PAPER);
        // Only a positive width and height are taken. An accepted size switches the page to a
        // custom size mode, and a refused one leaves the mode as it was.
        EXPECT_EQ(page.SetPageSize(c.size), c.accepted) << c.size.x << " x " << c.size.y;
        EXPECT_EQ(page.GetSize(), c.accepted ? c.size : wxSize(800, 1000));
        EXPECT_EQ(page.GetSizeMode(), c.accepted ? PAGE_SIZE_CUSTOM : PAGE_SIZE_FROM_PAPER);
        EXPECT_EQ(page.x1, 0);
        EXPECT_EQ(page.y1, 0);
    }
}

TEST(Page, FitToPaperA4)
{
    TPage page(800, 1000);
    UseA4(page);
    ASSERT_TRUE(page.FitToPaper());
    // The drawable width is 210 - 20 = 190 mm, which is 7.48 inches, or 748 pixels at resolution
    // 100. The height is 277 mm, which gives 1090.55 and rounds to 1091.
    EXPECT_EQ(page.GetSize(), wxSize(748, 1091));
    EXPECT_EQ(page.GetSizeMode(), PAGE_SIZE_FROM_PAPER);

    // Landscape swaps the paper's sides, so the fitted page swaps too.
    page.SetOrientation(wxLANDSCAPE);
    ASSERT_TRUE(page.FitToPaper());
    EXPECT_EQ(page.GetSize(), wxSize(1091, 748));
    EXPECT_EQ(page.x1, 0);
    EXPECT_EQ(page.y1, 0);

    // The toolkit's own A4 is the same sheet.
    TPage fromId(800, 1000);
    // Setting the paper by its id gives the same 748 by 1091.
    fromId.GetPageSetupData().SetPaperSize(wxPAPER_A4);
    ASSERT_TRUE(fromId.FitToPaper());
    EXPECT_EQ(fromId.GetSize(), wxSize(748, 1091));
}

TEST(Page, FitToPaperRefusesPagesThatCannotBeDrawn)
{
    struct Case
    {
        const char* what;
        wxSize paper;
        wxPoint marginTopLeft;
        int resolution;
    };
    // 200 mm on the left plus the default 10 mm on the right leave 0 of the 210 mm wide sheet. At
    // resolution 100000, 190 mm would be about 748031 pixels.
    const Case cases[] = {
        {"margins as wide as the paper", {210, 297}, {200, 10}, 100},
        {"margins past the paper", {210, 297}, {10, 300}, 100},
        {"resolution 0", {210, 297}, {10, 10}, 0},
        {"negative resolution", {210, 297}, {10, 10}, -100},
        {"more pixels than a page holds", {210, 297}, {10, 10}, 100000},
    };
    for (const Case& c : cases) {
        TPage page(800, 1000);
        page.SetSizeMode(PAGE_SIZE_CUSTOM);
        page.GetPageSetupData().SetPaperSize(c.paper);
        page.GetPageSetupData().SetMarginTopLeft(c.marginTopLeft);
        page.SetResolution(c.resolution);
        // A refused fit changes neither the size nor the size mode, which a successful fit sets to
        // follow the paper.
        EXPECT_FALSE(page.FitToPaper()) << c.what;
        EXPECT_EQ(page.GetSize(), wxSize(800, 1000)) << c.what;
        EXPECT_EQ(page.GetSizeMode(), PAGE_SIZE_CUSTOM) << c.what;
    }
}

TEST(Page, LayerNamesOutsideTheEightLayers)
{
    TPage page(800, 1000);
    EXPECT_EQ(page.GetLayerName(8), "");
    EXPECT_EQ(page.GetLayerName(-1), "");
    // Only indices 0 to 7 take a name; others are refused, and reading them gives an empty name.
    EXPECT_FALSE(page.SetLayerName(8, "x"));
    EXPECT_FALSE(page.SetLayerName(-1, "x"));
    EXPECT_TRUE(page.SetLayerName(7, "Notes"));
    EXPECT_EQ(page.GetLayerName(7), "Notes");
    for (int i = 0; i < LAYER_COUNT; ++i)
        EXPECT_EQ(LayerBit(i), 1 << i);
    EXPECT_EQ(LAYER_8, 128);
}

TEST(Page, DrawArea)
{
    TPage page(800, 1000);
    // Outside a paint the test is against the whole page, edges included.
    page.ClearDrawArea();
    // A rect starting at x 800 touches the page's right edge and counts, while one starting at 801
    // does not.
    EXPECT_TRUE(page.IsInDrawArea(TRect(800, 10, 20, 20)));
    EXPECT_FALSE(page.IsInDrawArea(TRect(801, 10, 20, 20)));

    page.SetDrawArea(TRect(100, 100, 50, 50));
    // This rect only touches the area's corner at (150, 150) and still counts.
    EXPECT_TRUE(page.IsInDrawArea(TRect(150, 150, 10, 10)));
    EXPECT_FALSE(page.IsInDrawArea(TRect(0, 0, 50, 50)));

    page.ClearDrawArea();
    EXPECT_TRUE(page.IsInDrawArea(TRect(0, 0, 50, 50)));
}

TEST(Page, UnitsOfThePage)
{
    struct Case
    {
        int unitType;
        int style;
    };
    // Unit types 10 and 11 have number styles of their own, 31 and 30. The other types tried give
    // 6.
    for (const Case& c : {Case{10, 31}, Case{11, 30}, Case{0, 6}, Case{1, 6}, Case{9, 6}}) {
        TPage page(800, 1000);
        page.SetUnitType(c.unitType);
        EXPECT_EQ(page.GetNumberStyle(), c.style) << c.unitType;
    }

    TPage page(800, 1000);
    page.SetResolution(254);
    page.SetRatio(0.01);
    page.SetDecimals(2);
    page.SetUnitType(6);
    TUnite unit(L"kept", 1, 2.0, 3, 40, 2, 1);
    // GetUnit overwrites the resolution, ratio, decimals and unit type, and keeps the name and the
    // grid and snap sizes that unit already held.
    EXPECT_TRUE(page.GetUnit(unit));
    EXPECT_EQ(unit.resolution, 254);
    EXPECT_EQ(unit.ratio, 0.01);
    EXPECT_EQ(unit.decimals, 2);
    EXPECT_EQ(unit.unitType, 6);
    EXPECT_STREQ(unit.name, L"kept");
    EXPECT_EQ(unit.gridSize, 40);
    EXPECT_EQ(unit.snapSize, 2);
    EXPECT_EQ(TUnites::FindPresetForPage(&page), 8);
    EXPECT_EQ(page.GetUnitName(), "meters");
}

TEST(Page, PaperIdAndOrientationTheToolkitDoesNotKnow)
{
    TPage page(800, 1000);
    page.SetPaperId(wxPAPER_A1);
    EXPECT_EQ(page.GetPaperId(), wxPAPER_A1);
    // wxPAPER_A1 is accepted, but the id after it and a negative id both become wxPAPER_NONE.
    page.SetPaperId(wxPAPER_A1 + 1);
    EXPECT_EQ(page.GetPaperId(), wxPAPER_NONE);
    page.SetPaperId(-3);
    EXPECT_EQ(page.GetPaperId(), wxPAPER_NONE);
    page.SetOrientation(wxLANDSCAPE);
    EXPECT_EQ(page.GetOrientation(), wxLANDSCAPE);
    // An orientation that is neither portrait nor landscape falls back to portrait.
    page.SetOrientation(7);
    EXPECT_EQ(page.GetOrientation(), wxPORTRAIT);
}

TEST(Page, AcceptedPageSetupRefitsOnlyAPageThatFollowsItsPaper)
{
    TPage page(800, 1000);
    // The accepted data starts as a copy of the page's own, so the margins stay at 10 mm.
    wxPageSetupDialogData accepted(page.GetPageSetupData());
    accepted.SetPaperSize(wxSize(210, 297));
    accepted.GetPrintData().SetOrientation(wxLANDSCAPE);

    page.SetSizeMode(PAGE_SIZE_CUSTOM);
    // A custom-size page takes the new orientation but keeps its size.
    EXPECT_EQ(page.AcceptPageSetup(accepted), PAGE_DIALOG_ACCEPTED);
    EXPECT_EQ(page.GetSize(), wxSize(800, 1000));
    EXPECT_EQ(page.GetOrientation(), wxLANDSCAPE);

    page.SetSizeMode(PAGE_SIZE_FROM_PAPER);
    // A page that follows its paper is refitted, so landscape A4 gives 1091 by 748.
    EXPECT_EQ(page.AcceptPageSetup(accepted), PAGE_DIALOG_REFITTED);
    EXPECT_EQ(page.GetSize(), wxSize(1091, 748));
}

TEST(Page, PageSetupDialog)
{
    {
        TPage page(800, 1000);
        page.SetSizeMode(PAGE_SIZE_FROM_PAPER);
        PageSetupAnswer answer(wxID_CANCEL, wxLANDSCAPE);
        // The hook set landscape on the dialog's data, but on cancel the page's orientation and
        // size stay as they were.
        EXPECT_EQ(page.RunPageSetupDialog(nullptr), PAGE_DIALOG_CANCELLED);
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(page.GetSize(), wxSize(800, 1000));
        EXPECT_EQ(page.GetOrientation(), wxPORTRAIT);
    }
    {
        TPage page(800, 1000);
        page.SetSizeMode(PAGE_SIZE_CUSTOM);
        PageSetupAnswer answer(wxID_OK, wxLANDSCAPE);
        EXPECT_EQ(page.RunPageSetupDialog(nullptr), PAGE_DIALOG_ACCEPTED);
        EXPECT_EQ(page.GetSize(), wxSize(800, 1000));
        EXPECT_EQ(page.GetOrientation(), wxLANDSCAPE);
    }
    {
        TPage page(800, 1000);
        page.SetSizeMode(PAGE_SIZE_FROM_PAPER);
        PageSetupAnswer answer(wxID_OK, wxLANDSCAPE);
        // On OK, a page that follows its paper is refitted to landscape A4 and keeps following the
        // paper.
        EXPECT_EQ(page.RunPageSetupDialog(nullptr), PAGE_DIALOG_REFITTED);
        EXPECT_EQ(page.GetSize(), wxSize(1091, 748));
        EXPECT_EQ(page.GetSizeMode(), PAGE_SIZE_FROM_PAPER);
    }
}
