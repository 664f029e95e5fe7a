#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cups/cups.h>
#include <gtk/gtk.h>

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/generic/prntdlgg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/gtk/print.h>
#include <wx/print.h>
#include <wx/textctrl.h>

#include "base/work_progress.h"
#include "base/work_progress_dialog.h"
#include "canvas/client.h"
#include "canvas/client_printout.h"
#include "canvas/yield.h"
#include "cups_server.h"
#include "keyboard.h"
#include "modal_script.h"
#include "drawing_fixture.h"
#include "heavy_drawings.h"
#include "model/brush.h"
#include "model/data_manager.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pen.h"
#include "shapes/image.h"
#include "shapes/line.h"
#include "shapes/rectangle.h"
#include "test_util.h"
#include "window_pings.h"

namespace {

const wxColour kPageColour(255, 255, 200);

// A canvas whose page holds a thick black line on layer 1 and a red rectangle on hidden layer 2.
struct PrintedPage
{
    PrintedPage()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "print", wxDefaultPosition, wxSize(420, 340));
        client = new TClient(frame, 800, 1000);
        client->GetPage()->SetBackgroundColour(kPageColour);
        client->GetPage()->SetVisibleLayers(static_cast<uint16_t>(0xFF & ~LAYER_2));
        document.AddObserver(client);
        client->SetManager(&document);
        auto* line = new TDataLine(100, 100, 700, 900);
        line->SetPen(TPen(*wxBLACK, 5, wxPENSTYLE_SOLID));
        line->SetLayer(LAYER_1);
        document.AddObject(line, NOTIFY_ADDED, true, false);
        auto* hidden = new TDataRectangle(500, 150, 200, 100);
        hidden->SetBrush(TBrush(*wxRED, wxBRUSHSTYLE_SOLID));
        hidden->SetLayer(LAYER_2);
        document.AddObject(hidden, NOTIFY_ADDED, true, false);
    }
    ~PrintedPage()
    {
        client->SetManager(nullptr);
        document.DeleteAll();
        frame->Destroy();
        YieldEvents();
    }
    wxFrame* frame;
    TClient* client;
    TDataManager document;
};

using PrintTest = DrawingResourcesTest;

TEST(PrintImageSizeTest, SheetInDocumentPixelsRoundsToTheNearest)
{
    EXPECT_EQ(wxSize(827, 1169), PrintImageSize(210, 297, 100)); // 826.77 x 1169.29
    EXPECT_EQ(wxSize(850, 1098), PrintImageSize(216, 279, 100)); // 850.39 x 1098.43
    EXPECT_EQ(wxSize(595, 842), PrintImageSize(210, 297, 72));
}

TEST_F(PrintTest, PrintoutAsksForPageOneOnly)
{
    PrintedPage page;
    TClientPrintout printout(page.client, "My printout");
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(1, minPage);
    EXPECT_EQ(1, maxPage);
    EXPECT_EQ(1, from);
    EXPECT_EQ(1, to);
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));
    EXPECT_FALSE(printout.HasPage(0));
}

