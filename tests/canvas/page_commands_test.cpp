/*
 * Exercises the canvas client's page commands (fitting the page to a printer sheet, printer and
 * page setup, the default page, and choosing a new page) by letting scripted dialogs and popup
 * menus answer them against a test print server. Each test starts from an 800 x 1000 page on a
 * client whose refresh count was zeroed after its first layout. It then checks what the commands
 * return, the page size and size mode, the document's modified flag and the number of repaints.
 * Where the page was refitted, it also checks that the scrolled area is the page times the zoom.
 */
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/statbox.h>

#include "canvas/client.h"
#include "canvas/yield.h"
#include "cups_server.h"
#include "model/drawing_resources.h"
#include "modal_script.h"
#include "popup_script.h"

namespace {

// The title that every printer and paper dialog script waits for before it acts.
const wxString kPrinterPaper = "Select Printer / Paper";

// Counts the repaints the canvas asks for.
class TCountingClient : public TClient
{
public:
    using TClient::TClient;
    // Counts each repaint request and still forwards it to TClient, so painting happens as usual
    // while the count grows.
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override
    {
        ++refreshes;
        TClient::Refresh(erase, rect);
    }
    int refreshes = 0;
};

// The dialog's choices are told apart only by the caption of the static box that is their direct
// parent; a choice nested deeper inside a box does not match.
wxChoice* FramedChoice(wxWindow* dialog, const wxString& caption)
{
    return FindChild<wxChoice>(dialog, [&](wxChoice* choice) {
        auto* box = dynamic_cast<wxStaticBox*>(choice->GetParent());
        return box && box->GetLabel() == caption;
    });
}

// ASSERT_* in a void helper only returns from the helper, so a missing choice or label stops the
// selection and fails the test, but the caller goes on.
void Choose(wxChoice* choice, const wxString& label)
{
    ASSERT_TRUE(choice);
    const int item = choice->FindString(label);
    ASSERT_NE(item, wxNOT_FOUND) << label;
    choice->SetSelection(item);
    // SetSelection emits no event, so a wxEVT_CHOICE event carrying the index and the control is
    // sent through the handler, the way a user's pick would reach the dialog.
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetInt(item);
    event.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(event);
}

// The printer and paper dialog answered with the file queue's A5 sheet, or cancelled.
ModalScript::Run ChooseA5(bool accept)
{
    return [accept](wxDialog* d) {
        Choose(FramedChoice(d, "Printer"), TCupsTestServer::kFileQueue);
        wxChoice* paper = FramedChoice(d, "Paper");
        ASSERT_TRUE(paper);
        // Every paper whose label contains "A5" is chosen in turn, so the last such entry stays
        // selected; if none matches, the paper choice is left as the dialog set it.
        for (unsigned i = 0; i < paper->GetCount(); ++i)
            if (paper->GetString(i).Contains("A5")) Choose(paper, paper->GetString(i));
        // The button pressed decides the outcome: OK stores the file queue and A5, Cancel leaves
        // the page as it was.
        PressButton(d, accept ? wxID_OK : wxID_CANCEL);
    };
}

} // namespace

class PageCommands : public CupsServerTest
{
protected:
    void SetUp() override
    {
        // The print server comes up before the drawing resources and is torn down after them, in
        // reverse order.
        CupsServerTest::SetUp();
        CreateDrawingResources();
        frame = new wxFrame(nullptr, wxID_ANY, "page", wxDefaultPosition, wxSize(420, 340));
        frame->Show();
        client = MakeClient(800, 1000);
    }
    void TearDown() override
    {
        // Destroy only schedules deletion; yielding lets the frame and its clients go before the
        // drawing resources they use are freed.
        frame->Destroy();
        YieldEvents();
        DeleteDrawingResources();
        CupsServerTest::TearDown();
    }
    TCountingClient* MakeClient(int width, int height)
    {
        auto* made = new TCountingClient(frame, width, height);
        // The size event and yield let layout and the first paints finish, and the count is then
        // reset, so a test counts only the repaints its own commands cause.
        frame->SendSizeEvent();
        YieldEvents();
        made->refreshes = 0;
        return made;
    }
    wxSize PageSize() const { return client->GetPage()->GetSize(); }
    // What the user can scroll over: the page times the zoom.
    void ExpectScrolledOverThePage()
    {
        const double zoom = client->GetZoom();
        // Rounded to the nearest pixel: at zoom 2 an A5 page of 504 x 748 gives 1008 x 1496.
        EXPECT_EQ(client->GetVirtualSize(),
                  wxSize(int(PageSize().x * zoom + 0.5), int(PageSize().y * zoom + 0.5)));
    }

    wxFrame* frame = nullptr;
    TCountingClient* client = nullptr;
};

