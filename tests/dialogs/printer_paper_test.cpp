/*
 * Tests the printer and paper dialog (TDialogPrinterPaper) and TPage's dialog methods against the
 * CupsServerTest fixture's CUPS server, whose queues kFileQueue and kPdfQueue offer different
 * paper lists. Each test registers ModalScript handlers before calling Run or a TPage method; when
 * a dialog matching a handler's predicate turns modal, the handler reads its controls and presses
 * its buttons. Controls are found by the caption of the static box that frames them, and choices
 * are made by sending the same command events a click sends. Some tests reach into GTK's own
 * page-setup dialog or the X server, and NoPrintServer points libcups at an absent socket for the
 * tests that need no printers.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <cups/cups.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/generic/prntdlgg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/radiobox.h>
#include <wx/statbox.h>

#include "print/printer_info.h"
#include "print/printer_prefs_dialog.h"
#include "cups_server.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/printer_paper.h"
#include "keyboard.h"
#include "log_capture.h"
#include "model/page.h"
#include "modal_script.h"

namespace {

// The title that lets the scripts tell the printer and paper dialog apart from the settings
// dialogs and message boxes that open over it.
const wxString kTitle = "Select Printer / Paper";

// Finds the first choice whose direct parent is a static box with this caption; the Printer and
// Paper lists can only be told apart this way. It returns null when no such choice exists, so
// callers either assert on it or trust that it is there.
wxChoice* FramedChoice(wxWindow* dialog, const wxString& caption)
{
    return FindChild<wxChoice>(dialog, [&](wxChoice* choice) {
        // The cast gives null for a parent that is not a static box, so such choices are skipped.
        auto* box = dynamic_cast<wxStaticBox*>(choice->GetParent());
        return box && box->GetLabel() == caption;
    });
}

// Chooses an entry as a click would.
void Choose(wxControlWithItems* control, int item, wxEventType type)
{
    // The selection is set before the event is sent, so handlers that read GetSelection see the
    // new item; SetSelection alone sends no event in wxWidgets.
    control->SetSelection(item);
    wxCommandEvent event(type, control->GetId());
    // The index also travels in the event, for handlers that read GetInt instead of the control.
    event.SetInt(item);
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// A failing ASSERT here returns only from this helper, not from the test; the test goes on and
// reports the failure.
void ChoosePaper(wxWindow* dialog, const wxString& name)
{
    wxChoice* paper = FramedChoice(dialog, "Paper");
    ASSERT_TRUE(paper);
    // The paper is looked up by its shown name because the same paper can sit at a different index
    // on each printer.
    const int item = paper->FindString(name);
    ASSERT_NE(item, wxNOT_FOUND) << name;
    Choose(paper, item, wxEVT_CHOICE);
}

// The printer counterpart of ChoosePaper, with the same asserts.
void ChoosePrinter(wxWindow* dialog, const wxString& name)
{
    wxChoice* printer = FramedChoice(dialog, "Printer");
    ASSERT_TRUE(printer);
    const int item = printer->FindString(name);
    ASSERT_NE(item, wxNOT_FOUND) << name;
    Choose(printer, item, wxEVT_CHOICE);
}

// Opens the printer's settings from the dialog, then takes the dialog's choice.
void PressPreferencesThenOK(wxDialog* dialog)
{
    // The button is found by its label; the settings dialog it opens runs modally and is answered
    // by another script, so OK is pressed only after that dialog has closed.
    wxButton* preferences =
        FindChild<wxButton>(dialog, [](wxButton* b) { return b->GetLabel() == "Preferences"; });
    ASSERT_TRUE(preferences);
    PressButton(dialog, preferences->GetId());
    PressButton(dialog, wxID_OK);
}

void ChooseOrientation(wxWindow* dialog, int item)
{
    // Takes the dialog's first radio box as the orientation box; in these tests item 0 means
    // portrait and item 1 means landscape.
    auto* box = FindChild<wxRadioBox>(dialog);
    ASSERT_TRUE(box);
    box->SetSelection(item);
    wxCommandEvent event(wxEVT_RADIOBOX, box->GetId());
    event.SetInt(item);
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
}

// The shown name of a printer's paper of that id (or, for wxPAPER_NONE, that size in tenths of mm).
wxString PaperName(const char* printer, int id, wxSize size = wxSize())
{
    // The printer is looked up through FindPrinter with print data that names it, as the dialog
    // looks it up.
    wxPrintData data;
    data.SetPrinterName(printer);
    wxSharedPtr<wxPrinterInfo> info = FindPrinter(data);
    // An unknown printer, or one without a paper database, gives an empty name, and so does a
    // paper it does not list.
    if (!info || !info->GetPaperDatabase()) return wxString();
    wxPrintPaperDatabase* papers = info->GetPaperDatabase().get();
    // The lookup goes by id unless the id is wxPAPER_NONE; then it goes by size in the database's
    // tenths of a millimetre, so a 120 x 170 mm sheet is passed as 1200 x 1700.
    const int index =
        id != wxPAPER_NONE ? FindPaperIndexById(papers, id) : FindPaperIndexBySize(papers, size);
    return index >= 0 ? papers->Item(static_cast<size_t>(index))->GetName() : wxString();
}

} // namespace

using PrinterPaperDialog = CupsServerTest;

// Building the dialog fills its lists at once, so the first block checks them without Run.
TEST_F(PrinterPaperDialog, StartsOnTheNamedPrinterElseTheDefault)
{
    {
        wxPrintData data;
        data.SetPrinterName(TCupsTestServer::kFileQueue);
        data.SetPaperId(wxPAPER_A5);
        data.SetOrientation(wxLANDSCAPE);
        TDialogPrinterPaper dialog(nullptr, &data);
        EXPECT_EQ(dialog.GetTitle(), kTitle);
        wxChoice* printers = FramedChoice(&dialog, "Printer");
        wxChoice* papers = FramedChoice(&dialog, "Paper");
        ASSERT_TRUE(printers && papers);
        // The test server lists two printers, and the file queue offers two papers.
        EXPECT_EQ(printers->GetCount(), 2u);
        EXPECT_EQ(printers->GetStringSelection(), TCupsTestServer::kFileQueue);
        EXPECT_EQ(papers->GetCount(), 2u);
        EXPECT_EQ(papers->GetStringSelection(), PaperName(TCupsTestServer::kFileQueue, wxPAPER_A5));
        // Item 1 of the orientation box stands for the wxLANDSCAPE set in the print data.
        EXPECT_EQ(FindChild<wxRadioBox>(&dialog)->GetSelection(), 1);
        EXPECT_EQ(dialog.GetPrintData()->GetPaperId(), wxPAPER_A5);
    }
    {
        // An unknown printer and a paper the default printer lacks: the default printer; the paper
        // is kept, and no paper of the list is shown as chosen.
        wxPrintData data;
        // "gone" is a name the server does not know, so the dialog falls back to the default
        // printer, kPdfQueue.
        data.SetPrinterName("gone");
        data.SetPaperId(wxPAPER_A3);
        data.SetPaperSize(wxSize(297, 420));
        TDialogPrinterPaper dialog(nullptr, &data);
        ModalScript modal;
        int shownPaper = 0;
        modal.Script(
            [&shownPaper](wxDialog* d) {
                shownPaper = FramedChoice(d, "Paper")->GetSelection();
                PressButton(d, wxID_OK);
            },
            ModalScript::TitleIs(kTitle), 1);
        // Run returns true here because the script accepts with OK.
        ASSERT_TRUE(dialog.Run());
        EXPECT_EQ(shownPaper, wxNOT_FOUND);
        EXPECT_EQ(FramedChoice(&dialog, "Printer")->GetStringSelection(), TCupsTestServer::kPdfQueue);
        // The PDF queue lists three papers, and A3 is not one of them.
        EXPECT_EQ(FramedChoice(&dialog, "Paper")->GetCount(), 3u);
        EXPECT_EQ(dialog.GetPrintData()->GetPrinterName(), TCupsTestServer::kPdfQueue);
        EXPECT_EQ(dialog.GetPrintData()->GetPaperId(), wxPAPER_A3);
        // The paper size is in millimetres, and the dialog keeps it unchanged.
        EXPECT_EQ(dialog.GetPrintData()->GetPaperSize(), wxSize(297, 420));
    }
}

TEST_F(PrinterPaperDialog, APaperTheNextPrinterLacksComesBackWithThePrinterThatHasIt)
{
    // The test starts on the file queue's A5, which the PDF queue does not list.
    wxPrintData data;
    data.SetPrinterName(TCupsTestServer::kFileQueue);
    data.SetPaperId(wxPAPER_A5);
    TDialogPrinterPaper dialog(nullptr, &data);
    ModalScript modal;
    std::vector<wxString> shown;
    modal.Script(
        [&shown](wxDialog* d) {
            wxChoice* papers = FramedChoice(d, "Paper");
            shown.push_back(papers->GetStringSelection());
            ChoosePrinter(d, TCupsTestServer::kPdfQueue);
            // GetStringSelection is empty when nothing is chosen, so that case is recorded as
            // "none" to make the expectation readable.
            shown.push_back(papers->GetSelection() == wxNOT_FOUND ? wxString("none")
                                                                  : papers->GetStringSelection());
            ChoosePrinter(d, TCupsTestServer::kFileQueue);
            shown.push_back(papers->GetStringSelection());
            // The dialog is accepted with the printer that lacks the paper.
            ChoosePrinter(d, TCupsTestServer::kPdfQueue);
            PressButton(d, wxID_OK);
        },
        ModalScript::TitleIs(kTitle), 1);
    ASSERT_TRUE(dialog.Run());
    const wxString a5 = PaperName(TCupsTestServer::kFileQueue, wxPAPER_A5);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], a5);
    EXPECT_EQ(shown[1], "none");
    EXPECT_EQ(shown[2], a5);
    // Accepted on the printer without it, the paper is still the one chosen.
    EXPECT_EQ(dialog.GetPrintData()->GetPrinterName(), TCupsTestServer::kPdfQueue);
    EXPECT_EQ(dialog.GetPrintData()->GetPaperId(), wxPAPER_A5);
    // A5 is 148 x 210 mm; the size is filled in from the id even though the test never set it.
    EXPECT_EQ(dialog.GetPrintData()->GetPaperSize(), wxSize(148, 210));
}

TEST_F(PrinterPaperDialog, PrinterPaperAndOrientationAreChosen)
{
    wxPrintData data;
    // Empty print data: the dialog opens on the default printer.
    TDialogPrinterPaper dialog(nullptr, &data);
    ModalScript script;
    script.Script(
        [](wxDialog* d) {
            ChoosePrinter(d, TCupsTestServer::kFileQueue);
            // The default printer's A4 is not among its papers: no paper is shown chosen.
            EXPECT_EQ(FramedChoice(d, "Paper")->GetSelection(), wxNOT_FOUND);
            ChoosePaper(d, PaperName(TCupsTestServer::kFileQueue, wxPAPER_A5));
            ChooseOrientation(d, 1);
            PressButton(d, wxID_OK);
        },
        ModalScript::TitleIs(kTitle));
    ASSERT_TRUE(dialog.Run());
    const wxPrintData* chosen = dialog.GetPrintData();
    EXPECT_EQ(chosen->GetPrinterName(), TCupsTestServer::kFileQueue);
    EXPECT_EQ(chosen->GetPaperId(), wxPAPER_A5);
    // The sheet stays upright at 148 x 210 while the orientation records the turn.
    EXPECT_EQ(chosen->GetPaperSize(), wxSize(148, 210));
    EXPECT_EQ(chosen->GetOrientation(), wxLANDSCAPE);
}

// The orientation is chosen with the arrow keys as with a click: Down in the box, typed through the X
// server into the shown dialog, turns the print data to landscape, and Enter accepts it.
TEST_F(PrinterPaperDialog, TheOrientationIsChosenWithTheArrowKeys)
{
    wxPrintData data;
    data.SetPrinterName(TCupsTestServer::kFileQueue);
    data.SetOrientation(wxPORTRAIT);
    TDialogPrinterPaper dialog(nullptr, &data);
    ModalScript script;
    script.Script(
        [](wxDialog* d) {
            // Focus is set first so that the keys typed through the X server reach the radio box.
            ASSERT_TRUE(FocusField(FindChild<wxRadioBox>(d)));
            PressKey(WXK_DOWN);
            PressKey(WXK_RETURN);
            // If Enter left the dialog open, Cancel closes it so the test cannot hang; Run then
            // returns false and the ASSERT below fails.
            if (d->IsModal()) {
                ADD_FAILURE() << "Enter did not end the dialog";
                PressButton(d, wxID_CANCEL);
            }
        },
        ModalScript::TitleIs(kTitle), 1);
    ASSERT_TRUE(dialog.Run());
    EXPECT_EQ(dialog.GetPrintData()->GetPrinterName(), TCupsTestServer::kFileQueue);
    EXPECT_EQ(dialog.GetPrintData()->GetOrientation(), wxLANDSCAPE);
}

TEST_F(PrinterPaperDialog, ThePrinterSettingsCancelledChangeNothing)
{
    wxPrintData data;
    data.SetPrinterName(TCupsTestServer::kPdfQueue);
    data.SetPaperId(wxPAPER_LETTER);
    TDialogPrinterPaper dialog(nullptr, &data);
    ModalScript script;
    // Any dialog that is not the printer and paper dialog, here the printer's settings, is
    // answered with Cancel.
    script.Answer(wxID_CANCEL, [](wxDialog* d) { return d->GetTitle() != kTitle; });
    script.Script(PressPreferencesThenOK, ModalScript::TitleIs(kTitle));
    ASSERT_TRUE(dialog.Run());
    // Two dialogs were met: the printer and paper dialog, and the settings dialog that was
    // cancelled.
    EXPECT_EQ(script.Count(), 2);
    EXPECT_EQ(dialog.GetPrintData()->GetPaperId(), wxPAPER_LETTER);
    EXPECT_EQ(FramedChoice(&dialog, "Paper")->GetStringSelection(),
              PaperName(TCupsTestServer::kPdfQueue, wxPAPER_LETTER));
}

namespace {

// A sheet in whole millimetres, upright whatever the orientation.
wxSize SheetOf(GtkPaperSize* paper)
{
    // Adding 0.5 before truncating rounds to the nearest millimetre for positive sizes, for
    // example Letter's 215.9 mm becomes 216. A GtkPaperSize carries no orientation, so the sheet
    // is always upright.
    return wxSize(static_cast<int>(gtk_paper_size_get_width(paper, GTK_UNIT_MM) + 0.5),
                  static_cast<int>(gtk_paper_size_get_height(paper, GTK_UNIT_MM) + 0.5));
}

// Walks the widget tree and, for each combo box whose model holds objects in column 0, collects
// the sheet of every row that holds a GtkPageSetup.
void CollectPaperLists(GtkWidget* widget, gpointer papers)
{
    if (GTK_IS_COMBO_BOX(widget)) {
        GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget));
        GtkTreeIter row;
        // These checks skip combo boxes that are empty or hold text models; reading column 0 into
        // a GObject pointer is valid only for an object column.
        if (model && gtk_tree_model_get_n_columns(model) > 0 &&
            g_type_is_a(gtk_tree_model_get_column_type(model, 0), G_TYPE_OBJECT) &&
            gtk_tree_model_get_iter_first(model, &row)) {
            do {
                GObject* entry = nullptr;
                // gtk_tree_model_get returns object columns with a new reference, so every entry
                // read must be unreffed.
                gtk_tree_model_get(model, &row, 0, &entry, -1);
                // Inside a do-while, continue jumps to the loop condition, so a null row still
                // moves the iterator on.
                if (!entry) continue;
                if (GTK_IS_PAGE_SETUP(entry))
                    static_cast<std::vector<wxSize>*>(papers)->push_back(
                        SheetOf(gtk_page_setup_get_paper_size(GTK_PAGE_SETUP(entry))));
                g_object_unref(entry);
            } while (gtk_tree_model_iter_next(model, &row));
        }
    }
    // gtk_container_forall also visits internal children, so combo boxes that the dialog builds
    // inside its own widgets are found too.
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), &CollectPaperLists, papers);
}

// The sheets (in whole millimetres) the dialog's paper list offers.
std::vector<wxSize> OfferedSheets(GtkPageSetupUnixDialog* dialog)
{
    // Sheets from every paper list in the dialog end up in one vector, so the same sheet can
    // appear more than once.
    std::vector<wxSize> sheets;
    CollectPaperLists(GTK_WIDGET(dialog), &sheets);
    return sheets;
}

struct ShownSheet
{
    // The sheet in whole millimetres, always upright; the turn is kept only in landscape.
    wxSize mm;
    bool landscape = false;
};

ShownSheet SheetShown(GtkPageSetupUnixDialog* dialog)
{
    // The dialog hands out a reference of its own (as the toolkit's page-setup dialog takes it).
    GtkPageSetup* shown = gtk_page_setup_unix_dialog_get_page_setup(dialog);
    // Reverse landscape also counts as landscape, because only the turn matters here.
    const GtkPageOrientation orientation = gtk_page_setup_get_orientation(shown);
    const ShownSheet sheet{SheetOf(gtk_page_setup_get_paper_size(shown)),
                           orientation == GTK_PAGE_ORIENTATION_LANDSCAPE ||
                               orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE};
    g_object_unref(shown);
    return sheet;
}

bool Offers(const std::vector<wxSize>& sheets, wxSize mm)
{
    // The match is exact, in whole millimetres, so values must be rounded by SheetOf first.
    return std::find(sheets.begin(), sheets.end(), mm) != sheets.end();
}

} // namespace

TEST_F(PrinterPaperDialog, ThePrinterSettingsOpenOnThePaperAndOrientationOfThePrintData)
{
    struct Case
    {
        const char* what;
        int paperId;
        wxSize mm;
        int orientation;
        int paperIdAfter; // a paper the printer does not list comes back as a sheet of its size
    };
    // One case per kind of sheet: a paper this printer lacks, a paper it lists shown turned, and a
    // size only this printer offers.
    const Case cases[] = {
        {"A3, which the printer does not list", wxPAPER_A3, {297, 420}, wxPORTRAIT, wxPAPER_NONE},
        {"Letter, turned", wxPAPER_LETTER, {216, 279}, wxLANDSCAPE, wxPAPER_LETTER},
        {"the printer's own 120 x 170 mm", wxPAPER_NONE, {120, 170}, wxPORTRAIT, wxPAPER_NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxPrintData data;
        data.SetPrinterName(TCupsTestServer::kPdfQueue);
        data.SetPaperId(static_cast<wxPaperSize>(c.paperId));
        data.SetPaperSize(c.mm);
        data.SetOrientation(static_cast<wxPrintOrientation>(c.orientation));
        TDialogPrinterPaper dialog(nullptr, &data);
        // A copy is taken, because the dialog's own print data is overwritten when the settings
        // dialog is accepted.
        const wxPrintData before = *dialog.GetPrintData();
        // The dialog keeps the id it was given even when the printer does not list that paper.
        ASSERT_EQ(before.GetPaperId(), c.paperId);
        const wxString paperShownBefore = FramedChoice(&dialog, "Paper")->GetStringSelection();

        ShownSheet shown;
        bool printerPapersListed = false;
        ModalScript script(20000);
        script.Script(
            [&](wxDialog*) {
                // GTK reads the printer's papers after it opened: what it shows then is what counts.
                const bool settled = bool(WaitUntil([&] {
                    GtkPageSetupUnixDialog* gtkDialog = ShownPageSetupDialog();
                    if (!gtkDialog) return false;
                    const std::vector<wxSize> sheets = OfferedSheets(gtkDialog);
                    // GTK's list for any printer offers Legal; this printer's own holds 120 x 170 mm.
                    printerPapersListed = Offers(sheets, {120, 170}) && !Offers(sheets, {216, 356});
                    shown = SheetShown(gtkDialog);
                    // For "Letter, turned" the check needs 216 x 279 shown upright with landscape
                    // set.
                    return printerPapersListed && shown.mm == c.mm &&
                           shown.landscape == (c.orientation == wxLANDSCAPE);
                }));
                EXPECT_TRUE(printerPapersListed) << "the dialog read the printer's papers";
                EXPECT_TRUE(settled) << "shown: " << shown.mm.x << " x " << shown.mm.y << " mm"
                                     << (shown.landscape ? ", landscape" : ", portrait");
                // Apply without a change.
                if (GtkPageSetupUnixDialog* gtkDialog = ShownPageSetupDialog())
                    gtk_dialog_response(GTK_DIALOG(gtkDialog), GTK_RESPONSE_OK);
            },
            [](wxDialog* d) { return dynamic_cast<wxPageSetupDialogBase*>(d) != nullptr; }, 1);
        // Both scripts are registered before Run: this one presses Preferences inside the printer
        // and paper dialog, and the one above handles the page setup that opens from it.
        script.Script(PressPreferencesThenOK, ModalScript::TitleIs(kTitle), 1);
        ASSERT_TRUE(dialog.Run());
        EXPECT_EQ(script.Count(), 2) << "the printer settings were shown";
        const wxPrintData* after = dialog.GetPrintData();
        EXPECT_EQ(after->GetPrinterName(), TCupsTestServer::kPdfQueue);
        // A3, which the printer does not list, comes back as wxPAPER_NONE with the same size; a
        // listed paper keeps its id.
        EXPECT_EQ(after->GetPaperId(), c.paperIdAfter);
        EXPECT_EQ(after->GetPaperSize(), before.GetPaperSize()) << "the same sheet";
        EXPECT_EQ(after->GetOrientation(), c.orientation);
        EXPECT_EQ(FramedChoice(&dialog, "Paper")->GetStringSelection(), paperShownBefore);
    }
}

TEST_F(PrinterPaperDialog, WithoutAPrintServerThePrinterSettingsSayOnceWhyTheyCannotOpen)
{
    // Appending ".absent" to the test server's socket path gives libcups a socket with nothing
    // behind it.
    cupsSetServer((Server().SocketPath() + ".absent").c_str());
    ClearAvailablePrinters();
    LogCapture log;
    wxPrintData data;
    data.SetPrinterName(TCupsTestServer::kPdfQueue);
    TDialogPrinterPaper dialog(nullptr, &data);
    EXPECT_TRUE(log.Contains("The printers cannot be listed")) << "opening the dialog says it";
    // The log is emptied so that the counts below only see what Run produced.
    log.messages.clear();
    ModalScript script;
    script.Script(PressPreferencesThenOK, ModalScript::TitleIs(kTitle), 1);
    EXPECT_TRUE(dialog.Run());
    // The server is restored before any check, so later tests are not left on the absent socket.
    cupsSetServer(Server().SocketPath().c_str());
    const auto count = [&](const wxString& text) {
        return std::count_if(log.messages.begin(), log.messages.end(),
                             [&](const wxString& message) { return message.Contains(text); });
    };
    EXPECT_EQ(count("The printers cannot be listed"), 1) << "one click lists the printers once";
    EXPECT_EQ(count("Could not open the printer"), 1);
}

// The page behind the dialog: 10 mm margins at 100 pixels per inch.
TEST_F(PrinterPaperDialog, ThePageTakesThePaperAndRefitsOnlyWhenItFollowsIt)
{
    // The same choices are made in each block, so only the size mode differs between the first
    // two.
    const auto chooseA5Landscape = [](wxDialog* d) {
        ChoosePrinter(d, TCupsTestServer::kFileQueue);
        ChoosePaper(d, PaperName(TCupsTestServer::kFileQueue, wxPAPER_A5));
        ChooseOrientation(d, 1);
        PressButton(d, wxID_OK);
    };
    {
        TPage page(800, 1000);
        page.SetSizeMode(PAGE_SIZE_FROM_PAPER);
        ModalScript script;
        script.Script(chooseA5Landscape, ModalScript::TitleIs(kTitle));
        EXPECT_EQ(page.RunPrinterPaperDialog(nullptr), PAGE_DIALOG_REFITTED);
        // The file queue's A5 turned is 210 x 148 mm; minus the 20 mm of margins that leaves 190 x
        // 128 mm, which at 100 px per inch is 748.0 x 503.9 and rounds to 748 x 504.
        EXPECT_EQ(page.GetSize(), wxSize(748, 504)); // (210 - 20) x (148 - 20) mm, turned
        EXPECT_EQ(page.GetPaperId(), wxPAPER_A5);
        EXPECT_EQ(page.GetPageSetupData().GetPrintData().GetPrinterName(), TCupsTestServer::kFileQueue);
    }
    {
        TPage page(800, 1000);
        page.SetSizeMode(PAGE_SIZE_CUSTOM);
        ModalScript script;
        script.Script(chooseA5Landscape, ModalScript::TitleIs(kTitle));
        // In custom size mode the paper and orientation are taken, but the page keeps its 800 x
        // 1000 and the result is only ACCEPTED.
        EXPECT_EQ(page.RunPrinterPaperDialog(nullptr), PAGE_DIALOG_ACCEPTED);
        EXPECT_EQ(page.GetSize(), wxSize(800, 1000));
        EXPECT_EQ(page.GetPaperId(), wxPAPER_A5);
        EXPECT_EQ(page.GetOrientation(), wxLANDSCAPE);
    }
    {
        TPage page(800, 1000);
        page.SetSizeMode(PAGE_SIZE_FROM_PAPER);
        const wxPrintData before = page.GetPageSetupData().GetPrintData();
        ModalScript script;
        script.Script(
            [](wxDialog* d) {
                ChoosePrinter(d, TCupsTestServer::kFileQueue);
                ChooseOrientation(d, 1);
                PressButton(d, wxID_CANCEL);
            },
            ModalScript::TitleIs(kTitle));
        // On Cancel the printer, orientation, paper and size all stay as they were.
        EXPECT_EQ(page.RunPrinterPaperDialog(nullptr), PAGE_DIALOG_CANCELLED);
        EXPECT_EQ(page.GetSize(), wxSize(800, 1000));
        EXPECT_EQ(page.GetPageSetupData().GetPrintData().GetPrinterName(), before.GetPrinterName());
        EXPECT_EQ(page.GetOrientation(), before.GetOrientation());
        EXPECT_EQ(page.GetPaperId(), before.GetPaperId());
    }
}

TEST_F(PrinterPaperDialog, ACustomPaperGivesThePageItsSize)
{
    TPage page(800, 1000);
    page.SetSizeMode(PAGE_SIZE_CUSTOM);
    ModalScript script;
    script.Script(
        [](wxDialog* d) {
            ChoosePrinter(d, TCupsTestServer::kPdfQueue);
            // The PDF queue's own 120 x 170 mm sheet, looked up in tenths of a millimetre.
            ChoosePaper(d, PaperName(TCupsTestServer::kPdfQueue, wxPAPER_NONE, wxSize(1200, 1700)));
            PressButton(d, wxID_OK);
        },
        ModalScript::TitleIs(kTitle));
    // Whatever the size mode, the page follows the paper minus the margins: 100 x 150 mm.
    EXPECT_TRUE(page.FitPrinterPaper(nullptr));
    // 100 x 150 mm at 100 px per inch is 393.7 x 590.6 pixels, which rounds to 394 x 591.
    EXPECT_EQ(page.GetSize(), wxSize(394, 591));
    EXPECT_EQ(page.GetSizeMode(), PAGE_SIZE_FROM_PAPER);
    EXPECT_EQ(page.GetPaperId(), wxPAPER_NONE);

    ModalScript cancel;
    // This script cancels the next printer and paper dialog, so FitPrinterPaper returns false and
    // the size set just before it stays.
    cancel.Answer(wxID_CANCEL, ModalScript::TitleIs(kTitle));
    page.SetPageSize(wxSize(300, 200));
    EXPECT_FALSE(page.FitPrinterPaper(nullptr));
    EXPECT_EQ(page.GetSize(), wxSize(300, 200));
}

namespace {

// Points libcups at a server that is not there, so no printer is listed, until it goes.
class NoPrintServer
{
public:
    // Holds the fixture's socket path so the destructor can point libcups back at it, even when a
    // test fails partway.
    explicit NoPrintServer(const TCupsTestServer& server) : m_socket(server.SocketPath())
    {
        // The printer list is cleared after each switch of server, on the way in and on the way
        // out.
        cupsSetServer((m_socket + ".absent").c_str());
        ClearAvailablePrinters();
    }
    ~NoPrintServer()
    {
        cupsSetServer(m_socket.c_str());
        ClearAvailablePrinters();
    }

private:
    std::string m_socket;
};

// What the page-setup dialog shows of the paper and the orientation.
struct PageSetupShown
{
    wxString paper;
    // -1 until the script reads the radio box, so a dialog that was never read cannot pass as
    // portrait.
    int orientation = -1;
};

// Runs Page Setup on the page: reads what it shows, chooses the orientation item and confirms.
PageSetupShown RunPageSetup(TPage& page, int orientation)
{
    PageSetupShown shown;
    ModalScript script;
    script.Script(
        [&](wxDialog* d) {
            // If the paper control is missing or is not a combo box, paper stays empty and the
            // caller's comparison fails.
            if (auto* paper = dynamic_cast<wxComboBox*>(d->FindWindow(wxPRINTID_PAPERSIZE)))
                shown.paper = paper->GetValue();
            // The orientation is recorded before it is changed, so it reports what the dialog
            // opened with.
            shown.orientation = FindChild<wxRadioBox>(d)->GetSelection();
            ChooseOrientation(d, orientation);
            PressButton(d, wxID_OK);
        },
        [](wxDialog* d) { return dynamic_cast<wxPageSetupDialogBase*>(d) != nullptr; }, 1);
    // The EXPECTs here are non-fatal, so the shown values are still returned when one of them
    // fails.
    EXPECT_EQ(page.RunPageSetupDialog(nullptr), PAGE_DIALOG_ACCEPTED);
    EXPECT_EQ(script.Count(), 1);
    return shown;
}

// The screen rectangle of a shown top-level window as the X server has it.
wxRect OnScreen(wxWindow* window)
{
    // Under wxGTK a window's handle is its GtkWidget; without a realized GdkWindow the result is
    // an empty rectangle, which callers assert against.
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdk) return wxRect();
    // The X server is synced first so that a move still pending is in place before the origin is
    // read.
    SyncWithServer();
    int x = 0, y = 0;
    // gdk_window_get_origin gives root-window coordinates, which is where the window sits on
    // screen.
    gdk_window_get_origin(gdk, &x, &y);
    return wxRect(x, y, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
}

} // namespace

// Without a printer the page keeps its paper and orientation through both dialogs: Page Setup shows
// the page's paper (the desktop's default sheet for a page that names none) and Landscape stays
// Landscape in the printer and paper dialog, whose printer and paper lists stay empty.
TEST_F(PrinterPaperDialog, WithoutAPrinterBothDialogsShowThePagesPaperAndOrientation)
{
    NoPrintServer none(Server());
    LogCapture log;
    // A null name gives GTK's default paper size; it is converted to the wx database's tenths of a
    // millimetre, so A4 would be 2100 x 2970.
    GtkPaperSize* sheet = gtk_paper_size_new(nullptr);
    const wxPrintPaperType* defaultSheet = wxThePrintPaperDatabase->FindPaperType(
        wxSize(static_cast<int>(std::lround(gtk_paper_size_get_width(sheet, GTK_UNIT_MM) * 10)),
               static_cast<int>(std::lround(gtk_paper_size_get_height(sheet, GTK_UNIT_MM) * 10))));
    gtk_paper_size_free(sheet);
    ASSERT_NE(defaultSheet, nullptr);
    const wxPrintPaperType* a5 = wxThePrintPaperDatabase->FindPaperType(wxPAPER_A5);
    ASSERT_NE(a5, nullptr);
    struct Case
    {
        const char* name;
        int paperId;
        const wxPrintPaperType* paper;
    };
    for (const Case& c : {Case{"a page that names no paper", wxPAPER_NONE, defaultSheet},
                          Case{"an A5 page read from its file", wxPAPER_A5, a5}}) {
        SCOPED_TRACE(c.name);
        TPage page(800, 1000);
        page.SetSizeMode(PAGE_SIZE_CUSTOM);
        page.SetPaperId(c.paperId);
        const PageSetupShown first = RunPageSetup(page, 1);
        EXPECT_EQ(first.paper, c.paper->GetName());
        // A new page opens Page Setup in portrait; the script then turns it to landscape.
        EXPECT_EQ(first.orientation, 0);
        EXPECT_EQ(page.GetOrientation(), wxLANDSCAPE);
        EXPECT_EQ(page.GetPaperId(), c.paper->GetId());

        wxString orientation;
        // 99 is a marker value, so counts the script never read cannot pass as the expected 0.
        unsigned printers = 99, papers = 99;
        {
            ModalScript script;
            script.Script(
                [&](wxDialog* d) {
                    orientation = FindChild<wxRadioBox>(d)->GetStringSelection();
                    printers = FramedChoice(d, "Printer")->GetCount();
                    papers = FramedChoice(d, "Paper")->GetCount();
                    PressButton(d, wxID_OK);
                },
                ModalScript::TitleIs(kTitle), 1);
            EXPECT_EQ(page.RunPrinterPaperDialog(nullptr), PAGE_DIALOG_ACCEPTED);
        }
        EXPECT_EQ(orientation, "Landscape");
        EXPECT_EQ(printers, 0u);
        EXPECT_EQ(papers, 0u);
        EXPECT_EQ(page.GetOrientation(), wxLANDSCAPE);
        EXPECT_EQ(page.GetPaperId(), c.paper->GetId());

        const PageSetupShown again = RunPageSetup(page, 1);
        EXPECT_EQ(again.paper, c.paper->GetName());
        // The second Page Setup opens in the landscape chosen the first time, which the printer
        // dialog kept as well.
        EXPECT_EQ(again.orientation, 1);
    }
}

// "Could not open the printer" belongs to the printer and paper dialog: the box that shows it opens
// centred over that dialog, not where the log would put it. Through the Preferences button without a
// print server the log has two messages (the printers could not be listed either) in the toolkit's log
// dialog; with the list already told, the one message is GTK's message box.
TEST_F(PrinterPaperDialog, CouldNotOpenThePrinterOpensOverThePrinterDialog)
{
    NoPrintServer none(Server());
    // With the button, the settings dialog is opened by the printer dialog; without it, the test
    // builds that dialog directly after the printer list has already failed.
    for (const bool fromTheButton : {true, false}) {
        SCOPED_TRACE(fromTheButton ? "the Preferences button" : "one message");
        wxPrintData data;
        data.SetPrinterName(TCupsTestServer::kPdfQueue);
        std::unique_ptr<TDialogPrinterPaper> dialog;
        {
            // The capture takes the listing failure logged while the dialog is built, so it does
            // not turn into a box later.
            LogCapture told; // the list that could not be read, as the dialog opens
            dialog = std::make_unique<TDialogPrinterPaper>(nullptr, &data);
        }
        // Opened where the pointer is, as the page opens it, away from the middle of the screen.
        dialog->SetClientObject(new TDialogAtPointer(wxPoint(200, 160)));
        // wxLogGui turns logged errors into dialogs; SetActiveTarget returns the target it
        // replaces, which is restored and the GUI target deleted after Run.
        wxLog* previous = wxLog::SetActiveTarget(new wxLogGui);
        wxRect printerDialog, box;
        bool boxShown = false;
        ModalScript script;
        script.Script(
            [&](wxDialog* d) {
                if (!WaitUntilShown(d)) return;
                printerDialog = OnScreen(d);
                if (fromTheButton) {
                    wxButton* preferences =
                        FindChild<wxButton>(d, [](wxButton* b) { return b->GetLabel() == "Preferences"; });
                    ASSERT_TRUE(preferences);
                    PressButton(d, preferences->GetId());
                } else {
                    std::unique_ptr<wxPrinterPrefsDialog> settings;
                    {
                        LogCapture told;
                        // Building the settings dialog logs the listing failure again; the capture
                        // takes it so that only "Could not open the printer" is left to show.
                        settings = std::make_unique<wxPrinterPrefsDialog>(d, dialog->GetPrintData());
                    }
                    // Per the test, ShowModal is expected to return 0 when the printer cannot be
                    // opened.
                    EXPECT_EQ(settings->ShowModal(), 0);
                }
                PressButton(d, wxID_OK);
            },
            ModalScript::TitleIs(kTitle), 1);
        script.Script(
            [&](wxDialog* d) {
                boxShown = WaitUntilShown(d);
                box = OnScreen(d);
                auto* native = dynamic_cast<wxMessageDialog*>(d);
                // Through the button two messages are in the log, so they show in the log dialog
                // rather than a wxMessageDialog; the direct path shows a single wxMessageDialog.
                EXPECT_EQ(native != nullptr, !fromTheButton);
                if (native)
                    PressMessageBoxButton(d, wxID_OK);
                else
                    PressButton(d, wxID_OK);
            },
            [](wxDialog* d) { return d->GetTitle() != kTitle; }, 1);
        EXPECT_TRUE(dialog->Run());
        delete wxLog::SetActiveTarget(previous);
        ASSERT_TRUE(boxShown) << "no box told why the settings cannot open";
        if (!fromTheButton) {
            // script.seen must include the text "Could not open the printer".
            EXPECT_NE(std::find(script.seen.begin(), script.seen.end(), "Could not open the printer"),
                      script.seen.end());
        }
        ASSERT_FALSE(printerDialog.IsEmpty());
        // The printer dialog must stay at the point its TDialogAtPointer client object gives.
        EXPECT_EQ(printerDialog.GetPosition(), wxPoint(200, 160)) << "the printer dialog moved";
        const wxPoint centre(printerDialog.x + printerDialog.width / 2,
                             printerDialog.y + printerDialog.height / 2);
        const wxPoint boxCentre(box.x + box.width / 2, box.y + box.height / 2);
        // Centres are found by halving with integers, so a 2 px tolerance covers odd widths and
        // heights.
        EXPECT_NEAR(boxCentre.x, centre.x, 2) << "box at " << box.x << ", " << box.y;
        EXPECT_NEAR(boxCentre.y, centre.y, 2) << "box at " << box.x << ", " << box.y;
    }
}