// The printout drawn on a picture standing for an A4 sheet: the visible objects fitted into the
// margins, no paper colour, no border, no hidden layer.
TEST_F(PrintTest, PrintoutDrawsTheVisibleObjectsOnly)
{
    PrintedPage page;
    const int sheetW = 1050, sheetH = 1485; // A4 at 127 pixels per inch
    wxBitmap sheet(sheetW, sheetH, 24);
    wxMemoryDC dc(sheet);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    TClientPrintout printout(page.client, "My printout");
    printout.SetDC(&dc);
    printout.SetPageSizeMM(210, 297);
    printout.SetPageSizePixels(sheetW, sheetH);
    printout.SetPaperRectPixels(wxRect(0, 0, sheetW, sheetH));
    printout.SetPPIPrinter(127, 127);
    printout.SetPPIScreen(96, 96);
    EXPECT_TRUE(printout.OnPrintPage(1));
    // Where the page's points went, as the fitting set the sheet's mapping.
    auto device = [&dc](int x, int y) { return wxPoint(dc.LogicalToDeviceX(x), dc.LogicalToDeviceY(y)); };
    dc.SelectObject(wxNullBitmap);
    const wxImage image = sheet.ConvertToImage();
    const wxPoint middle = device(400, 500);
    ASSERT_TRUE(wxRect(0, 0, sheetW, sheetH).Contains(middle));
    EXPECT_LT(image.GetRed(middle.x, middle.y), 80) << "the line is not where the page puts it";
    const wxPoint hidden = device(600, 200);
    EXPECT_EQ(255, image.GetGreen(hidden.x, hidden.y)) << "the hidden layer was printed";
    const wxPoint corner = device(20, 20);
    EXPECT_EQ(255, image.GetBlue(corner.x, corner.y)) << "the paper colour was printed";
    const wxPoint border = device(0, 500);
    EXPECT_EQ(255, image.GetRed(border.x, border.y)) << "the page border was printed";
    // The fitting keeps the proportions and stays inside the sheet.
    EXPECT_GT(device(800, 1000).x, device(0, 0).x);
    EXPECT_LE(device(800, 1000).y, sheetH);
}

TEST_F(PrintTest, PreviewOpensOnOnePage)
{
    PrintedPage page;
    wxFrame* preview = page.client->PrintPreview();
    ASSERT_NE(nullptr, preview);
    EXPECT_NE(nullptr, dynamic_cast<wxPreviewFrame*>(preview));
    EXPECT_EQ("Demo Print Preview", preview->GetTitle());
    auto* bar = FindChild<wxPreviewControlBar>(preview);
    ASSERT_NE(nullptr, bar);
    wxPrintPreviewBase* printPreview = bar->GetPrintPreview();
    ASSERT_NE(nullptr, printPreview);
    EXPECT_EQ(1, printPreview->GetMinPage());
    EXPECT_EQ(1, printPreview->GetMaxPage());
    EXPECT_EQ(1, printPreview->GetCurrentPage());
    YieldEvents();
    preview->Close(true);
    YieldEvents();
}

} // namespace

namespace {

class PrintToQueueTest : public CupsServerTest
{
protected:
    void SetUp() override
    {
        CupsServerTest::SetUp();
        if (!DefaultPen) {
            CreateDrawingResources();
            m_madeResources = true;
        }
    }
    void TearDown() override
    {
        if (m_madeResources) DeleteDrawingResources();
        CupsServerTest::TearDown();
    }

private:
    bool m_madeResources = false;
};

std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1024];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Prints the page to the test server's PDF queue and waits until the job has written its file there.
void PrintToPdfQueue(TClient& client, const std::string& output)
{
    std::remove(output.c_str());
    wxPrintData data;
    data.SetPrinterName(TCupsTestServer::kPdfQueue);
    // The toolkit runs the print job through its print dialog object, told not to show itself.
    ModalScript modal;
    modal.Script([](wxDialog*) {}, ModalScript::TitleIs("Print"), 1);
    TQueueOutputWatch written(output);
    ASSERT_TRUE(client.PrintWith(wxPrintDialogData(data), false));
    // The job runs in the server: wait until it has written its file.
    std::string error;
    ASSERT_TRUE(written.Wait(error)) << error;
}

TEST_F(PrintToQueueTest, OnePageReachesTheTestQueue)
{
    const std::string output = Server().OutputPath(TCupsTestServer::kPdfQueue);
    PrintedPage page;
    ASSERT_NO_FATAL_FAILURE(PrintToPdfQueue(*page.client, output));
    const std::string info = Output("pdfinfo '" + output + "'");
    EXPECT_NE(std::string::npos, info.find("Pages:           1")) << info;
}

// The jobs the test server holds for a queue, done or not.
int JobsOf(const char* queue)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs(&jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
}

