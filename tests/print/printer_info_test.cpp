/*
 * Drives the CUPS printer layer as the toolkit sees it. The first tests build a wxPrinterInfo
 * straight from a hand-made TCupsPrinterDescription, so converting media to papers, margins and
 * paper matching in wxPrintData are checked without a server. The PrinterList and PrinterPrefs
 * tests use the CupsServerTest fixture's server with its PDF and file queues: they list the
 * queues, read a printed PDF back with pdfinfo, and open wxPrinterPrefsDialog under a ModalScript.
 * Media are in hundredths of a millimetre, papers and margins in tenths, wxPrintData sizes in
 * whole millimetres.
 */
#include <cstdio>
#include <regex>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cups/cups.h>

#include "print/cups_printers.h"
#include "print/printer_info.h"
#include "print/printer_prefs_dialog.h"
#include "cups_server.h"
#include "log_capture.h"
#include "modal_script.h"

namespace {

// All four margins get the same value; width, length and margin are in hundredths of a millimetre,
// so 500 is 5 mm.
TCupsMedia Media(const char* keyword, const char* name, int width, int length, int margin = 0)
{
    TCupsMedia media;
    media.keyword = keyword;
    media.name = name;
    media.width = width;
    media.length = length;
    media.left = media.right = media.top = media.bottom = margin;
    return media;
}

// A queue as CUPS would describe it: A4 with 5 mm margins, Letter (default), a custom card, the
// same A4 borderless, and a medium of no size that cannot be a paper.
TCupsPrinterDescription OfficeQueue()
{
    TCupsPrinterDescription queue;
    queue.name = "office";
    queue.mediaKnown = true;
    // The two A4 media share the name "A4", which tests the unique-name rule, and the broken one,
    // of zero width, is expected to be dropped, leaving four papers.
    queue.media = {Media("iso_a4_210x297mm", "A4", 20990, 29704, 500),
                   Media("na_letter_8.5x11in", "US Letter", 21590, 27940, 635),
                   Media("om_card_120x170mm", "Card", 12000, 17000),
                   Media("iso_a4_210x297mm_borderless", "A4", 21000, 29700),
                   Media("broken", "Broken", 0, 29700)};
    // Index 1 of media, Letter, which is the paper used when none is given.
    queue.defaultMedia = 1;
    return queue;
}

struct TPaperRow
{
    int id;
    int width, height; // tenths of a millimetre
};

// The count is asserted first so that Item(i) below stays in range; the rows must match the papers
// in order.
void ExpectPapers(wxPrinterInfo& printer, const std::vector<TPaperRow>& rows)
{
    wxSharedPtr<wxPrintPaperDatabase> papers = printer.GetPaperDatabase();
    ASSERT_TRUE(papers);
    ASSERT_EQ(papers->GetCount(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(papers->Item(i)->GetId(), rows[i].id);
        EXPECT_EQ(papers->Item(i)->GetSize(), wxSize(rows[i].width, rows[i].height));
    }
}

wxSharedPtr<wxPrinterInfo> MakePrinter(const TCupsPrinterDescription& description)
{
    return wxSharedPtr<wxPrinterInfo>(
        new wxPrinterInfo(wxSharedPtr<wxNativePrinterInfo>(new wxCupsNativePrinterInfo(description))));
}

wxSharedPtr<wxPrinterInfo> Listed(const wxPrinterInfoList& printers, const wxString& name)
{
    for (const auto& printer : printers)
        if (printer->GetName() == name) return printer;
    return wxSharedPtr<wxPrinterInfo>();
}

} // namespace

TEST(PrinterInfo, MediaBecomeToolkitPapersWithUniqueNamesAndMargins)
{
    wxSharedPtr<wxPrinterInfo> printer = MakePrinter(OfficeQueue());
    // Each size is the medium's hundredths divided by ten: A4's 20990 x 29704 becomes 2099 x 2970
    // and Letter's 21590 x 27940 becomes 2159 x 2794; the card has no toolkit id, so it is
    // wxPAPER_NONE.
    ExpectPapers(*printer, {{wxPAPER_A4, 2099, 2970},
                            {wxPAPER_LETTER, 2159, 2794},
                            {wxPAPER_NONE, 1200, 1700},
                            {wxPAPER_A4, 2100, 2970}});
    // Both A4 media carry the same name, yet their paper names must differ.
    wxSharedPtr<wxPrintPaperDatabase> papers = printer->GetPaperDatabase();
    EXPECT_EQ(papers->Item(2)->GetName(), "Card");
    EXPECT_NE(papers->Item(0)->GetName(), papers->Item(3)->GetName());
    // The platform id leads back to the medium.
    EXPECT_EQ(papers->Item(3)->GetPlatformId(), 3);

    wxPrinterMargins margins;
    // The medium's 5 mm margins come back as 50 tenths; index 4 does not exist, since the broken
    // medium left only four papers.
    ASSERT_TRUE(printer->GetPaperMargins(0, margins));
    EXPECT_EQ(margins.left, 50);
    EXPECT_EQ(margins.bottom, 50);
    EXPECT_FALSE(printer->GetPaperMargins(4, margins));
    int left = -1, right = -1, top = -1, bottom = -1;
    // Without a paper index the default paper's margins are reported: Letter's 635 hundredths,
    // 63.5 tenths, is expected as 64.
    printer->getNonPrintableMargins(&left, &right, &top, &bottom);
    EXPECT_EQ(left, 64); // the default paper, Letter
    EXPECT_EQ(bottom, 64);
    // The call must cope with every out-pointer being null.
    printer->getNonPrintableMargins(nullptr, nullptr, nullptr, nullptr);
}

TEST(PrinterInfo, PrintDataGetsAPaperThePrinterHas)
{
    wxSharedPtr<wxPrinterInfo> printer = MakePrinter(OfficeQueue());

    // Fresh data takes the queue's name and its default medium, Letter.
    const wxPrintData fresh = printer->CreatePrintData();
    EXPECT_EQ(fresh.GetPrinterName(), "office");
    EXPECT_EQ(fresh.GetPaperId(), wxPAPER_LETTER);

    // Sizes are whole millimetres: A4 comes back 209 wide because the medium is 209.9 mm, and 215
    // x 279 counts as Letter (215.9 x 279.4) as it is within 1 mm; 120 x 170 matches the card,
    // which has no id, and 50 x 50 matches nothing and is kept.
    struct Case
    {
        const char* what;
        wxPaperSize id;
        wxSize sizeMm;
        wxPaperSize expectedId;
        wxSize expectedSizeMm;
    } cases[] = {
        {"a paper it has", wxPAPER_A4, wxSize(210, 297), wxPAPER_A4, wxSize(209, 297)},
        {"a paper it lacks is kept", wxPAPER_A3, wxSize(297, 420), wxPAPER_A3, wxSize(297, 420)},
        {"no id, a size less than 1 mm off", wxPAPER_NONE, wxSize(215, 279), wxPAPER_LETTER,
         wxSize(215, 279)},
        {"no id, the custom size", wxPAPER_NONE, wxSize(120, 170), wxPAPER_NONE, wxSize(120, 170)},
        {"no id, no close size: kept", wxPAPER_NONE, wxSize(50, 50), wxPAPER_NONE, wxSize(50, 50)},
        {"no paper at all: the default one", wxPAPER_NONE, wxDefaultSize, wxPAPER_LETTER, wxSize(215, 279)},
    };
    // Each case starts from data naming another printer, so the name is checked to be replaced
    // every time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxPrintData data;
        data.SetPrinterName("elsewhere");
        data.SetPaperId(c.id);
        data.SetPaperSize(c.sizeMm);
        printer->SetPrintDataPrinter(&data);
        EXPECT_EQ(data.GetPrinterName(), "office");
        EXPECT_EQ(data.GetPaperId(), c.expectedId);
        EXPECT_EQ(data.GetPaperSize(), c.expectedSizeMm);
    }