TEST_F(PageCommands, PageFromPaperFitsThePrintableAreaAndMarksTheDocument)
{
    // A zoom of 2 makes the virtual size differ from the page size, so the scroll check proves the
    // zoom is applied.
    client->SetZoom(2.0);
    client->SetModified(0);
    client->refreshes = 0;
    {
        ModalScript script;
        script.Script(ChooseA5(false), ModalScript::TitleIs(kPrinterPaper));
        // Cancelling returns 0 and changes nothing: no resize, no modified flag, no repaint.
        EXPECT_EQ(client->SetPageFromPaper(), 0);
        EXPECT_EQ(PageSize(), wxSize(800, 1000));
        EXPECT_EQ(client->IsModified(), 0);
        EXPECT_EQ(client->refreshes, 0);
    }
    {
        ModalScript script;
        script.Script(ChooseA5(true), ModalScript::TitleIs(kPrinterPaper));
        EXPECT_EQ(client->SetPageFromPaper(), 1);
        EXPECT_EQ(PageSize(), wxSize(504, 748)); // (148 - 20) x (210 - 20) mm at 100 pixels per inch
        EXPECT_EQ(client->GetPage()->GetSizeMode(), PAGE_SIZE_FROM_PAPER);
        EXPECT_EQ(client->IsModified(), 1);
        EXPECT_GT(client->refreshes, 0);
        ExpectScrolledOverThePage();
    }
    {
        // Margins wider than the sheet: the paper is taken, the page keeps its size.
        client->SetModified(0);
        client->refreshes = 0;
        // 80 on the left plus 80 on the right exceeds A5's 148 mm width, so no printable area is
        // left to fit the page to.
        client->GetPage()->GetPageSetupData().SetMarginTopLeft(wxPoint(80, 10));
        client->GetPage()->GetPageSetupData().SetMarginBottomRight(wxPoint(80, 10));
        // Letter is set first so that reading A5 back proves the dialog's paper was stored even
        // though the call returns 0.
        client->GetPage()->SetPaperId(wxPAPER_LETTER);
        ModalScript script;
        script.Script(ChooseA5(true), ModalScript::TitleIs(kPrinterPaper));
        EXPECT_EQ(client->SetPageFromPaper(), 0);
        EXPECT_EQ(client->GetPage()->GetPaperId(), wxPAPER_A5);
        EXPECT_EQ(PageSize(), wxSize(504, 748));
        EXPECT_EQ(client->IsModified(), 0);
        EXPECT_EQ(client->refreshes, 0);
    }
}

TEST_F(PageCommands, PrinterAndPageSetupRedisplayOnlyWhenThePageWasRefitted)
{
    client->SetModified(0);
    // In custom size mode, accepted dialogs store the paper without resizing the page.
    client->GetPage()->SetSizeMode(PAGE_SIZE_CUSTOM);
    {
        ModalScript script;
        script.Script(ChooseA5(true), ModalScript::TitleIs(kPrinterPaper));
        EXPECT_EQ(client->PrinterSetup(), PAGE_DIALOG_ACCEPTED);
        EXPECT_EQ(client->GetPage()->GetPaperId(), wxPAPER_A5);
        EXPECT_EQ(PageSize(), wxSize(800, 1000));
        EXPECT_EQ(client->IsModified(), 0);
        EXPECT_EQ(client->refreshes, 0);
    }
    {
        ModalScript script;
        script.Answer(wxID_OK);
        EXPECT_EQ(client->PageSetup(), PAGE_DIALOG_ACCEPTED);
        EXPECT_EQ(PageSize(), wxSize(800, 1000));
        EXPECT_EQ(client->IsModified(), 0);
        EXPECT_EQ(client->refreshes, 0);
    }
    // From here on the page follows the paper, so accepting a dialog refits it to the A5 already
    // stored.
    client->GetPage()->SetSizeMode(PAGE_SIZE_FROM_PAPER);
    {
        ModalScript script;
        script.Answer(wxID_CANCEL);
        // One cancelling script answers both dialogs; each returns PAGE_DIALOG_CANCELLED and
        // leaves the page alone.
        EXPECT_EQ(client->PageSetup(), PAGE_DIALOG_CANCELLED);
        EXPECT_EQ(client->PrinterSetup(), PAGE_DIALOG_CANCELLED);
        EXPECT_EQ(PageSize(), wxSize(800, 1000));
        EXPECT_EQ(client->IsModified(), 0);
    }
    {
        ModalScript script;
        script.Answer(wxID_OK);
        EXPECT_EQ(client->PageSetup(), PAGE_DIALOG_REFITTED);
        EXPECT_EQ(PageSize(), wxSize(504, 748));
        EXPECT_EQ(client->IsModified(), 1);
        EXPECT_GT(client->refreshes, 0);
        ExpectScrolledOverThePage();
    }
    client->SetModified(0);
    {
        ModalScript script;
        script.Script(
            [](wxDialog* d) {
                // Only the printer is changed; the paper choice is left as the dialog shows it.
                Choose(FramedChoice(d, "Printer"), TCupsTestServer::kPdfQueue);
                PressButton(d, wxID_OK);
            },
            ModalScript::TitleIs(kPrinterPaper));
        EXPECT_EQ(client->PrinterSetup(), PAGE_DIALOG_REFITTED);
        // A5 is not among that printer's papers: the page keeps it, and is refitted to it.
        EXPECT_EQ(client->GetPage()->GetPaperId(), wxPAPER_A5);
        EXPECT_EQ(PageSize(), wxSize(504, 748));
        EXPECT_EQ(client->IsModified(), 1);
        ExpectScrolledOverThePage();
    }
}

