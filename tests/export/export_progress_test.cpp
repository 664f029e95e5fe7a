// Every export under its progress, as the user meets it: a page that takes a while shows the progress
// drawn, whose Cancel, clicked with the pointer while the page is drawn, while its file is made and
// right before the file is replaced, leaves the file that was there as it was and nothing beside it;
// the window repaints meanwhile and shows the page as before.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>

#include "base/command_ids.h"
#include "base/prompts.h"
#include "base/work_progress.h"
#include "base/work_progress_dialog.h"
#include "canvas/client.h"
#include "drawing_fixture.h"
#include "modal_script.h"
#include "model/data_manager.h"
#include "model/pen.h"
#include "shapes/line.h"
#include "test_util.h"
#include "wait_until.h"

namespace {

// Counts what the program logs as errors while it lives.
class ErrorCount : public wxLog
{
public:
    ErrorCount() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ErrorCount() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<wxString> errors;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
    {
        if (level <= wxLOG_Warning) errors.push_back(text);
    }

private:
    wxLog* m_previous;
};

// The names of the files in a folder, hidden ones too.
std::vector<wxString> FilesIn(const wxString& folder)
{
    std::vector<wxString> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.push_back(name);
    return names;
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * a.GetHeight() * 3, b.GetData());
}

// The picture with the area given painted over in one colour.
wxImage Without(const wxImage& picture, const wxRect& area)
{
    if (!picture.IsOk()) return picture;
    wxImage copy = picture.Copy();
    copy.SetRGB(area.Intersect(wxRect(copy.GetSize())), 255, 0, 255);
    return copy;
}

// A picture of that size, black.
wxImage Dark(const wxImage& like)
{
    wxImage dark(like.GetSize());
    dark.SetRGB(wxRect(dark.GetSize()), 0, 0, 0);
    return dark;
}

class ExportProgressTest : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "export", wxDefaultPosition, wxSize(420, 340));
        client = new TClient(frame, 800, 1000);
        document = std::make_unique<TDataManager>();
        document->AddObserver(client);
        client->SetManager(document.get());
        // Lines enough for the page to be drawn in several slices, each meeting the window.
        for (int i = 0; i < kLines; ++i) {
            auto* line = new TDataLine(10 + i % 390, 10 + (i * 7) % 300, 400 - (i * 3) % 380, 320 - i % 290);
            line->SetPen(TPen(wxColour(i % 200, (i * 5) % 200, (i * 11) % 200), 1, wxPENSTYLE_SOLID));
            document->AddObject(line, NOTIFY_ADDED, true, false);
        }
        frame->Show();
        ASSERT_TRUE(WaitUntilShown(frame));
        ASSERT_TRUE(WaitUntilPainted(client));
    }
    void TearDown() override
    {
        HoldWorkAt(nullptr);
        SetFileChooser(nullptr);
        client->SetManager(nullptr);
        document.reset();
        frame->Destroy();
        DrawingResourcesTest::TearDown();
    }
    // The export command, its file chooser answered with path.
    bool Export(int format, const wxString& path)
    {
        SetFileChooser([path](const TFileChooserRequest&, wxString& chosen) {
            chosen = path;
            return true;
        });
        return client->Export(format);
    }

    static constexpr int kLines = 30000;
    wxFrame* frame = nullptr;
    TClient* client = nullptr;
    std::unique_ptr<TDataManager> document;
};

struct TCancelCase
{
    const char* name;
    int format;
    const char* moment; // the part of the work it is held at
};

// The page drawn or recorded; its file finished, encoded (the image writer storing its bytes too) or
// written; before it replaces the file, and once it is on the disk, right before the rename.
const TCancelCase kCancelCases[] = {
    {"page.pdf", ID_EXPORT_PDF, "drawing"},    {"page.pdf", ID_EXPORT_PDF, "finishing"},
    {"page.pdf", ID_EXPORT_PDF, "committing"}, {"page.pdf", ID_EXPORT_PDF, "replacing"},
    {"page.svg", ID_EXPORT_SVG, "drawing"},    {"page.svg", ID_EXPORT_SVG, "finishing"},
    {"page.svg", ID_EXPORT_SVG, "committing"}, {"page.eps", ID_EXPORT_EPS, "drawing"},
    {"page.eps", ID_EXPORT_EPS, "finishing"},  {"page.eps", ID_EXPORT_EPS, "committing"},
    {"page.png", ID_EXPORT_PNG, "drawing"},    {"page.png", ID_EXPORT_PNG, "encoding"},
    {"page.png", ID_EXPORT_PNG, "committing"}, {"page.png", ID_EXPORT_PNG, "replacing"},
    {"page.bmp", ID_EXPORT_BMP, "drawing"},    {"page.bmp", ID_EXPORT_BMP, "encoding"},
    {"page.bmp", ID_EXPORT_BMP, "storing"},    {"page.bmp", ID_EXPORT_BMP, "committing"},
    {"page.emf", ID_EXPORT_EMF, "drawing"},    {"page.emf", ID_EXPORT_EMF, "writing"},
    {"page.emf", ID_EXPORT_EMF, "committing"}, {"page.emf", ID_EXPORT_EMF, "replacing"},
};