    wxPrintData data;
    // Setting a paper type succeeds only for a paper the printer has; the refused A3 leaves the
    // earlier A4 in place.
    EXPECT_TRUE(printer->SetPrintDataPaperType(wxPAPER_A4, &data));
    EXPECT_EQ(data.GetPaperId(), wxPAPER_A4);
    EXPECT_FALSE(printer->SetPrintDataPaperType(wxPAPER_A3, &data));
    EXPECT_EQ(data.GetPaperId(), wxPAPER_A4);
}

TEST(PrinterInfo, APrinterWhosePapersAreUnknownKeepsOnlyItsName)
{
    // Only mediaKnown changes, so the same media are present but must be ignored.
    TCupsPrinterDescription queue = OfficeQueue();
    queue.mediaKnown = false;
    wxSharedPtr<wxPrinterInfo> printer = MakePrinter(queue);
    EXPECT_FALSE(printer->GetPaperDatabase());
    wxPrintData data;
    data.SetPaperId(wxPAPER_A3);
    // Without papers the printer still sets its name but leaves the paper as given.
    printer->SetPrintDataPrinter(&data);
    EXPECT_EQ(data.GetPrinterName(), "office");
    EXPECT_EQ(data.GetPaperId(), wxPAPER_A3);
    EXPECT_FALSE(printer->SetPrintDataPaperType(wxPAPER_A4, &data));
    int left = -1;
    printer->getNonPrintableMargins(&left, nullptr, nullptr, nullptr);
    EXPECT_EQ(left, 0);
}