// A print of a page that takes a while to draw shows its progress; Cancel there gives the job up
// and nothing reaches the queue.
TEST_F(PrintToQueueTest, CancelInThePrintsProgressSendsNothing)
{
    PrintedPage page;
    for (int i = 0; i < 300000; ++i)
        page.document.AddObject(new TDataRectangle(i % 700, (i / 700) % 900, 30, 20), NOTIFY_ADDED, true,
                                false);
    wxPrintData data;
    data.SetPrinterName(TCupsTestServer::kPdfQueue);
    const int before = JobsOf(TCupsTestServer::kPdfQueue);
    ModalScript modal;
    modal.Script([](wxDialog*) {}, ModalScript::TitleIs("Print"), 1);
    const CancelShownProgress user;
    page.client->PrintWith(wxPrintDialogData(data), false);
    EXPECT_TRUE(user.Shown()) << "no progress was shown";
    EXPECT_EQ(JobsOf(TCupsTestServer::kPdfQueue), before) << "a cancelled print was sent";
}

// The bytes of a file.
std::string FileBytes(const std::string& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

// A page of photographs printed reaches the job as the photographs' own files: the PDF the queue
// writes holds each JPEG as it is, not its pixels.
TEST_F(PrintToQueueTest, APageOfPhotographsCarriesEachJpegsBytes)
{
    PrintedPage page;
    std::vector<std::unique_ptr<TempFile>> photos;
    std::set<std::string> photoBytes;
    for (int i = 0; i < 4; ++i) {
        photos.push_back(std::make_unique<TempFile>(wxString::Format("photo-%d.jpg", i)));
        wxImage photo(1200, 900);
        unsigned char* rgb = photo.GetData();
        for (int p = 0; p < 1200 * 900; ++p, rgb += 3) {
            rgb[0] = (unsigned char)(p % 1200 / 5 + 40 * i);
            rgb[1] = (unsigned char)(p / 1200 / 4);
            rgb[2] = (unsigned char)((p * 13) >> 4);
        }
        ASSERT_TRUE(photo.SaveFile(photos.back()->Path(), wxBITMAP_TYPE_JPEG));
        photoBytes.insert(FileBytes(photos.back()->Path().ToStdString()));
        auto* image = new TImage(20 + (i % 2) * 390, 150 + (i / 2) * 300, 360, 270);
        ASSERT_TRUE(image->LoadFile(photos.back()->Path())) << image->GetLoadError();
        image->SetLayer(LAYER_1);
        page.document.AddObject(image, NOTIFY_ADDED, true, false);
    }
    size_t jpegBytes = 0;
    for (const std::string& bytes : photoBytes)
        jpegBytes += bytes.size();
    const std::string output = Server().OutputPath(TCupsTestServer::kPdfQueue);
    ASSERT_NO_FATAL_FAILURE(PrintToPdfQueue(*page.client, output));
    {
        const TempFile folder("images");
        ASSERT_TRUE(wxFileName::Mkdir(folder.Path(), 0700));
        ASSERT_EQ(
            std::system(
                ("pdfimages -all '" + output + "' '" + folder.Path().ToStdString() + "/image'").c_str()),
            0);
        std::set<std::string> carried;
        wxArrayString extracted;
        wxDir::GetAllFiles(folder.Path(), &extracted);
        for (const wxString& file : extracted) {
            EXPECT_TRUE(file.EndsWith(".jpg")) << file << " is no JPEG";
            carried.insert(FileBytes(file.ToStdString()));
            wxRemoveFile(file);
        }
        wxFileName::Rmdir(folder.Path());
        EXPECT_EQ(carried, photoBytes);
        // The files and little more: no page of pixels beside them.
        EXPECT_LT(double(FileBytes(output).size()), 1.2 * double(jpegBytes)) << output;
    }
}

TEST_F(PrintToQueueTest, MarginsTypedInPageSetupMoveThePrintedPage)
{
    const std::string output = Server().OutputPath(TCupsTestServer::kPdfQueue);
    std::remove(output.c_str());
    PrintedPage page;
    // A black block at the page's top left corner shows where the page begins on the sheet.
    auto* corner = new TDataRectangle(0, 0, 300, 200);
    corner->SetBrush(TBrush(*wxBLACK, wxBRUSHSTYLE_SOLID));
    corner->SetLayer(LAYER_1);
    page.document.AddObject(corner, NOTIFY_ADDED, true, false);
    TPage* sheet = page.client->GetPage();
    sheet->GetPageSetupData().GetPrintData().SetPrinterName(TCupsTestServer::kPdfQueue);
    sheet->GetPageSetupData().GetPrintData().SetPaperId(wxPAPER_A4);
    sheet->GetPageSetupData().SetPaperSize(wxSize(210, 297));

    // The dialog offers the printer's three papers with A4 chosen; the user types the margins.
    ModalScript modal;
    wxArrayString papers;
    wxString chosenPaper;
    modal.Script(
        [&](wxDialog* dialog) {
            if (auto* paper = dynamic_cast<wxComboBox*>(dialog->FindWindow(wxPRINTID_PAPERSIZE))) {
                papers = paper->GetStrings();
                chosenPaper = paper->GetStringSelection();
            }
            const std::pair<int, const char*> typed[] = {{wxPRINTID_LEFTMARGIN, "35"},
                                                         {wxPRINTID_TOPMARGIN, "25"},
                                                         {wxPRINTID_RIGHTMARGIN, "10"},
                                                         {wxPRINTID_BOTTOMMARGIN, "10"}};
            for (const auto& [id, value] : typed) {
                auto* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
                if (!field) continue;
                field->SetFocus();
                field->SelectAll();
                field->WriteText(value);
            }
            PressButton(dialog, wxID_OK);
        },
        [](wxDialog* d) { return dynamic_cast<wxPageSetupDialogBase*>(d) != nullptr; }, 1);
    EXPECT_EQ(PAGE_DIALOG_ACCEPTED, sheet->RunPageSetupDialog(page.frame));
    EXPECT_EQ(3u, papers.size());
    EXPECT_NE(wxNOT_FOUND, papers.Index(chosenPaper)) << chosenPaper;
    EXPECT_EQ(wxPoint(35, 25), sheet->GetPageSetupData().GetMarginTopLeft());
    EXPECT_EQ(wxPoint(10, 10), sheet->GetPageSetupData().GetMarginBottomRight());
    EXPECT_EQ(wxPAPER_A4, sheet->GetPaperId());

    modal.Script([](wxDialog*) {}, ModalScript::TitleIs("Print"), 1);
    TQueueOutputWatch written(output);
    ASSERT_TRUE(page.client->PrintWith(wxPrintDialogData(sheet->GetPageSetupData().GetPrintData()), false));
    std::string error;
    ASSERT_TRUE(written.Wait(error)) << error;
    // At 25.4 dots per inch one pixel is one millimetre of the sheet.
    const std::string picture = output + "-sheet";
    ASSERT_EQ(0,
              std::system(("pdftoppm -r 25.4 -png -singlefile '" + output + "' '" + picture + "'").c_str()));
    wxImage printed(wxString::FromUTF8(picture + ".png"), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(printed.IsOk());
    int left = -1, top = -1;
    for (int y = 0; y < printed.GetHeight() && top < 0; ++y)
        for (int x = 0; x < printed.GetWidth(); ++x)
            if (printed.GetRed(x, y) < 100 && printed.GetGreen(x, y) < 100) {
                top = y;
                break;
            }
    for (int x = 0; x < printed.GetWidth() && left < 0; ++x)
        for (int y = 0; y < printed.GetHeight(); ++y)
            if (printed.GetRed(x, y) < 100 && printed.GetGreen(x, y) < 100) {
                left = x;
                break;
            }
    EXPECT_NEAR(35, left, 1.5);
    EXPECT_NEAR(25, top, 1.5);
}

// A page, its window on the screen, printed to the test server's PDF queue.
class HeavyPrintTest : public PrintToQueueTest
{
protected:
    void SetUp() override
    {
        PrintToQueueTest::SetUp();
        page = std::make_unique<PrintedPage>();
        page->client->GetPage()->GetPageSetupData().GetPrintData().SetPrinterName(TCupsTestServer::kPdfQueue);
        page->frame->Show();
        ASSERT_TRUE(WaitUntilShown(page->frame));
    }
    void TearDown() override
    {
        HoldWorkAt(nullptr);
        page.reset();
        PrintToQueueTest::TearDown();
    }
    wxPrintDialogData PrintData() const
    {
        return wxPrintDialogData(page->client->GetPage()->GetPageSetupData().GetPrintData());
    }
    // The lines, once the window shows them: its drawing is not the print's.
    void AddLines(int count)
    {
        AddManyLines(page->document, count);
        ASSERT_TRUE(WaitUntilPainted(page->client));
    }

    std::unique_ptr<PrintedPage> page;
};

// Clicks Cancel in the print's progress dialog as the user does, with the pointer, once the dialog is
// on the screen showing the message given.
class ClickCancelOnceShown
{
public:
    explicit ClickCancelOnceShown(const wxString& message) : m_message(message)
    {
        m_looks.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<TWorkProgressDialog*>(top);
                if (!dialog || !dialog->IsShown() || dialog->GetMessage()->GetLabel() != m_message) continue;
                m_looks.Stop();
                m_parent = dialog->GetParent();
                EXPECT_TRUE(WaitUntilPainted(dialog));
                ClickMiddleOf(dialog->GetCancelButton());
                m_clicked = true;
                return;
            }
        });
        m_looks.Start(50);
    }
    bool Clicked() const { return m_clicked; }
    // The window the dialog showed over.
    wxWindow* Parent() const { return m_parent; }

