/*
 * Tests the layer dialog, run modally through RunLayerDialog or built directly as TDialog1Layer.
 * Its eight check boxes mirror the low eight bits of a 16-bit mask. The fixture shows a frame
 * whose TClient canvas page names all eight layers and protects two of them. In the first test a
 * ModalScript reads the ticks the dialog opened with, toggles some boxes and presses OK or Cancel.
 * The test then checks the return value and the mask. The second test reads box labels and enabled
 * states with and without a canvas.
 */
#include <vector>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>

#include "base/dialog_runners.h"
#include "canvas/client.h"
#include "dialogs/layer.h"
#include "modal_script.h"

namespace {

// Depth-first over child windows in creation order; both tests rely on box i here being layer i.
std::vector<wxCheckBox*> BoxesOf(wxWindow* root)
{
    std::vector<wxCheckBox*> boxes;
    for (wxWindow* child : root->GetChildren()) {
        if (auto* box = dynamic_cast<wxCheckBox*>(child)) boxes.push_back(box);
        for (wxCheckBox* inner : BoxesOf(child))
            boxes.push_back(inner);
    }
    return boxes;
}

class LayerDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "layers", wxDefaultPosition, wxSize(300, 200));
        canvas = new TClient(frame, 200, 100);
        TPage* page = canvas->GetPage();
        const char* names[] = {"Walls", "Doors", "Pipes", "Wires", "Notes", "Sixth", "Seventh", "Frame"};
        for (int i = 0; i < 8; ++i)
            page->SetLayerName(i, names[i]);
        // 0x81 sets bits 0 and 7, the first and last layers.
        page->SetProtectedLayers(0x81); // Walls and Frame
        frame->Show();
    }
    // The canvas is a child of the frame and is destroyed with it.
    void TearDown() override { frame->Destroy(); }

    wxFrame* frame = nullptr;
    TClient* canvas = nullptr;
};

TEST_F(LayerDialogTest, TicksTheMaskAndReturnsTheTickedBoxes)
{
    struct Case
    {
        const char* name;
        bool onCanvas;
        uint16_t mask;
        std::vector<int> toggle; // box indexes clicked by the user
        wxWindowID press;
        bool accepted;
        uint16_t result;
    };
    // Worked cases: mask 0x0002 ticks box 1, and toggling boxes 1 and 3 clears bit 1 and sets bit
    // 3, giving 0x0008. Ticking boxes 2 and 4 on top of 0x0002 gives 0x0016. Without a canvas,
    // 0xFF01 comes back as 0x0001 because only eight boxes exist.
    const Case cases[] = {
        {"one layer moved", true, 0x0002, {1, 3}, wxID_OK, true, 0x0008},
        {"several layers", true, 0x0002, {2, 4}, wxID_OK, true, 0x0016},
        {"none ticked", true, 0x0004, {2}, wxID_OK, true, 0x0000},
        {"high bits dropped", false, 0xFF01, {}, wxID_OK, true, 0x0001},
        {"cancel after toggling", true, 0x0002, {1, 3, 5}, wxID_CANCEL, false, 0x0002},
        {"on a protected layer it stays", true, 0x0081, {}, wxID_OK, true, 0x0081},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.Script(
            [&c](wxDialog* dialog) {
                const std::vector<wxCheckBox*> boxes = BoxesOf(dialog);
                ASSERT_EQ(boxes.size(), 8u);
                for (int i = 0; i < 8; ++i)
                    EXPECT_EQ(boxes[i]->GetValue(), (c.mask >> i & 1) != 0) << i;
                for (int i : c.toggle)
                    boxes[i]->SetValue(!boxes[i]->GetValue());
                PressButton(dialog, c.press);
            },
            ModalScript::TitleIs("Layer"));
        uint16_t mask = c.mask;
        // Passing nullptr runs the dialog with no page behind it: no layer names and no protected
        // layers.
        EXPECT_EQ(RunLayerDialog(c.onCanvas ? canvas : nullptr, &mask), c.accepted);
        // After a cancel the mask must still hold what was passed in, however many boxes were
        // toggled.
        EXPECT_EQ(mask, c.result);
    }
}

TEST_F(LayerDialogTest, NamesTheLayersAndLocksTheProtectedOnes)
{
    // The check boxes exist once the dialog is constructed, so it is inspected without being shown
    // or run.
    TDialog1Layer onCanvas(canvas);
    std::vector<wxString> labels;
    std::vector<bool> enabled;
    for (wxCheckBox* box : BoxesOf(&onCanvas)) {
        labels.push_back(box->GetLabel());
        enabled.push_back(box->IsEnabled());
    }
    EXPECT_EQ(labels, (std::vector<wxString>{"Walls", "Doors", "Pipes", "Wires", "Notes", "Sixth", "Seventh",
                                             "Frame"}));
    // Only the protected layers 0 and 7 are disabled; with no canvas every box is enabled and
    // numbered from 1.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, true, true, true, true, true, false}));

    TDialog1Layer alone(nullptr);
    labels.clear();
    for (wxCheckBox* box : BoxesOf(&alone)) {
        labels.push_back(box->GetLabel());
        EXPECT_TRUE(box->IsEnabled());
    }
    EXPECT_EQ(labels, (std::vector<wxString>{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

} // namespace