TEST(PrinterInfo, AnEmptyPlatformPrinterIsRefused)
{
    try {
        // Construction must throw, and the message text is checked exactly.
        wxPrinterInfo printer{wxSharedPtr<wxNativePrinterInfo>()};
        FAIL() << "an empty platform printer was taken";
    } catch (const std::invalid_argument& refused) {
        EXPECT_STREQ(refused.what(), "NULL pointer error");
    }
}

using PrinterList = CupsServerTest;

TEST_F(PrinterList, ListsTheQueuesWithTheirPapersMarginsAndTheDefault)
{
    // The fixture's server offers two queues, the PDF one being its default;
    // FindDefaultPrinterInfo must return that same shared object.
    const wxPrinterInfoList printers = GetAvailablePrinters();
    ASSERT_EQ(printers.size(), 2u);
    wxSharedPtr<wxPrinterInfo> pdf = Listed(printers, TCupsTestServer::kPdfQueue);
    wxSharedPtr<wxPrinterInfo> file = Listed(printers, TCupsTestServer::kFileQueue);
    ASSERT_TRUE(pdf);
    ASSERT_TRUE(file);
    EXPECT_TRUE(pdf->IsDefault());
    EXPECT_FALSE(file->IsDefault());
    EXPECT_EQ(FindDefaultPrinterInfo().get(), pdf.get());

    // CUPS lists its media in its own order; find each by its id or size.
    wxSharedPtr<wxPrintPaperDatabase> pdfPapers = pdf->GetPaperDatabase();
    ASSERT_TRUE(pdfPapers);
    // Three papers on the PDF queue: A4 and Letter found by id, and the 120 x 170 mm card by size
    // since it has no id.
    EXPECT_EQ(pdfPapers->GetCount(), 3u);
    const int a4 = FindPaperIndexById(pdfPapers.get(), wxPAPER_A4);
    const int letter = FindPaperIndexById(pdfPapers.get(), wxPAPER_LETTER);
    const int card = FindPaperIndexBySize(pdfPapers.get(), wxSize(1200, 1700));
    ASSERT_GE(a4, 0);
    ASSERT_GE(letter, 0);
    ASSERT_GE(card, 0);
    EXPECT_EQ(pdfPapers->Item(card)->GetId(), wxPAPER_NONE);
    wxPrinterMargins margins;
    // A4 margins on this queue differ by side: 5 mm left and right, 10 mm top and bottom.
    ASSERT_TRUE(pdf->GetPaperMargins(a4, margins));
    EXPECT_EQ(margins.left, 50);
    EXPECT_EQ(margins.right, 50);
    EXPECT_EQ(margins.top, 100);
    EXPECT_EQ(margins.bottom, 100);
    ASSERT_TRUE(pdf->GetPaperMargins(card, margins));
    // The card has no margins: all four are zero.
    EXPECT_EQ(margins.left + margins.right + margins.top + margins.bottom, 0);
    EXPECT_EQ(pdf->CreatePrintData().GetPaperId(), wxPAPER_A4);

    wxSharedPtr<wxPrintPaperDatabase> filePapers = file->GetPaperDatabase();
    ASSERT_TRUE(filePapers);
    EXPECT_EQ(filePapers->GetCount(), 2u);
    // The file queue has A5 but no A4, so looking A4 up gives a negative index.
    EXPECT_GE(FindPaperIndexById(filePapers.get(), wxPAPER_A5), 0);
    EXPECT_LT(FindPaperIndexById(filePapers.get(), wxPAPER_A4), 0);
    int left = 0, right = 0, top = 0, bottom = 0;
    file->getNonPrintableMargins(&left, &right, &top, &bottom);
    EXPECT_EQ(left, 64);
    EXPECT_EQ(right, 64);
    EXPECT_EQ(top, 127);
    EXPECT_EQ(bottom, 127);
    EXPECT_EQ(file->CreatePrintData().GetPaperId(), wxPAPER_LETTER);

    // The list is read once: later callers share the same printers.
    EXPECT_EQ(GetAvailablePrinters().front().get(), printers.front().get());
    wxPrintData named;
    named.SetPrinterName(TCupsTestServer::kFileQueue);
    EXPECT_EQ(FindPrinter(named).get(), file.get());
    named.SetPrinterName("drevonfile");
    EXPECT_FALSE(FindPrinter(named));
}

