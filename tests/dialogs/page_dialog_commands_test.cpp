/*
 * Runs the client's EditLayers, EditUnits and EditGridSnap commands, with their dialogs answered
 * or driven by ModalScript. Each test checks the return value (1 accepted, 0 cancelled), whether
 * the document is marked modified, and how many repaints the canvas asked for. The fixture builds
 * a frame holding a counting client that observes a fresh document, and zeroes both the modified
 * mark and the repaint count before each test.
 */
#include <memory>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "base/command_ids.h"
#include "canvas/client.h"
#include "canvas/yield.h"
#include "drawing_fixture.h"
#include "modal_script.h"
#include "model/data.h"
#include "model/data_manager.h"

namespace {

// Counts the repaints the canvas asks for.
class TCountingClient : public TClient
{
public:
    using TClient::TClient;
    // Counts each repaint request, then lets the client repaint as usual.
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override
    {
        ++refreshes;
        TClient::Refresh(erase, rect);
    }
    int refreshes = 0;
};

// An object that answers the units message as a dimension line of the view does, or not.
class TUnitsListener : public TData
{
public:
    explicit TUnitsListener(bool answers) : m_answers(answers) {}
    // Only ID_UNITS_CHANGED is answered and counted. Its return tells the client whether the
    // object responded, and every other message goes to TData.
    int HandleMessage(int code, int a, int b, void* data) override
    {
        if (code == ID_UNITS_CHANGED) {
            ++told;
            return m_answers ? 1 : 0;
        }
        return TData::HandleMessage(code, a, b, data);
    }
    int told = 0;

private:
    bool m_answers;
};

class PageDialogCommands : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "page", wxDefaultPosition, wxSize(420, 340));
        client = new TCountingClient(frame, 800, 1000);
        document = std::make_unique<TDataManager>();
        document->AddObserver(client);
        client->SetManager(document.get());
        frame->Show();
        frame->SendSizeEvent();
        YieldEvents();
        // Showing and sizing the frame may mark and repaint, so zeroing here makes each test count
        // only its own command.
        client->SetModified(0);
        client->refreshes = 0;
    }
    void TearDown() override
    {
        // The client lets go of the document before the document is destroyed. Destroy defers
        // deletion of a top-level frame, so the yield lets it finish before the base TearDown.
        client->SetManager(nullptr);
        document.reset();
        frame->Destroy();
        YieldEvents();
        DrawingResourcesTest::TearDown();
    }

    wxFrame* frame = nullptr;
    TCountingClient* client = nullptr;
    std::unique_ptr<TDataManager> document;
};

} // namespace

TEST_F(PageDialogCommands, LayersAcceptedRenameAndMarkTheDocument)
{
    {
        ModalScript script;
        script.Answer(wxID_CANCEL, ModalScript::TitleIs("Layers"));
        EXPECT_EQ(client->EditLayers(), 0);
        EXPECT_EQ(client->IsModified(), 0);
        EXPECT_EQ(client->refreshes, 0);
    }
    ModalScript script;
    script.Script(
        [](wxDialog* d) {
            // FindChild without a predicate returns the first text field, taken here as the first
            // layer's name.
            wxTextCtrl* first = FindChild<wxTextCtrl>(d);
            ASSERT_TRUE(first);
            first->SetValue("Walls");
            PressButton(d, wxID_OK);
        },
        ModalScript::TitleIs("Layers"));
    EXPECT_EQ(client->EditLayers(), 1);
    EXPECT_EQ(client->GetPage()->GetLayerName(0), "Walls");
    EXPECT_EQ(client->IsModified(), 1);
    EXPECT_GT(client->refreshes, 0);
}

TEST_F(PageDialogCommands, UnitsAcceptedTellTheObjectsAndRepaintOnceMoreOnlyWhenOneAnswered)
{
    auto* quiet = new TUnitsListener(false);
    // Adding an object may mark and repaint, so both counters are zeroed again.
    document->AddObject(quiet, NOTIFY_ADDED, true, false);
    client->SetModified(0);
    client->refreshes = 0;
    {
        ModalScript script;
        script.Answer(wxID_CANCEL, ModalScript::TitleIs("Units"));
        EXPECT_EQ(client->EditUnits(), 0);
        EXPECT_EQ(quiet->told, 0);
        EXPECT_EQ(client->IsModified(), 0);
    }
    {
        ModalScript script;
        script.Answer(wxID_OK, ModalScript::TitleIs("Units"));
        EXPECT_EQ(client->EditUnits(), 1);
        EXPECT_EQ(quiet->told, 1);
        EXPECT_EQ(client->IsModified(), 1);
        // With no object answering, one repaint follows the change.
        EXPECT_EQ(client->refreshes, 1);
    }
    auto* dimension = new TUnitsListener(true);
    document->AddObject(dimension, NOTIFY_ADDED, true, false);
    client->refreshes = 0;
    {
        ModalScript script;
        script.Answer(wxID_OK, ModalScript::TitleIs("Units"));
        EXPECT_EQ(client->EditUnits(), 1);
        EXPECT_EQ(dimension->told, 1);
        // An answering object brings one more repaint, 2 instead of 1.
        EXPECT_EQ(client->refreshes, 2);
    }
}

TEST_F(PageDialogCommands, GridAndSnapAcceptedRepaintWithoutMarkingTheDocument)
{
    ModalScript script;
    script.Script(
        [](wxDialog* d) {
            wxCheckBox* grid = FindChild<wxCheckBox>(d);
            ASSERT_TRUE(grid);
            grid->SetValue(true);
            PressButton(d, wxID_OK);
        },
        ModalScript::TitleIs("Grid and Snap"));
    EXPECT_EQ(client->GetPage()->IsGridShown() + client->GetPage()->IsSnapEnabled(), 0);
    EXPECT_EQ(client->EditGridSnap(), 1);
    EXPECT_EQ(client->GetPage()->IsGridShown() + client->GetPage()->IsSnapEnabled(), 1);
    // Accepted grid and snap settings repaint but leave the document unmarked.
    EXPECT_EQ(client->IsModified(), 0);
    EXPECT_GT(client->refreshes, 0);
}