private:
    wxString m_message;
    wxTimer m_looks;
    bool m_clicked = false;
    wxWindow* m_parent = nullptr;
};

const char* const kDrawingMessage = "Printing the page...";
const char* const kWritingMessage = "Writing the page for the printer...";

// While the page is drawn and while it is written, the window answers the pings a window manager
// sends; the sheet then reaches the queue whole.
TEST_F(HeavyPrintTest, TheWindowAnswersWhileTheSheetIsPrinted)
{
    ASSERT_NO_FATAL_FAILURE(AddLines(1000000));
    const std::string output = Server().OutputPath(TCupsTestServer::kPdfQueue);
    std::remove(output.c_str());
    ModalScript modal;
    modal.Script([](wxDialog*) {}, ModalScript::TitleIs("Print"), 1);
    TQueueOutputWatch written(output);
    TWindowPings pings(page->frame);
    ASSERT_TRUE(pings.Error().empty()) << pings.Error();
    EXPECT_TRUE(page->client->PrintWith(PrintData(), false));
    pings.Stop();
    std::string error;
    ASSERT_TRUE(written.Wait(error)) << error;
    std::printf("longest wait for the window's answer while a million lines were printed: %.3f s of %d "
                "pings\n",
                pings.LongestWait(), pings.Answered());
    EXPECT_GT(pings.Answered(), 10);
    // The goal is half a second; the bound leaves room for a loaded machine of two cores.
    EXPECT_LT(pings.LongestWait(), 1.5 * kSanitizerSlowdown);
    const std::string info = Output("pdfinfo '" + output + "'");
    EXPECT_NE(std::string::npos, info.find("Pages:           1")) << info;
}