TEST_F(PrinterList, AServerThatCannotBeReachedGivesAnEmptyListAndAMessage)
{
    {
        LogCapture log;
        // Points the CUPS client at a socket path that does not exist, so listing fails.
        cupsSetServer((Server().SocketPath() + ".absent").c_str());
        EXPECT_TRUE(GetAvailablePrinters().empty());
        EXPECT_TRUE(log.Contains("The printers cannot be listed"))
            << (log.messages.empty() ? "" : log.messages[0]);
        // The failure must be reported as the printers not being listable, not as a memory
        // shortage.
        EXPECT_FALSE(log.Contains("Out of memory"));
    }
    // An empty list is read again on the next call.
    cupsSetServer(Server().SocketPath().c_str());
    EXPECT_EQ(GetAvailablePrinters().size(), 2u);
}

namespace {

// A one-page PDF of the given size in points, with a filled square on it.
bool WritePdf(const std::string& path, double width, double height)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, 20, 20, 50, 50);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// The first page size pdfinfo reports, in points; false with its report when it cannot read the file.
bool PdfPageSize(const std::string& path, double& width, double& height, std::string& report)
{
    // stderr is merged into the report so a pdfinfo error shows in the failure message; if popen
    // fails the report stays empty and the search below fails.
    if (FILE* pipe = popen(("pdfinfo '" + path + "' 2>&1").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            report += buffer;
        pclose(pipe);
    }
    std::smatch match;
    // Only the first match is read: "Page size: 340.16 x 481.89 pts" gives 340.16 and 481.89.
    if (!std::regex_search(report, match, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")))
        return false;
    width = std::stod(match[1].str());
    height = std::stod(match[2].str());
    return true;
}

} // namespace

TEST_F(PrinterList, APagePrintedToThePdfQueueKeepsItsPaperSize)
{
    const std::string input = Server().OutputPath("input") + ".pdf";
    // 340.16 pt is 120 mm x 72 / 25.4, and 481.89 pt is 170 mm x 72 / 25.4.
    ASSERT_TRUE(WritePdf(input, 340.16, 481.89)); // 120 x 170 mm
    std::string error;
    ASSERT_TRUE(Server().PrintFile(TCupsTestServer::kPdfQueue, input, {"media=Card120"}, error)) << error;
    double width = 0, height = 0;
    std::string report;
    ASSERT_TRUE(PdfPageSize(Server().OutputPath(TCupsTestServer::kPdfQueue), width, height, report))
        << report;
    EXPECT_NEAR(width, 340.16, 0.1);
    EXPECT_NEAR(height, 481.89, 0.1);
}

using PrinterPrefs = CupsServerTest;

TEST_F(PrinterPrefs, AnUnlistedPrinterCannotBeOpened)
{
    // The log captures the error, and the script counts dialogs; none may be shown because the
    // printer cannot be opened.
    LogCapture log;
    ModalScript script;
    wxPrintData data;
    data.SetPrinterName("not-a-queue");
    wxPrinterPrefsDialog dialog(nullptr, &data);
    // ShowModal returns 0, neither OK nor cancel, and the print data keeps its printer name.
    EXPECT_EQ(dialog.ShowModal(), 0);
    EXPECT_TRUE(log.Contains("Could not open the printer"));
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(dialog.GetPrintData().GetPrinterName(), "not-a-queue");
}

TEST_F(PrinterPrefs, TheChosenPaperIsMatchedAgainstThePrinterPapers)
{
    // The dialog answers with the scripted button: cancel leaves the data as it was, while OK with
    // a paper the PDF queue lacks keeps its size but sets the id to wxPAPER_NONE.
    struct Case
    {
        const char* what;
        int answer;
        wxPaperSize id;
        wxSize sizeMm;
        int expectedAnswer;
        wxPaperSize expectedId;
        wxSize expectedSizeMm;
    } cases[] = {
        {"cancelled", wxID_CANCEL, wxPAPER_A3, wxSize(297, 420), wxID_CANCEL, wxPAPER_A3, wxSize(297, 420)},
        {"a paper it has", wxID_OK, wxPAPER_LETTER, wxSize(215, 279), wxID_OK, wxPAPER_LETTER,
         wxSize(215, 279)},
        {"its custom paper", wxID_OK, wxPAPER_NONE, wxSize(120, 170), wxID_OK, wxPAPER_NONE,
         wxSize(120, 170)},
        {"a paper it lacks", wxID_OK, wxPAPER_A3, wxSize(297, 420), wxID_OK, wxPAPER_NONE, wxSize(297, 420)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh ModalScript each pass, so Count() checks that exactly one dialog was shown for
        // this case.
        ModalScript script;
        script.Answer(c.answer);
        wxPrintData data;
        data.SetPrinterName(TCupsTestServer::kPdfQueue);
        data.SetPaperId(c.id);
        data.SetPaperSize(c.sizeMm);
        // Landscape is set so the test sees the orientation survive both OK and cancel.
        data.SetOrientation(wxLANDSCAPE);
        wxPrinterPrefsDialog dialog(nullptr, &data);
        EXPECT_EQ(dialog.ShowModal(), c.expectedAnswer);
        EXPECT_EQ(script.Count(), 1);
        const wxPrintData& result = dialog.GetPrintData();
        EXPECT_EQ(result.GetPrinterName(), TCupsTestServer::kPdfQueue);
        EXPECT_EQ(result.GetPaperId(), c.expectedId);
        EXPECT_EQ(result.GetPaperSize(), c.expectedSizeMm);
        EXPECT_EQ(result.GetOrientation(), wxLANDSCAPE);
    }
}