// Cancel clicked at each moment of each export: the program goes on with no message, the file is
// unchanged, nothing is left beside it, and the window shows what it showed before.
TEST_F(ExportProgressTest, CancelClickedAtAnyMomentLeavesTheFileAsItWasAndNothingBesideIt)
{
    const wxImage shown = ShownPictureOf(client);
    ASSERT_TRUE(shown.IsOk());
    for (const TCancelCase& c : kCancelCases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.moment);
        const TempFile file(c.name);
        const std::string before = "the file as it was before the export";
        file.Write(before);
        HoldWorkAt(c.moment);
        const ErrorCount log;
        size_t temporariesAtClick = 0;
        bool written = true;
        {
            const ClickShownProgressCancel user(
                [&](TWorkProgressDialog*) { temporariesAtClick = TemporariesIn(file.Folder()).size(); });
            written = Export(c.format, file.Path());
            EXPECT_TRUE(user.Clicked()) << "the progress did not show";
            EXPECT_TRUE(user.WasDrawn()) << "the progress was not drawn";
        }
        HoldWorkAt(nullptr);
        EXPECT_FALSE(written);
        // What the work's threads logged too.
        wxLog::FlushActive();
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        EXPECT_EQ(file.Read(), before) << "the file was changed";
        EXPECT_EQ(FilesIn(file.Folder()), std::vector<wxString>{c.name}) << "something is left beside it";
        // The file being replaced was there, complete, when Cancel came.
        if (std::string(c.moment) == "committing" || std::string(c.moment) == "replacing") {
            EXPECT_EQ(temporariesAtClick, 1u);
        }
        EXPECT_TRUE(frame->IsEnabled()) << "the window takes no input after the export";
        EXPECT_TRUE(WaitUntilOnScreen(client, [&] { return SamePixels(ShownPictureOf(client), shown); }))
            << "the window does not show what it showed before";
    }
}

// While the export runs, what covered the window goes and the window is asked to repaint: it shows the
// page again at once, and still does after Cancel.
TEST_F(ExportProgressTest, TheWindowRepaintsWhileTheExportRuns)
{
    const wxImage shown = ShownPictureOf(client);
    ASSERT_TRUE(shown.IsOk());
    for (const int format : {ID_EXPORT_PDF, ID_EXPORT_PNG, ID_EXPORT_EMF}) {
        SCOPED_TRACE(format);
        const TempFile file(format == ID_EXPORT_PDF   ? "page.pdf"
                            : format == ID_EXPORT_PNG ? "page.png"
                                                      : "page.emf");
        HoldWorkAt("drawing");
        bool covered = false, repainted = false;
        {
            const ClickShownProgressCancel user([&](TWorkProgressDialog* dialog) {
                // The dialog lies over the window: what it covers is left out.
                const wxRect over(client->ScreenToClient(dialog->GetScreenPosition()), dialog->GetSize());
                const wxImage around = Without(shown, over);
                // What a dialog left on the window: a dark block over the page.
                {
                    wxClientDC on(client);
                    on.SetBrush(*wxBLACK_BRUSH);
                    on.SetPen(*wxBLACK_PEN);
                    on.DrawRectangle(wxRect(client->GetClientSize()));
                }
                covered = WaitUntilOnScreen(client, [&] {
                    return SamePixels(Without(ShownPictureOf(client), over), Without(Dark(shown), over));
                });
                client->Refresh();
                repainted = WaitUntilOnScreen(
                    client, [&] { return SamePixels(Without(ShownPictureOf(client), over), around); });
            });
            EXPECT_FALSE(Export(format, file.Path()));
            EXPECT_TRUE(user.Clicked());
        }
        HoldWorkAt(nullptr);
        EXPECT_TRUE(covered) << "the window was not covered";
        EXPECT_TRUE(repainted) << "the window did not repaint while the export ran";
        EXPECT_FALSE(wxFileExists(file.Path()));
        EXPECT_TRUE(WaitUntilOnScreen(client, [&] { return SamePixels(ShownPictureOf(client), shown); }));
    }
}

// Held nowhere, the exports of the page write their files and say nothing: the progress of each
// goes with it.
TEST_F(ExportProgressTest, UnheldTheExportsWriteTheirFiles)
{
    for (const int format : {ID_EXPORT_PDF, ID_EXPORT_SVG, ID_EXPORT_EPS, ID_EXPORT_PNG, ID_EXPORT_BMP,
                             ID_EXPORT_JPEG, ID_EXPORT_GIF, ID_EXPORT_EMF}) {
        SCOPED_TRACE(format);
        const TempFile file("page");
        const ErrorCount log;
        EXPECT_TRUE(Export(format, file.Path()));
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        const std::vector<wxString> files = FilesIn(file.Folder());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_GT(wxFileName(file.Folder(), files[0]).GetSize().GetValue(), 1000u);
        EXPECT_FALSE(TWorkProgress::IsAnyRunning());
        for (wxWindow* top : wxTopLevelWindows)
            EXPECT_FALSE(dynamic_cast<TWorkProgressDialog*>(top) && top->IsShown())
                << "a progress stays shown";
    }
}

} // namespace
