// The point and drag steps that follow one of the program's dialogs, run as in the program: inside
// the application's main loop, the dialogs through their own modal loops, answered by a timer that
// presses their buttons, the clicks and drags posted while the canvas waits.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "base/command_ids.h"
#include "modal_script.h"
#include "model/symbol.h"
#include "object_fixture.h"
#include "shapes/rectangle.h"
#include "shapes/regular_polygon.h"
#include "shapes/text.h"
#include "typed_entries.h"

namespace {

GatedStep InDialog(std::function<void(wxDialog*)> answer)
{
    return {[] { return OpenModalDialog() != nullptr; }, [answer] { answer(OpenModalDialog()); }};
}

GatedStep OnCanvas(std::function<void()> act)
{
    return {&CanvasReadyForInput, std::move(act)};
}

// Types the values into the dialog's text fields in turn and presses OK.
GatedStep TypeAndPressOk(std::vector<wxString> values)
{
    return InDialog([values](wxDialog* dialog) {
        std::vector<wxTextCtrl*> fields;
        CollectTexts(dialog, fields);
        for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
            fields[i]->SetValue(values[i]);
        EXPECT_TRUE(PressButton(dialog, wxID_OK));
    });
}

// Runs the body from inside the application's main loop, as a menu command or a tool runs in the
// program, and comes back when it is done.
void InMainLoop(const std::function<void()>& body)
{
    wxTheApp->CallAfter([body] {
        body();
        wxTheApp->ExitMainLoop();
    });
    wxTheApp->MainLoop();
}

class WaitsAfterDialogsTest : public ObjectFixture
{
protected:
    std::string WrittenDocument() const
    {
        return WrittenBytes([&](DStreamOut& out) { document->WriteDocument(out); });
    }
};

TEST_F(WaitsAfterDialogsTest, RegularPolygonIsPlacedAfterItsNumberOfSides)
{
    InputScript user(canvas,
                     {TypeAndPressOk({"6"}), OnCanvas([this] {
                          Click({200, 150});
                      }),
                      OnCanvas([this] { Step(20, -20); }), OnCanvas([this] { Release(); })},
                     8000);
    int added = -1;
    InMainLoop([&] { added = canvas->AddObject(ID_TOOL_REGULAR_POLYGON, nullptr); });
    EXPECT_TRUE(user.Finished());
    ASSERT_EQ(added, 1);
    ASSERT_EQ(document->GetCount(), 1);
    auto* polygon = dynamic_cast<TDataPolygoneReg*>(document->GetObject(0));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->GetPointCount(), 6u);
    EXPECT_EQ(polygon->GetCentre(), wxPoint(200, 150));
}

TEST_F(WaitsAfterDialogsTest, TypedPositionLeadsToTheSizeStep)
{
    // SPACE at the position prompt, the position typed and confirmed, then the size dragged.
    InputScript user(canvas,
                     {OnCanvas([this] { Char(WXK_SPACE); }), TypeAndPressOk({"40", "60"}),
                      OnCanvas([this] { Step(30, 20); }), OnCanvas([this] { Release(); })},
                     8000);
    int added = -1;
    InMainLoop([&] { added = canvas->AddObject(ID_TOOL_RECTANGLE, nullptr); });
    EXPECT_TRUE(user.Finished());
    ASSERT_EQ(added, 1);
    ASSERT_EQ(document->GetCount(), 1);
    const TData* rectangle = document->GetObject(0);
    EXPECT_EQ(wxPoint(rectangle->x1, rectangle->y1), wxPoint(40, 60));
    EXPECT_GT(rectangle->GetWidth(), 20);
}

TEST_F(WaitsAfterDialogsTest, RepeatedTextsGoOnAfterEachTextDialog)
{
    InputScript user(canvas,
                     {OnCanvas([this] {
                          Click({50, 50});
                      }),
                      TypeAndPressOk({"first"}), OnCanvas([this] {
                          Click({50, 150});
                      }),
                      TypeAndPressOk({"second"}), OnCanvas([this] { Char(WXK_ESCAPE); })},
                     8000);
    int added = -1;
    InMainLoop([&] { added = canvas->AddObjectsRepeatedly(ID_TOOL_TEXT, nullptr); });
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(added, 2);
    ASSERT_EQ(document->GetCount(), 2);
    EXPECT_EQ(dynamic_cast<TDataTexte*>(document->GetObject(0))->GetText(), "first");
    EXPECT_EQ(dynamic_cast<TDataTexte*>(document->GetObject(1))->GetText(), "second");
}

TEST_F(WaitsAfterDialogsTest, SymbolToolPlacesTheChosenSymbol)
{
    document->AddObject(new TDataRectangle(20, 20, 40, 30), NOTIFY_ADDED, true, false);
    document->AddObject(new TDataRectangle(70, 20, 20, 30), NOTIFY_ADDED, true, false);
    {
        // The symbol made from both rectangles: the band, the question and the name.
        InputScript band(canvas, {[this] {
                                      Click({10, 10});
                                  },
                                  [this] { Step(80, 40); }, [this] { Release(); }});
        ModalScript modal;
        modal.Answer(wxID_YES, ModalScript::Is<wxMessageDialog>(), 1);
        modal.Script(
            [](wxDialog* dialog) {
                static_cast<wxTextEntryDialog*>(dialog)->SetValue("Pair");
                EXPECT_TRUE(PressButton(dialog, wxID_OK));
            },
            ModalScript::Is<wxTextEntryDialog>(), 1);
        EXPECT_EQ(canvas->DoCommand(ID_SYMBOL_CREATE, 0, 0, nullptr), 1);
    }
    ASSERT_EQ(document->GetSymbolCount(), 1);
    document->DeleteAll();
    canvas->WarpPointerToPagePoint({200, 150});
    InputScript user(canvas,
                     {InDialog([](wxDialog* dialog) {
                          auto* choice = dynamic_cast<wxSingleChoiceDialog*>(dialog);
                          ASSERT_NE(choice, nullptr) << dialog->GetTitle();
                          EXPECT_EQ(dialog->GetTitle(), "Choose Symbol");
                          choice->SetSelection(0);
                          EXPECT_TRUE(PressButton(dialog, wxID_OK));
                      }),
                      OnCanvas([this] { Step(10, 10); }), OnCanvas([this] { Release(); })},
                     8000);
    int added = -1;
    InMainLoop([&] { added = canvas->AddObject(ID_TOOL_SYMBOL, nullptr); });
    EXPECT_TRUE(user.Finished());
    ASSERT_EQ(added, 1);
    ASSERT_EQ(document->GetCount(), 1);
    auto* instance = dynamic_cast<TDataSymbol*>(document->GetObject(0));
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(WrittenDocument().find("Pair"), std::string::npos);
}

} // namespace