// Cancel clicked when the page's writing begins, once it is written and while the page is drawn: the
// print ends and nothing reaches the queue. The writing is held where it is caught; the drawing is
// caught by its length.
TEST_F(HeavyPrintTest, CancelClickedWhileTheSheetIsMadeSendsNothing)
{
    const struct
    {
        const char* part;
        const char* message;
        int lines;
    } moments[] = {{"writing", kWritingMessage, 20000},
                   {"written", kWritingMessage, 20000},
                   {"drawing", kDrawingMessage, 1000000}};
    int lines = 0;
    for (const auto& moment : moments) {
        if (moment.lines > lines) {
            ASSERT_NO_FATAL_FAILURE(AddLines(moment.lines - lines));
        }
        lines = moment.lines;
        SCOPED_TRACE(moment.part);
        const int before = JobsOf(TCupsTestServer::kPdfQueue);
        HoldWorkAt(moment.part);
        ModalScript modal;
        modal.Script([](wxDialog*) {}, ModalScript::TitleIs("Print"), 1);
        const ClickCancelOnceShown user(moment.message);
        EXPECT_FALSE(page->client->PrintWith(PrintData(), false));
        HoldWorkAt(nullptr);
        EXPECT_TRUE(user.Clicked()) << "the progress did not show";
        EXPECT_EQ(user.Parent(), page->client) << "the progress showed over another window";
        EXPECT_EQ(JobsOf(TCupsTestServer::kPdfQueue), before) << "a cancelled print was sent";
        EXPECT_TRUE(page->frame->IsEnabled()) << "the window stays disabled after the print";
    }
}

