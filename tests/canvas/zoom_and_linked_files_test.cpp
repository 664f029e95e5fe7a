/*
 * Checks the zoom chooser's popup menu and the list of files the document's objects link to.
 * LinkingShape takes part in the ID_SHOW_LINKED_FILES message by adding its one path only when the
 * array lacks it. The tests compare the popup's labels and check mark, the zoom and the modified
 * flag, and the text or message the linked-file command shows.
 */
#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "base/command_ids.h"
#include "dialogs/text_display.h"
#include "loop_fixture.h"
#include "modal_script.h"
#include "popup_script.h"
#include "shapes/image.h"
#include "test_util.h"

namespace {

using ZoomAndLinkedFilesTest = LoopTest;

// An object that links to one file, as any kind of object could.
class LinkingShape : public TData
{
public:
    explicit LinkingShape(const wxString& path) : m_path(path) { x2 = y2 = 10; }
    // Answers only the linked-file message: it returns 0 when the path is already listed,
    // otherwise it adds the path and returns 1; every other message goes to TData.
    int HandleMessage(int code, int a, int b, void* data) override
    {
        if (code != ID_SHOW_LINKED_FILES) return TData::HandleMessage(code, a, b, data);
        auto* files = static_cast<wxArrayString*>(data);
        if (files->Index(m_path) != wxNOT_FOUND) return 0;
        files->Add(m_path);
        return 1;
    }

private:
    wxString m_path;
};

TEST_F(ZoomAndLinkedFilesTest, ZoomChooserChecksTheCurrentZoomAndSetsTheChosenOne)
{
    struct Case
    {
        double zoom;
        const char* choose;  // nullptr dismisses
        const char* checked; // "" when no item is checked
        int result;
        double zoomAfter;
    };
    // A zoom not among the items, such as 1.5 or 0.999, checks none of them; picking the zoom
    // already set (200 percent at 2.0) or dismissing the menu returns 0.
    const Case cases[] = {
        {1.5, nullptr, "", 0, 1.5},     {1.0, "400%", "100%", 1, 4.0}, {2.0, "200%", "200%", 0, 2.0},
        {0.25, "50%", "25%", 1, 0.5},   {0.999, "100%", "", 1, 1.0},   {4.0, "25%", "400%", 1, 0.25},
        {1.0, nullptr, "100%", 0, 1.0},
    };
    for (const Case& c : cases) {
        canvas->SetZoom(c.zoom);
        canvas->SetModified(0);
        PopupScript popup = PopupScript::Choose(c.choose ? c.choose : "");
        EXPECT_EQ(canvas->ChooseZoom(), c.result) << c.zoom;
        EXPECT_DOUBLE_EQ(canvas->GetZoom(), c.zoomAfter) << c.zoom;
        // The modified flag is set exactly when the chooser reports a change.
        EXPECT_EQ(canvas->IsModified(), c.result) << c.zoom;
        ASSERT_EQ(popup.Count(), 1);
        std::vector<wxString> labels;
        wxString checked;
        for (const PopupEntry& e : popup.shown[0]) {
            if (e.separator) continue;
            labels.push_back(e.label);
            if (e.checked) checked += e.label;
        }
        EXPECT_EQ(labels, (std::vector<wxString>{"Choose Zoom...", "25%", "50%", "100%", "200%", "400%"}));
        EXPECT_EQ(checked, c.checked) << c.zoom;
    }
    // The picture follows: at 400 % the scrolled area is four times the page.
    canvas->SetZoom(1.0);
    const TPage* page = canvas->GetPage();
    PopupScript popup = PopupScript::Choose("400%");
    canvas->ChooseZoom();
    // At 400 percent the scrolled area is the page's width and height each times four.
    EXPECT_EQ(canvas->GetVirtualSize(), wxSize((page->x2 - page->x1) * 4, (page->y2 - page->y1) * 4));
}

TEST_F(ZoomAndLinkedFilesTest, WithoutLinkedFilesAMessageSaysSo)
{
    document->AddObject(new TData, NOTIFY_ADDED, true, false);
    ModalScript modal;
    modal.Answer(wxID_OK);
    EXPECT_EQ(canvas->ShowLinkedFiles(), 0);
    EXPECT_EQ(modal.seen, (std::vector<wxString>{"Linked Files", "There is actually no linked file."}));

    // With no document, the command shows no message and returns 0, so the count stays at the
    // first message's title and text.
    canvas->SetManager(nullptr);
    EXPECT_EQ(canvas->ShowLinkedFiles(), 0);
    EXPECT_EQ(modal.Count(), 2) << "no document: nothing is shown";
}

TEST_F(ZoomAndLinkedFilesTest, LinkedFilesAreListedOnceEachOneALine)
{
    TempFile files[] = {TempFile("north.png"), TempFile("south.png"), TempFile("east.png")};
    wxImage picture(4, 3);
    picture.SetRGB(wxRect(0, 0, 4, 3), 0, 128, 255);
    for (const TempFile& f : files)
        ASSERT_TRUE(picture.SaveFile(f.Path(), wxBITMAP_TYPE_PNG));
    // Two pictures of one file and an object of another kind that links to a file.
    for (const wxString& path : {files[0].Path(), files[1].Path(), files[0].Path(), files[2].Path()}) {
        auto* image = new TImage(0, 0, 20, 20);
        ASSERT_TRUE(image->LoadFile(path));
        document->AddObject(image, NOTIFY_ADDED, true, false);
    }
    document->AddObject(new LinkingShape("/maps/site.svg"), NOTIFY_ADDED, true, false);

    wxString shown;
    ModalScript modal;
    modal.Script(
        [&](wxDialog* dialog) {
            auto* text = FindChild<wxTextCtrl>(dialog);
            ASSERT_NE(text, nullptr);
            shown = text->GetValue();
            PressButton(dialog, wxID_OK);
        },
        ModalScript::Is<TDialogTexteDisplay>());
    EXPECT_EQ(canvas->ShowLinkedFiles(), wxID_OK);
    EXPECT_EQ(shown,
              files[0].Path() + "\n" + files[1].Path() + "\n" + files[2].Path() + "\n/maps/site.svg\n");
}

} // namespace