TEST_F(PageCommands, TheDefaultPageCarriesEverythingButPaperAndLayerNames)
{
    TPage* page = client->GetPage();
    page->SetPageSize(wxSize(640, 480));
    page->ShowGrid(1);
    page->SetGridSize(wxSize(25, 25));
    page->SetBackgroundColour(*wxBLUE);
    page->SetLayerName(0, "Walls");
    page->SetPaperId(wxPAPER_A5);
    // Storing the default page returns 1 and does not repaint the source client.
    EXPECT_EQ(client->SetPageAsDefault(), 1);
    EXPECT_EQ(client->refreshes, 0);

    // A second client on the same frame, starting from a 10 x 10 page.
    TCountingClient* other = MakeClient(10, 10);
    other->SetModified(0);
    EXPECT_EQ(other->SetDefaultPage(), 1);
    const TPage* taken = other->GetPage();
    EXPECT_EQ(taken->GetSize(), wxSize(640, 480));
    EXPECT_EQ(taken->GetSizeMode(), PAGE_SIZE_CUSTOM);
    EXPECT_EQ(taken->IsGridShown(), 1);
    EXPECT_EQ(taken->GetGridSize(), wxSize(25, 25));
    EXPECT_EQ(taken->GetBackgroundColour(), *wxBLUE);
    // The layer name set as "Walls" comes back as "1", and the paper is not carried over.
    EXPECT_EQ(taken->GetLayerName(0), "1");
    EXPECT_NE(taken->GetPaperId(), wxPAPER_A5);
    // Taking the default page repaints but does not mark the document modified.
    EXPECT_EQ(other->IsModified(), 0);
    EXPECT_GT(other->refreshes, 0);
    EXPECT_EQ(other->GetVirtualSize(), wxSize(640, 480));

    // With no global default page both calls return 0; the pointer is restored so that later code
    // sees it again.
    TPage* kept = DefaultPage;
    DefaultPage = nullptr;
    EXPECT_EQ(client->SetPageAsDefault(), 0);
    EXPECT_EQ(other->SetDefaultPage(), 0);
    DefaultPage = kept;
}

TEST_F(PageCommands, ANewDocumentTakesTheChosenKindOfPageUnmodified)
{
    {
        // The popup script picks this label from the first menu shown and records every menu's
        // entries.
        PopupScript menu = PopupScript::Choose("Drawing to export (png, jpg)");
        ModalScript script;
        script.Script([](wxDialog* d) { PressButton(d, wxID_OK); }, ModalScript::TitleIs("Page Size"));
        EXPECT_EQ(client->ChooseNewPage(), 1);
        EXPECT_EQ(PageSize(), wxSize(400, 300));
        EXPECT_EQ(client->GetPage()->GetSizeMode(), PAGE_SIZE_CUSTOM);
        EXPECT_EQ(client->IsModified(), 0);
        ASSERT_EQ(menu.Count(), 1);
        std::vector<wxString> labels;
        for (const PopupEntry& entry : menu.shown[0])
            labels.push_back(entry.label);
        // The menu offers exactly these four kinds, in this order.
        EXPECT_EQ(labels, (std::vector<wxString>{"Default page", "Sheet from printer",
                                                 "Drawing to export (png, jpg)", "From a model"}));
    }
    {
        PopupScript menu = PopupScript::Choose("Sheet from printer");
        ModalScript script;
        script.Script(ChooseA5(false), ModalScript::TitleIs(kPrinterPaper));
        EXPECT_EQ(client->ChooseNewPage(), 0);
        EXPECT_EQ(client->IsModified(), 0);
    }
    {
        PopupScript menu = PopupScript::Choose("Sheet from printer");
        ModalScript script;
        script.Script(ChooseA5(true), ModalScript::TitleIs(kPrinterPaper));
        EXPECT_EQ(client->ChooseNewPage(), 1);
        EXPECT_EQ(PageSize(), wxSize(504, 748));
        // Even after an accepted sheet dialog, a new document's page starts unmodified.
        EXPECT_EQ(client->IsModified(), 0);
    }
    {
        // The model command is the document window's; a plain canvas opens none.
        PopupScript menu = PopupScript::Choose("From a model");
        EXPECT_EQ(client->ChooseNewPage(), 0);
    }
    {
        client->SetModified(1);
        // A label the menu lacks leaves the menu unanswered: the call returns 0 and the modified
        // flag set just before stays 1.
        PopupScript menu = PopupScript::Choose("no such item");
        EXPECT_EQ(client->ChooseNewPage(), 0);
        EXPECT_EQ(client->IsModified(), 1);
    }
}