// GTK's print dialog, once it shows the printer named and has chosen it: the user then presses Print
// (Return, on the chosen printer).
class PrintInGtksDialog
{
public:
    explicit PrintInGtksDialog(const char* printer) : m_printer(printer)
    {
        m_looks.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            GList* windows = gtk_window_list_toplevels();
            GtkWidget* dialog = nullptr;
            for (GList* item = windows; item; item = item->next)
                if (std::string(G_OBJECT_TYPE_NAME(item->data)) == "GtkPrintUnixDialog" &&
                    gtk_widget_get_mapped(GTK_WIDGET(item->data)))
                    dialog = GTK_WIDGET(item->data);
            g_list_free(windows);
            if (!dialog || ChosenPrinter(dialog) != m_printer || !gtk_window_is_active(GTK_WINDOW(dialog)))
                return;
            m_looks.Stop();
            PressKey(WXK_RETURN);
            m_pressed = true;
        });
        m_looks.Start(50);
    }
    bool Pressed() const { return m_pressed; }

private:
    static std::string ChosenPrinter(GtkWidget* dialog)
    {
        GObject* printer = nullptr;
        g_object_get(dialog, "selected-printer", &printer, nullptr);
        if (!printer) return std::string();
        gchar* name = nullptr;
        g_object_get(printer, "name", &name, nullptr);
        const std::string chosen = name ? name : "";
        g_free(name);
        g_object_unref(printer);
        return chosen;
    }

    std::string m_printer;
    wxTimer m_looks;
    bool m_pressed = false;
};

// The preview's Print button prints the page with its progress shown over the preview: Cancel there
// sends nothing.
TEST_F(HeavyPrintTest, CancelInAPrintStartedFromThePreviewSendsNothing)
{
    // The moment is held: a page of a few lines is caught as a long one would be.
    ASSERT_NO_FATAL_FAILURE(AddLines(20000));
    wxFrame* preview = page->client->PrintPreview();
    ASSERT_NE(nullptr, preview);
    ASSERT_TRUE(WaitUntilShown(preview));
    auto* bar = FindChild<wxPreviewControlBar>(preview);
    ASSERT_NE(nullptr, bar);
    wxWindow* print = bar->FindWindow(wxID_PREVIEW_PRINT);
    ASSERT_NE(nullptr, print);
    ASSERT_TRUE(WaitUntilPainted(print));
    const int before = JobsOf(TCupsTestServer::kPdfQueue);
    HoldWorkAt("written");
    ModalScript modal;
    modal.Script([](wxDialog*) {}, ModalScript::TitleIs("Print"), 1);
    const PrintInGtksDialog dialog(TCupsTestServer::kPdfQueue);
    const ClickCancelOnceShown user(kWritingMessage);
    ClickMiddleOf(print);
    // The print runs from the click's handler: the wait goes on once it is over.
    EXPECT_TRUE(WaitUntil([&] { return user.Clicked() && !TWorkProgress::IsAnyRunning(); }));
    EXPECT_TRUE(dialog.Pressed());
    EXPECT_EQ(user.Parent(), preview) << "the progress did not show over the preview";
    EXPECT_EQ(JobsOf(TCupsTestServer::kPdfQueue), before) << "a cancelled print was sent";
    preview->Close(true);
    YieldEvents();
}

} // namespace
