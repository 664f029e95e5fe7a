// The units, layers and grid-and-snap dialogs on the page of a real canvas, driven inside their
// modal loops.
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "base/dialog_runners.h"
#include "base/preferences.h"
#include "canvas/client.h"
#include "canvas/yield.h"
#include "dialogs/grid_snap.h"
#include "dialogs/layers.h"
#include "dialogs/units.h"
#include "drawing_fixture.h"
#include "keyboard.h"
#include "model/data_manager.h"
#include "modal_script.h"
#include "shapes/rectangle.h"
#include "test_util.h"
#include "units/preference_guard.h"

namespace {
// Sets PrefUnitSystem for one scope and puts the previous value back when the scope ends. The
// units dialog shows paper sizes in centimetres under 1 and in inches under 0.
class UnitSystemGuard
{
public:
    explicit UnitSystemGuard(long system) : m_previous(PrefUnitSystem) { PrefUnitSystem = system; }
    ~UnitSystemGuard() { PrefUnitSystem = m_previous; }

private:
    long m_previous;
};

class PageDialogTest : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "Page dialogs");
        client = new TClient(frame, 800, 1000);
        client->SetManager(&document);
        document.AddObserver(client);
        // Two rectangles give the document object records, which must stay the same when the units
        // change.
        document.AddObject(new TDataRectangle(10, 20, 300, 400), NOTIFY_ADDED, true, false);
        document.AddObject(new TDataRectangle(500, 600, 50, 70), NOTIFY_ADDED, true, false);
        frame->Show();
        YieldEvents();
    }
    void TearDown() override
    {
        // The client lets go of the document before the objects are deleted. The yield lets the
        // frame's deferred destruction finish before the base TearDown.
        client->SetManager(nullptr);
        document.DeleteAll();
        frame->Destroy();
        YieldEvents();
        DrawingResourcesTest::TearDown();
    }
    TPage& Page() { return *client->GetPage(); }
    // What a saved document holds of the page, and of the objects.
    std::string PageRecords()
    {
        // Writing the paper, snap and layers sections into bytes lets a whole page be compared
        // before and after a dialog.
        return WrittenBytes([this](DStreamOut& out) {
            client->WritePaperSection(out);
            client->WriteSnapSection(out);
            client->WriteLayersSection(out);
        });
    }
    std::string ObjectRecords()
    {
        // Object coordinates are stored in pixels, so equal bytes show that a units change left
        // the objects alone.
        return WrittenBytes([this](DStreamOut& out) { document.WriteDocument(out); });
    }

    wxFrame* frame = nullptr;
    TClient* client = nullptr;
    TDataManager document;
};

// Returns the first radio button whose label matches exactly, or null.
wxRadioButton* RadioLabelled(wxWindow* dialog, const wxString& label)
{
    return FindChild<wxRadioButton>(dialog, [&label](wxRadioButton* r) { return r->GetLabel() == label; });
}

// A click on a radio button: it gets checked and tells the dialog.
void Choose(wxRadioButton* radio)
{
    ASSERT_NE(radio, nullptr);
    // SetValue sends no event, so the click event is built and sent by hand for the dialog's
    // handler to react.
    radio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, radio->GetId());
    click.SetEventObject(radio);
    click.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(click);
}

wxTextCtrl* Field(wxWindow* dialog, const char* name)
{
    // Looks a control up by window name. The result is null if the control is missing or not a
    // text field.
    return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(name));
}

// The colour the units dialog gives a refused entry's text, compared exactly in the tests below.
const wxColour kErrorRed(192, 0, 0);

// The darkest grey of a picture (0 black, 255 white): where a field's text is drawn.
int DarkestInk(const wxImage& picture)
{
    // Starting at white means an empty picture reports 255. Each pixel's grey is the mean of its
    // three channels.
    int darkest = 255;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            darkest = std::min(darkest,
                               (picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y)) / 3);
    return darkest;
}

// The pixels drawn in a clear red.
int RedInk(const wxImage& picture)
{
    // An invalid picture, such as a capture that failed, counts as no red.
    if (!picture.IsOk()) return 0;
    int red = 0;
    // A pixel counts when red is above 120 and green and blue are both below 90, which kErrorRed
    // (192, 0, 0) meets.
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (picture.GetRed(x, y) > 120 && picture.GetGreen(x, y) < 90 && picture.GetBlue(x, y) < 90)
                ++red;
    return red;
}

wxColour MostCommonColour(const wxImage& picture)
{
    // Keyed by the packed RGB value, so identical colours share one count.
    std::map<unsigned long, int> counts;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            ++counts[wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)).GetRGB()];
    // On a tie, the first maximum in key order wins.
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    wxColour colour;
    // An empty picture leaves the colour default constructed.
    if (most != counts.end()) colour.SetRGB(static_cast<wxUint32>(most->first));
    return colour;
}

int ColourDistance(const wxColour& a, const wxColour& b)
{
    // The sum of the three channel differences, from 0 to 765; the tests accept up to 24.
    return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
}

// ---------------------------------------------------------------------------------------------
// Units

TEST_F(PageDialogTest, UnitsDialogShowsThePresetAndRescalesThePageOnly)
{
    UnitSystemGuard metric(1);
    // The dot is the decimal mark of every number shown in this test.
    SeparatorGuard separators(L'.', L'-');
    const std::string objectsBefore = ObjectRecords();
    ModalScript script;
    script.Script(
        [](wxDialog* d) {
            wxRadioButton* pixels = RadioLabelled(d, "Pixels @ 100 DPI");
            ASSERT_NE(pixels, nullptr);
            EXPECT_TRUE(pixels->GetValue());
            EXPECT_FALSE(RadioLabelled(d, "Custom")->GetValue());
            EXPECT_EQ(Field(d, "dpi")->GetValue(), "100");
            EXPECT_EQ(Field(d, "scale")->GetValue(), "1");
            EXPECT_EQ(Field(d, "decimals")->GetValue(), "0");
            EXPECT_FALSE(Field(d, "dpi")->IsEnabled()) << "a preset's values are not typed";
            // Pixels at 100 DPI with scale 1 and no decimals show the 800 x 1000 page as itself.
            // Its 8 x 10 inches of paper show as 20.3 x 25.4 cm.
            EXPECT_EQ(Field(d, "resultScale")->GetValue(), "800 x 1000 (pixels)");
            EXPECT_EQ(Field(d, "resultPaper")->GetValue(), "20.3cm x 25.4cm");

            Choose(RadioLabelled(d, "Centimeters"));
            EXPECT_FALSE(pixels->GetValue());
            // Centimeters fills in 254 DPI, scale 0.01 and 2 decimals. The page would become 2032
            // x 2540 pixels (800 x 254/100), shown at 0.01 as 20.32 x 25.40, while the paper stays
            // 20.3 x 25.4 cm.
            EXPECT_EQ(Field(d, "dpi")->GetValue(), "254");
            EXPECT_EQ(Field(d, "scale")->GetValue(), "0.01");
            EXPECT_EQ(Field(d, "decimals")->GetValue(), "2");
            EXPECT_EQ(Field(d, "resultScale")->GetValue(), "20.32 x 25.40 (centimeters)");
            EXPECT_EQ(Field(d, "resultPaper")->GetValue(), "20.3cm x 25.4cm");
            // At 254 DPI a pixel is 25.4 mm / 254 = 0.1 mm.
            EXPECT_EQ(Field(d, "resolution")->GetValue(), "0.1 millimeter");
            PrefUnitSystem = 0;
            // Choosing the same preset again makes the dialog recompute its results, now under
            // unit system 0. The same 2032 pixels at 254 DPI show as 8.00 inches.
            Choose(RadioLabelled(d, "Centimeters"));
            EXPECT_EQ(Field(d, "resultPaper")->GetValue(), "8.00\" x 10.00\"");
            EXPECT_TRUE(PressButton(d, wxID_OK));
        },
        ModalScript::Is<TDialogUnites>(), 1);
    EXPECT_TRUE(RunUnitsDialog(client));
    // Accepting rescales the page from 100 to 254 DPI, so 800 x 1000 becomes 2032 x 2540.
    EXPECT_EQ(Page().GetPageRect().GetWidth(), 2032);
    EXPECT_EQ(Page().GetPageRect().GetHeight(), 2540);
    EXPECT_EQ(Page().GetResolution(), 254);
    EXPECT_EQ(Page().GetRatio(), 0.01);
    EXPECT_EQ(Page().GetDecimals(), 2);
    EXPECT_EQ(Page().GetUnitType(), UNIT_CENTIMETER);
    // The preset's grid of 10 and snap of 5 are applied because its box was left checked.
    EXPECT_EQ(Page().GetGridSize(), wxSize(10, 10));
    EXPECT_EQ(Page().GetSnapSize(), wxSize(5, 5));
    EXPECT_EQ(ObjectRecords(), objectsBefore) << "the objects keep their pixel coordinates";

    // A system of the same resolution leaves the size; unchecked, grid and snap stay.
    Page().SetGridSizeXY(7, 7);
    script.Script(
        [](wxDialog* d) {
            Choose(RadioLabelled(d, "1cm = 1m"));
            // FindChild returns the first check box of the dialog, the one that applies the
            // preset's grid and snap.
            FindChild<wxCheckBox>(d)->SetValue(false);
            EXPECT_TRUE(PressButton(d, wxID_OK));
        },
        ModalScript::Is<TDialogUnites>(), 1);
    EXPECT_TRUE(RunUnitsDialog(client));
    EXPECT_EQ(Page().GetPageRect().GetWidth(), 2032);
    // "1cm = 1m" shares the 254 DPI of Centimeters, so the width stays 2032 and only the unit
    // changes.
    EXPECT_EQ(Page().GetUnitType(), UNIT_METER);
    EXPECT_EQ(Page().GetGridSize(), wxSize(7, 7));
    EXPECT_EQ(ObjectRecords(), objectsBefore);
}

TEST_F(PageDialogTest, UnitsDialogCancelChangesNothing)
{
    // The whole page is captured so that Cancel can be shown to change nothing at all.
    const std::string before = PageRecords();
    ModalScript script;
    script.Script(
        [](wxDialog* d) {
            Choose(RadioLabelled(d, "1/8\" = 1'"));
            EXPECT_TRUE(PressButton(d, wxID_CANCEL));
        },
        ModalScript::Is<TDialogUnites>(), 1);
    EXPECT_FALSE(RunUnitsDialog(client));
    EXPECT_EQ(PageRecords(), before);

    // Checked, the preset's grid and snap are set.
    script.Script(
        [](wxDialog* d) {
            Choose(RadioLabelled(d, "1/8\" = 1'"));
            EXPECT_TRUE(PressButton(d, wxID_OK));
        },
        ModalScript::Is<TDialogUnites>(), 1);
    EXPECT_TRUE(RunUnitsDialog(client));
    EXPECT_EQ(Page().GetGridSize(), wxSize(24, 24));
    EXPECT_EQ(Page().GetSnapSize(), wxSize(12, 12));
    // 1536 is the 800 pixels scaled by 1.92, which by the rule above puts this preset at 192 DPI.
    EXPECT_EQ(Page().GetPageRect().GetWidth(), 1536);
    EXPECT_FALSE(RunUnitsDialog(nullptr)) << "no canvas, no page: nothing is shown";
}

TEST_F(PageDialogTest, UnitsDialogRefusesCustomValuesOutOfRange)
{
    // The comma is the decimal mark here, so the ratio 0.5 shows as "0,5".
    SeparatorGuard separators(L',', L'-');
    Page().SetResolution(30); // as a file may hold it
    Page().SetRatio(0.5);
    ModalScript script;
    // Collects the dpi field's text colour after each entry, to show which entries were drawn red.
    std::vector<wxColour> dpiColours;
    script.Answer(wxID_OK, ModalScript::TitleIs("Validation conflict"))
        .Script(
            [&dpiColours](wxDialog* d) {
                // 30 DPI matches no preset, so the dialog opens on Custom with its fields enabled.
                EXPECT_TRUE(RadioLabelled(d, "Custom")->GetValue());
                wxTextCtrl* dpi = Field(d, "dpi");
                EXPECT_TRUE(dpi->IsEnabled());
                EXPECT_EQ(dpi->GetValue(), "30");
                EXPECT_EQ(Field(d, "scale")->GetValue(), "0,5");
                // 30 is below the minimum of 50, so the field is already red as the dialog opens,
                // and the first OK is refused.
                dpiColours.push_back(dpi->GetForegroundColour());
                EXPECT_TRUE(PressButton(d, wxID_OK));
                // A refused OK leaves the dialog in its modal loop, so the same script keeps
                // editing it.
                EXPECT_TRUE(d->IsModal()) << "a refused entry keeps the dialog open";
                // 601 is above 600, the empty text is not allowed and "4x" does not parse. Each is
                // shown red and refused in turn.
                for (const char* refused : {"601", "", "4x"}) {
                    dpi->SetValue(refused);
                    dpiColours.push_back(dpi->GetForegroundColour());
                    EXPECT_TRUE(PressButton(d, wxID_OK));
                    EXPECT_TRUE(d->IsModal()) << refused;
                }
                // Decimals of 7 are above their maximum of 6 and refused, while 150 is an accepted
                // resolution and is not red.
                Field(d, "decimals")->SetValue("7");
                dpi->SetValue("150");
                dpiColours.push_back(dpi->GetForegroundColour());
                EXPECT_TRUE(PressButton(d, wxID_OK));
                EXPECT_TRUE(d->IsModal()) << "decimals 7";
                Field(d, "decimals")->SetValue("3");
                // 0,0001 is below the scale's minimum of 0,001 and turns red as soon as it is set,
                // before any OK.
                Field(d, "scale")->SetValue("0,0001");
                EXPECT_EQ(Field(d, "scale")->GetForegroundColour(), kErrorRed);
                EXPECT_TRUE(PressButton(d, wxID_OK));
                Field(d, "scale")->SetValue("2,5");
                // SetSelection sends no event, so the choice event is sent by hand for the dialog
                // to recompute its results.
                dynamic_cast<wxChoice*>(d->FindWindow("units"))->SetSelection(UNIT_MILLIMETER);
                wxCommandEvent choice(wxEVT_CHOICE, d->FindWindow("units")->GetId());
                choice.SetEventObject(d->FindWindow("units"));
                d->FindWindow("units")->GetEventHandler()->ProcessEvent(choice);
                // Going from 30 to 150 DPI makes the page five times larger: 800 x 1000 becomes
                // 4000 x 5000 pixels. At scale 2.5 that shows as 10000 x 12500, with 3 decimals
                // and the comma.
                EXPECT_EQ(Field(d, "resultScale")->GetValue(), "10000,000 x 12500,000 (millimeters)");
                EXPECT_TRUE(PressButton(d, wxID_OK));
            },
            ModalScript::Is<TDialogUnites>());
    EXPECT_TRUE(RunUnitsDialog(client));
    // The dialog's title appears once because it stays open. Each refusal then adds its box's
    // title and message, in the order the entries were made.
    EXPECT_EQ(script.seen, (std::vector<wxString>{"Units", "Validation conflict", "Value is less than: 50",
                                                  "Validation conflict", "Value is greater than: 600",
                                                  "Validation conflict", "Empty value is not allowed",
                                                  "Validation conflict", "Error in input string",
                                                  "Validation conflict", "Value is greater than: 6",
                                                  "Validation conflict", "Value is less than: 0,001"}));
    // The first four entries (30, 601, empty and "4x") are red, and the last one, 150, is not.
    EXPECT_EQ(dpiColours,
              (std::vector<wxColour>{kErrorRed, kErrorRed, kErrorRed, kErrorRed, dpiColours.back()}));
    EXPECT_NE(dpiColours.back(), kErrorRed);
    EXPECT_EQ(Page().GetResolution(), 150);
    EXPECT_EQ(Page().GetRatio(), 2.5);
    EXPECT_EQ(Page().GetDecimals(), 3);
    EXPECT_EQ(Page().GetUnitType(), UNIT_MILLIMETER);
    // The page is rescaled by 150/30, so 800 x 1000 becomes 4000 x 5000.
    EXPECT_EQ(Page().GetPageRect().GetWidth(), 4000);
    EXPECT_EQ(Page().GetPageRect().GetHeight(), 5000);
    EXPECT_EQ(Page().GetGridSize(), wxSize(10, 10)) << "the custom unit's grid and snap";
    EXPECT_EQ(Page().GetSnapSize(), wxSize(5, 5));
}

// Keys from the keyboard reach the dialog before its field. The first Escape after typing shows the value
// it puts back, the last one the field took in, and leaves the dialog open; where the field shows that
// value already (a good entry is taken in as it is typed) there is nothing to put back, and the first
// Escape closes the dialog. Either way the page stays as it was.
TEST_F(PageDialogTest, UnitsDialogFirstEscapeShowsWhatItPutsBackOrCloses)
{
    const struct
    {
        const char* typed;
        bool putsBack; // the first Escape puts the value back; a second one closes
    } cases[] = {
        {"45", true},   // below the minimum: not taken in
        {"150", false}, // taken in as it was typed
    };
    // 120 DPI matches no preset, so the dialog opens on Custom with 120 as the field's last value
    // taken in.
    Page().SetResolution(120);
    const std::string before = PageRecords();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ModalScript script;
        wxString typed, afterFirst;
        bool openAfterFirst = false;
        script.Script(
            [&](wxDialog* d) {
                wxTextCtrl* dpi = Field(d, "dpi");
                ASSERT_TRUE(RadioLabelled(d, "Custom")->GetValue());
                // The typed keys go to the focused window, so the field must hold the focus first.
                ASSERT_TRUE(FocusField(dpi)) << "the field never got the keyboard focus";
                // Selecting everything makes the typed text replace 120 instead of adding to it.
                dpi->SelectAll();
                TypeText(c.typed);
                WaitUntil([&] { return dpi->GetValue() == c.typed; });
                typed = dpi->GetValue();
                PressKey(WXK_ESCAPE);
                // Only when the first Escape puts 120 back is there a value to wait for; otherwise
                // the dialog is already closing.
                if (c.putsBack) WaitUntil([dpi] { return dpi->GetValue() == "120"; });
                afterFirst = dpi->GetValue();
                openAfterFirst = d->IsModal();
                // A second Escape is needed only while the dialog is still open.
                if (openAfterFirst) PressKey(WXK_ESCAPE);
                // Waiting for the modal loop to end keeps the script from returning while the
                // dialog is open.
                WaitUntil([d] { return !d->IsModal(); });
            },
            ModalScript::Is<TDialogUnites>(), 1);
        EXPECT_FALSE(RunUnitsDialog(client)) << "Escape cancels the dialog";
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(openAfterFirst, c.putsBack);
        if (c.putsBack) {
            EXPECT_EQ(afterFirst, "120") << "the first Escape shows the field's last good value";
        }
        EXPECT_EQ(PageRecords(), before);
    }
}

TEST_F(PageDialogTest, UnitsDialogPresetAfterCustomOverwritesAndClearsRed)
{
    SeparatorGuard separators(L'.', L'-');
    ModalScript script;
    script.Script(
        [](wxDialog* d) {
            // Custom enables the fields, and 20 DPI is below the minimum of 50, so it turns red at
            // once.
            Choose(RadioLabelled(d, "Custom"));
            Field(d, "dpi")->SetValue("20");
            EXPECT_EQ(Field(d, "dpi")->GetForegroundColour(), kErrorRed);
            // Choosing a preset overwrites the typed 20 with the preset's 254 and removes the red.
            Choose(RadioLabelled(d, "Millimeters"));
            EXPECT_EQ(Field(d, "dpi")->GetValue(), "254");
            EXPECT_NE(Field(d, "dpi")->GetForegroundColour(), kErrorRed);
            Choose(RadioLabelled(d, "Custom"));
            EXPECT_EQ(Field(d, "scale")->GetValue(), "0.1") << "custom starts from the last preset";
            EXPECT_TRUE(PressButton(d, wxID_OK));
        },
        ModalScript::Is<TDialogUnites>());
    EXPECT_TRUE(RunUnitsDialog(client));
    EXPECT_EQ(Page().GetResolution(), 254);
    EXPECT_EQ(Page().GetRatio(), 0.1);
    EXPECT_EQ(Page().GetUnitType(), UNIT_MILLIMETER);
}

// The "Centimeters" preset on the page: the four fields are shown disabled.
void UseCentimeters(TPage& page)
{
    page.SetResolution(254);
    page.SetRatio(0.01);
    page.SetDecimals(2);
    page.SetUnitType(UNIT_CENTIMETER);
}

bool SamePicture(const wxImage& a, const wxImage& b)
{
    // Compares the RGB bytes, three per pixel, of two valid pictures of the same size.
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

// What the screen shows of a field once it is drawn with its text and the theme's change of look (which
// it may animate) has ended: two pictures in a row the same. Not OK when it never is.
wxImage PictureOfField(wxTextCtrl* field)
{
    wxImage picture, previous;
    // Each attempt keeps the last capture, so two equal captures in a row show the look has
    // stopped changing.
    const bool settled = bool(WaitUntilOnScreen(field, [&] {
        previous = picture;
        picture = ScreenPictureOf(field);
        if (!picture.IsOk()) return false;
        // Its text drawn: some dark pixels on a light background.
        const wxColour background = MostCommonColour(picture);
        int ink = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                if (picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) < 3 * 200) ++ink;
        return background.Red() + background.Green() + background.Blue() > 3 * 200 && ink > 10 &&
               ink < picture.GetWidth() * picture.GetHeight() / 5 && SamePicture(picture, previous);
    }));
    // A field that never settles gives an invalid image, which the callers check.
    return settled ? picture : wxImage();
}

// Opened on a preset, the fields are disabled: they keep the preset's values through the checks the
// dialog makes as it opens, so that "Custom" starts from them; an entry below the minimum is shown red at
// once, and Escape in the field brings back the last value taken in.
TEST_F(PageDialogTest, UnitsDialogOnAPresetKeepsTheValuesOfItsDisabledFields)
{
    SeparatorGuard separators(L',', L'-');
    // Centimeters is a preset, so the dialog opens on it with the fields disabled.
    UseCentimeters(Page());
    Page().SetSnapSizeXY(5, 5); // as the preset sets them
    const std::string before = PageRecords();
    ModalScript script;
    wxString afterCustom, typed, afterEscape;
    wxColour colourTyped, colourAfterEscape;
    bool redShown = false;
    script.Script(
        [&](wxDialog* d) {
            wxTextCtrl* dpi = Field(d, "dpi");
            wxRadioButton* custom = RadioLabelled(d, "Custom");
            ASSERT_NE(custom, nullptr);
            ASSERT_FALSE(dpi->IsEnabled()) << "a preset's values are not typed";
            // Space on the focused radio button chooses Custom as a user would, and that must
            // enable the fields.
            ASSERT_TRUE(FocusField(custom)) << "the radio button never got the keyboard focus";
            PressKey(WXK_SPACE);
            ASSERT_TRUE(WaitUntil([&] { return custom->GetValue() && dpi->IsEnabled(); }))
                << "Space did not choose \"Custom\"";
            // Read right after choosing Custom: 254 shows that the disabled field kept the
            // preset's value.
            afterCustom = dpi->GetValue();
            ASSERT_TRUE(FocusField(dpi)) << "the field never got the keyboard focus";
            dpi->SelectAll();
            // 25 is below the minimum of 50, so it is not taken in and the field turns red.
            TypeText("25");
            WaitUntil([&] { return dpi->GetValue() == "25"; });
            typed = dpi->GetValue();
            colourTyped = dpi->GetForegroundColour();
            // The colour property alone does not prove that red was drawn, so the screen is
            // searched for more than 10 red pixels.
            redShown = bool(WaitUntilOnScreen(dpi, [dpi] { return RedInk(ScreenPictureOf(dpi)) > 10; }));
            PressKey(WXK_ESCAPE);
            // Escape brings back 254, the last value the field took in.
            WaitUntil([&] { return dpi->GetValue() == "254"; });
            afterEscape = dpi->GetValue();
            colourAfterEscape = dpi->GetForegroundColour();
            EXPECT_TRUE(PressButton(d, wxID_OK));
            // If OK was refused, Cancel ends the dialog so the script can return. RunUnitsDialog
            // then gives false, and the check below reports it.
            if (d->IsModal()) PressButton(d, wxID_CANCEL);
        },
        ModalScript::Is<TDialogUnites>(), 1);
    // Any refusal box would be answered rather than block, and seen shows that none opened.
    script.Answer(wxID_OK, ModalScript::TitleIs("Validation conflict"));
    EXPECT_TRUE(RunUnitsDialog(client));
    EXPECT_EQ(script.seen, std::vector<wxString>{"Units"}) << "OK takes the fields as they are";
    EXPECT_EQ(afterCustom, "254") << "\"Custom\" starts from the preset's values";
    EXPECT_EQ(typed, "25");
    EXPECT_EQ(colourTyped, kErrorRed) << "25 is below the minimum of 50";
    EXPECT_TRUE(redShown) << "and the screen shows it red";
    EXPECT_EQ(afterEscape, "254") << "Escape brings back the last value taken in, not an empty field";
    EXPECT_NE(colourAfterEscape, kErrorRed);
    EXPECT_EQ(Page().GetResolution(), 254) << "OK takes the values shown";
    EXPECT_EQ(Page().GetRatio(), 0.01);
    EXPECT_EQ(Page().GetDecimals(), 2);
    EXPECT_EQ(Page().GetUnitType(), UNIT_CENTIMETER);
    EXPECT_EQ(PageRecords(), before);
}

// Disabled, the preset's fields look as any disabled field does: the same text colour and background
// as a plain disabled field, not the black on white of an editable one.
TEST_F(PageDialogTest, UnitsDialogsDisabledFieldsLookDisabled)
{
    // The page starts on the Centimeters preset, so the dpi field opens disabled.
    UseCentimeters(Page());
    wxImage field, plain;
    ModalScript script;
    script.Script(
        [&](wxDialog* d) {
            wxTextCtrl* dpi = Field(d, "dpi");
            ASSERT_FALSE(dpi->IsEnabled());
            field = PictureOfField(dpi);
            // A plain field of the dialog, one that is given no colour, disabled.
            wxTextCtrl* reference = Field(d, "resultScale");
            // resultScale is disabled only so that its look can serve as the reference.
            reference->Disable();
            plain = PictureOfField(reference);
            EXPECT_TRUE(PressButton(d, wxID_CANCEL));
        },
        ModalScript::Is<TDialogUnites>(), 1);
    EXPECT_FALSE(RunUnitsDialog(client));
    ASSERT_TRUE(field.IsOk()) << "no picture of the dialog's field";
    ASSERT_TRUE(plain.IsOk()) << "no picture of a plain disabled field";
    // The darkest ink stands for the text colour and the most common colour for the background.
    // Each must lie within 24 of the reference field's.
    EXPECT_NEAR(DarkestInk(field), DarkestInk(plain), 24) << "the text is drawn as a disabled field's";
    EXPECT_LE(ColourDistance(MostCommonColour(field), MostCommonColour(plain)), 24)
        << "the background is a disabled field's";
}

// ---------------------------------------------------------------------------------------------
// Layers

struct LayerRows
{
    explicit LayerRows(wxDialog* d)
    {
        // Only the dialog's direct children are scanned, in the order they were added. Of the
        // check boxes, the first LAYER_COUNT are taken as visibility boxes and the rest as lock
        // boxes.
        for (wxWindow* child : d->GetChildren()) {
            if (auto* text = dynamic_cast<wxTextCtrl*>(child)) names.push_back(text);
            if (auto* radio = dynamic_cast<wxRadioButton*>(child)) active.push_back(radio);
            if (auto* box = dynamic_cast<wxCheckBox*>(child))
                (visible.size() < LAYER_COUNT ? visible : locked).push_back(box);
        }
    }
    std::vector<wxTextCtrl*> names;
    std::vector<wxRadioButton*> active;
    std::vector<wxCheckBox*> visible;
    std::vector<wxCheckBox*> locked;
};

TEST_F(PageDialogTest, LayersDialogLoadsAndStoresTheEightLayers)
{
    for (int i = 0; i < LAYER_COUNT; ++i)
        Page().SetLayerName(i, wxString::Format("Layer %d", i + 1));
    // Bits beyond the eight layers are set so that the dialog can be seen to drop them: 0xFFFF
    // comes back as 0x00FF.
    Page().SetVisibleLayers(0xFFFF);
    // With several active bits, the radio of the highest one, layer 8, is checked, and only its
    // bit 0x0080 is stored.
    Page().SetActiveLayer(0xFFFF);
    // 0x0002 is layer 2, so only the lock box at index 1 is checked.
    Page().SetProtectedLayers(0x0002);
    ModalScript script;
    script.Script(
        [](wxDialog* d) {
            LayerRows rows(d);
            ASSERT_EQ(rows.names.size(), 8u);
            ASSERT_EQ(rows.locked.size(), 8u);
            EXPECT_EQ(rows.names[2]->GetValue(), "Layer 3");
            for (int i = 0; i < LAYER_COUNT; ++i) {
                EXPECT_EQ(rows.active[i]->GetValue(), i == 7) << "the highest active bit is checked";
                EXPECT_TRUE(rows.visible[i]->GetValue());
                EXPECT_EQ(rows.locked[i]->GetValue(), i == 1);
            }
            EXPECT_TRUE(PressButton(d, wxID_OK));
        },
        ModalScript::Is<TDialogLayers>(), 1);
    EXPECT_TRUE(RunLayersDialog(client));
    EXPECT_EQ(Page().GetVisibleLayers(), 0x00FF);
    EXPECT_EQ(Page().GetActiveLayer(), 0x0080);
    EXPECT_EQ(Page().GetProtectedLayers(), 0x0002);
    EXPECT_EQ(Page().GetLayerName(0), "Layer 1");

    const std::string before = PageRecords();
    script.Script(
        [](wxDialog* d) {
            LayerRows rows(d);
            rows.names[0]->SetValue("changed");
            rows.visible[3]->SetValue(false);
            EXPECT_TRUE(PressButton(d, wxID_CANCEL));
        },
        ModalScript::Is<TDialogLayers>(), 1);
    EXPECT_FALSE(RunLayersDialog(client));
    EXPECT_EQ(PageRecords(), before) << "Cancel changes nothing";

    const wxString longName(wxUniChar('n'), 300);
    script.Script(
        [&longName](wxDialog* d) {
            LayerRows rows(d);
            rows.names[0]->SetValue("");
            rows.names[4]->SetValue(longName);
            // Making layer 3 active gives an active mask of 0x0004.
            rows.active[2]->SetValue(true);
            rows.visible[6]->SetValue(false);
            rows.locked[5]->SetValue(true);
            EXPECT_TRUE(PressButton(d, wxID_OK));
        },
        ModalScript::Is<TDialogLayers>(), 1);
    EXPECT_TRUE(RunLayersDialog(client));
    // Names are stored as entered, whether empty or 300 characters long.
    EXPECT_EQ(Page().GetLayerName(0), "");
    EXPECT_EQ(Page().GetLayerName(4), longName);
    EXPECT_EQ(Page().GetActiveLayer(), 0x0004);
    // Hiding layer 7 takes bit 0x40 from 0xFF, giving 0xBF. Locking layer 6 adds 0x20 to 0x02,
    // giving 0x22.
    EXPECT_EQ(Page().GetVisibleLayers(), 0x00BF);
    EXPECT_EQ(Page().GetProtectedLayers(), 0x0022);
}

TEST_F(PageDialogTest, LayersDialogRefusesAHiddenOrProtectedActiveLayer)
{
    Page().SetActiveLayer(LAYER_1);
    Page().SetVisibleLayers(0x00FF);
    Page().SetProtectedLayers(0);
    int shown = 0;
    ModalScript script;
    script.Answer(wxID_OK, ModalScript::TitleIs("Error"))
        .Script(
            [&shown](wxDialog* d) {
                LayerRows rows(d);
                // Each showing takes the next step. After a refusal the dialog comes back with the
                // entries kept.
                switch (shown++) {
                // Layer 1, the active one, is both hidden and locked, so the first message is
                // shown.
                case 0:
                    rows.visible[0]->SetValue(false);
                    rows.locked[0]->SetValue(true);
                    break;
                // Visible again but still locked, so it is refused as protected.
                case 1:
                    EXPECT_TRUE(rows.locked[0]->GetValue()) << "the entries are kept";
                    rows.visible[0]->SetValue(true);
                    break;
                // Hidden but unlocked, so it is refused as not visible.
                case 2:
                    rows.visible[0]->SetValue(false);
                    rows.locked[0]->SetValue(false);
                    break;
                // Making layer 2 active is accepted, with layer 1 left hidden.
                default:
                    rows.active[1]->SetValue(true);
                    break;
                }
                EXPECT_TRUE(PressButton(d, wxID_OK));
            },
            ModalScript::Is<TDialogLayers>(), 4);
    EXPECT_TRUE(RunLayersDialog(client));
    EXPECT_EQ(shown, 4);
    // Ten entries: three refusals of three each (dialog title, box title, message) plus the last
    // showing's title. The messages therefore sit at 2, 5 and 8.
    ASSERT_EQ(script.seen.size(), 10u);
    EXPECT_EQ(script.seen[2],
              "The active layer is protected and not visible !\n\nRemove protection and set it "
              "visible\nor change the active layer");
    EXPECT_EQ(script.seen[5],
              "The active layer is protected !\n\nRemove protection or change the active layer");
    EXPECT_EQ(script.seen[8],
              "The active layer is not visible !\n\nSet it visible or change the active layer");
    EXPECT_EQ(Page().GetActiveLayer(), LAYER_2);
    // Layer 1 stays hidden, giving 0x00FE, while layer 2 is active.
    EXPECT_EQ(Page().GetVisibleLayers(), 0x00FE);

    // Cancel after a refusal leaves the page as it was.
    const std::string before = PageRecords();
    int again = 0;
    script.Script(
        [&again](wxDialog* d) {
            LayerRows rows(d);
            if (again++ == 0) {
                // Locking the active layer 2 is refused, and Cancel on the next showing leaves the
                // page as captured.
                rows.locked[1]->SetValue(true);
                EXPECT_TRUE(PressButton(d, wxID_OK));
            } else {
                EXPECT_TRUE(PressButton(d, wxID_CANCEL));
            }
        },
        ModalScript::Is<TDialogLayers>(), 2);
    EXPECT_FALSE(RunLayersDialog(client));
    EXPECT_EQ(again, 2);
    EXPECT_EQ(PageRecords(), before);
}

// Shown again after a refusal, the dialog keeps the size it opened with, and so do its name fields.
TEST_F(PageDialogTest, LayersDialogKeepsItsSizeWhenShownAgain)
{
    // The active layer starts visible, so the refusals come only from the box the script unchecks.
    Page().SetActiveLayer(LAYER_1);
    Page().SetVisibleLayers(0x00FF);
    std::vector<int> dialogWidths, dialogHeights, nameHeights;
    int shown = 0;
    ModalScript script;
    script.Answer(wxID_OK, ModalScript::TitleIs("Error"))
        .Script(
            [&](wxDialog* d) {
                LayerRows rows(d);
                ASSERT_EQ(rows.visible.size(), 8u);
                dialogWidths.push_back(d->GetSize().x);
                dialogHeights.push_back(d->GetSize().y);
                nameHeights.push_back(rows.names[0]->GetSize().y);
                // On the first showing, Space on layer 1's visibility box hides the active layer,
                // so every OK after it is refused.
                if (shown++ == 0) {
                    // The active layer hidden: refused at each OK.
                    ASSERT_TRUE(FocusField(rows.visible[0])) << "the box never got the keyboard focus";
                    PressKey(WXK_SPACE);
                    ASSERT_TRUE(WaitUntil([&] { return !rows.visible[0]->GetValue(); }));
                }
                // Showings 1 to 4 press OK with the keyboard and are refused. The fifth presses
                // Escape in the name field, which cancels.
                if (shown < 5) {
                    ASSERT_TRUE(FocusField(d->FindWindow(wxID_OK))) << "OK never got the keyboard focus";
                    PressKey(WXK_SPACE);
                } else {
                    ASSERT_TRUE(FocusField(rows.names[0])) << "the name never got the keyboard focus";
                    PressKey(WXK_ESCAPE);
                }
                // Each showing's modal loop ends after its key, whether it was refused or
                // cancelled, before the dialog is shown again.
                EXPECT_TRUE(WaitUntil([d] { return !d->IsModal(); })) << "the dialog stays open";
            },
            ModalScript::Is<TDialogLayers>(), 5);
    EXPECT_FALSE(RunLayersDialog(client)) << "Escape cancels at last";
    EXPECT_EQ(shown, 5);
    ASSERT_EQ(dialogHeights.size(), 5u);
    // Every showing must match the first showing's dialog size and name field height.
    EXPECT_EQ(dialogWidths, std::vector<int>(5, dialogWidths[0])) << "the dialog grew";
    EXPECT_EQ(dialogHeights, std::vector<int>(5, dialogHeights[0])) << "the dialog grew";
    EXPECT_EQ(nameHeights, std::vector<int>(5, nameHeights[0])) << "a name field grew";
    // Cancel keeps all eight layers visible.
    EXPECT_EQ(Page().GetVisibleLayers(), 0x00FF);
}

// ---------------------------------------------------------------------------------------------
// Grid and snap

struct GridFields
{
    explicit GridFields(wxDialog* d)
    {
        std::vector<wxTextCtrl*> all;
        // The whole window tree is searched, nested containers included. Text fields are collected
        // in order, and the first check box found is taken as grid and the second as snap.
        std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
            for (wxWindow* child : w->GetChildren()) {
                if (auto* text = dynamic_cast<wxTextCtrl*>(child)) all.push_back(text);
                if (auto* box = dynamic_cast<wxCheckBox*>(child)) (grid ? snap : grid) = box;
                collect(child);
            }
        };
        collect(d);
        // The fields are set only when exactly four are found; otherwise they stay null, which the
        // tests check through snapHeight.
        if (all.size() == 4) {
            gridWidth = all[0];
            gridHeight = all[1];
            snapWidth = all[2];
            snapHeight = all[3];
        }
    }
    wxCheckBox* grid = nullptr;
    wxCheckBox* snap = nullptr;
    wxTextCtrl* gridWidth = nullptr;
    wxTextCtrl* gridHeight = nullptr;
    wxTextCtrl* snapWidth = nullptr;
    wxTextCtrl* snapHeight = nullptr;
};

TEST_F(PageDialogTest, GridSnapDialogShowsAndStoresStepsInPageUnits)
{
    Page().SetGridSizeXY(10, 10);
    Page().SetSnapSizeXY(5, 5);
    Page().ShowGrid(1);
    Page().EnableSnap(0);
    ModalScript script;
    script.Script(
        [](wxDialog* d) {
            GridFields f(d);
            ASSERT_NE(f.snapHeight, nullptr);
            EXPECT_EQ(d->GetTitle(), "Grid and Snap");
            EXPECT_EQ(f.gridWidth->GetValue(), "10");
            EXPECT_EQ(f.gridHeight->GetValue(), "10");
            EXPECT_EQ(f.snapWidth->GetValue(), "5");
            EXPECT_EQ(f.snapHeight->GetValue(), "5");
            EXPECT_TRUE(f.grid->GetValue());
            EXPECT_FALSE(f.snap->GetValue());
            EXPECT_TRUE(PressButton(d, wxID_OK));
        },
        ModalScript::Is<TDialogGridSnap>(), 1);
    const std::string before = PageRecords();
    EXPECT_TRUE(RunGridSnapDialog(client));
    // An OK with every value unchanged writes the same records.
    EXPECT_EQ(PageRecords(), before) << "accepted unchanged, the same values";

    // A page in centimetres: 10 pixels show as 0.1, typed values become pixels again.
    SeparatorGuard comma(L',', L'-');
    // At a ratio of 0.01, 10 pixels show as 0.1 and 5 as 0.05, even with the comma as the
    // preferred decimal mark.
    Page().SetRatio(0.01);
    script.Script(
        [](wxDialog* d) {
            GridFields f(d);
            EXPECT_EQ(f.gridWidth->GetValue(), "0.1") << "a point whatever the separator preference";
            EXPECT_EQ(f.snapWidth->GetValue(), "0.05");
            // 0.25 becomes 25 pixels, "0,5" becomes 50 and 0 stays 0, while 9e99 leaves the snap
            // height at 5.
            f.gridWidth->SetValue("0.25");
            f.gridHeight->SetValue("0");
            f.snapWidth->SetValue("0,5");
            f.snapHeight->SetValue("9e99");
            f.grid->SetValue(false);
            f.snap->SetValue(true);
            EXPECT_TRUE(PressButton(d, wxID_OK));
        },
        ModalScript::Is<TDialogGridSnap>(), 1);
    EXPECT_TRUE(RunGridSnapDialog(client));
    EXPECT_EQ(Page().GetGridSize(), wxSize(25, 0)) << "a step of 0 is stored as entered";
    EXPECT_EQ(Page().GetSnapSize(), wxSize(50, 5))
        << "the comma of the preferences is a decimal mark; a step too large keeps its value";
    EXPECT_EQ(Page().IsGridShown(), 0);
    EXPECT_EQ(Page().IsSnapEnabled(), 1);

    const std::string accepted = PageRecords();
    script.Script(
        [](wxDialog* d) {
            GridFields f(d);
            f.gridWidth->SetValue("3");
            f.grid->SetValue(true);
            EXPECT_TRUE(PressButton(d, wxID_CANCEL));
        },
        ModalScript::Is<TDialogGridSnap>(), 1);
    // Cancel after edits leaves the accepted page as it was.
    EXPECT_FALSE(RunGridSnapDialog(client));
    EXPECT_EQ(PageRecords(), accepted) << "Cancel changes nothing";
}

// Typed as the program writes numbers, with the comma of the preferences, a step is taken whole; a text
// that is no number is refused with a message and the dialog comes back with it.
TEST_F(PageDialogTest, GridSnapDialogReadsStepsTypedWithTheDecimalSeparator)
{
    SeparatorGuard comma(L',', L'-');
    Page().SetRatio(0.1); // millimetres: 0.1 mm a pixel
    Page().SetGridSizeXY(10, 10);
    Page().SetSnapSizeXY(5, 5);
    int shown = 0;
    std::vector<wxString> shownAgain;
    ModalScript script;
    script.Answer(wxID_OK, ModalScript::TitleIs("Error"))
        .Script(
            [&](wxDialog* d) {
                GridFields f(d);
                ASSERT_NE(f.snapHeight, nullptr);
                if (shown++ == 0) {
                    // "2,5" and "0,5" use the preferred comma and "1.5" a point, while "1,2," does
                    // not parse.
                    const std::pair<wxTextCtrl*, const char*> typed[] = {{f.gridWidth, "2,5"},
                                                                         {f.gridHeight, "1.5"},
                                                                         {f.snapWidth, "0,5"},
                                                                         {f.snapHeight, "1,2,"}};
                    for (const auto& entry : typed) {
                        wxTextCtrl* field = entry.first;
                        const char* keys = entry.second;
                        // Each field is focused and its text replaced through the keyboard.
                        ASSERT_TRUE(FocusField(field)) << "a field never got the keyboard focus";
                        field->SelectAll();
                        TypeText(keys);
                        ASSERT_TRUE(WaitUntil([&] { return field->GetValue() == keys; })) << keys;
                    }
                } else {
                    // On the second showing the entries are still as typed, and only the
                    // unreadable snap height is retyped as 1.
                    shownAgain = {f.gridWidth->GetValue(), f.snapHeight->GetValue()};
                    ASSERT_TRUE(FocusField(f.snapHeight));
                    f.snapHeight->SelectAll();
                    TypeText("1");
                    ASSERT_TRUE(WaitUntil([&] { return f.snapHeight->GetValue() == "1"; }));
                }
                EXPECT_TRUE(PressButton(d, wxID_OK));
            },
            ModalScript::Is<TDialogGridSnap>(), 2);
    EXPECT_TRUE(RunGridSnapDialog(client));
    EXPECT_EQ(shown, 2);
    // One refusal gives the dialog's title twice, around the error box's title and message.
    EXPECT_EQ(script.seen,
              (std::vector<wxString>{"Grid and Snap", "Error", "Please enter a number.", "Grid and Snap"}));
    EXPECT_EQ(shownAgain, (std::vector<wxString>{"2,5", "1,2,"})) << "the entries come back as typed";
    // At a ratio of 0.1, "2,5" and "1.5" become 25 and 15 pixels, "0,5" becomes 5 and the retyped
    // 1 becomes 10.
    EXPECT_EQ(Page().GetGridSize(), wxSize(25, 15)) << "2,5 mm and 1.5 mm";
    EXPECT_EQ(Page().GetSnapSize(), wxSize(5, 10));
}

TEST_F(PageDialogTest, GridSnapDialogWithoutACanvasWorksInPixels)
{
    // A page of its own with no canvas: its ratio of 0.01 is ignored and the steps show in pixels.
    TPage page(100, 100);
    page.SetRatio(0.01);
    page.SetGridSizeXY(12, 12);
    ModalScript script;
    script.Script(
        [](wxDialog* d) {
            GridFields f(d);
            EXPECT_EQ(f.gridWidth->GetValue(), "12");
            f.gridWidth->SetValue("7.9");
            f.gridHeight->SetValue("-3.9");
            EXPECT_TRUE(PressButton(d, wxID_OK));
        },
        ModalScript::Is<TDialogGridSnap>(), 1);
    TDialogGridSnap dialog(nullptr);
    EXPECT_TRUE(dialog.Run(page));
    EXPECT_EQ(page.GetGridSize(), wxSize(7, -3)) << "truncated toward zero";
}

// The C library's numeric locale reaches neither the shown steps and scales nor their reading.
TEST_F(PageDialogTest, PageDialogsIgnoreTheNumericLocale)
{
    // The string setlocale returns may be overwritten by later calls, so it is copied before the
    // locale changes.
    const char* current = setlocale(LC_NUMERIC, nullptr);
    const std::string previous = current ? current : "C";
    // Under this locale the C library's decimal point is a comma, so any number passing through
    // the C locale would show or read a comma.
    ASSERT_TRUE(setlocale(LC_NUMERIC, "fr_FR.UTF-8") && localeconv()->decimal_point[0] == ',')
        << "fr_FR.UTF-8 is not installed (tools/install-deps.sh installs it)";
    // The program's own decimal mark is the dot, unlike the locale's.
    SeparatorGuard separators(L'.', L'-');
    Page().SetRatio(0.01);
    Page().SetGridSizeXY(10, 10);
    ModalScript script;
    script
        .Script(
            [](wxDialog* d) {
                GridFields f(d);
                EXPECT_EQ(f.gridWidth->GetValue(), "0.1");
                f.gridWidth->SetValue("0.25");
                EXPECT_TRUE(PressButton(d, wxID_OK));
            },
            ModalScript::Is<TDialogGridSnap>(), 1)
        .Script(
            [](wxDialog* d) {
                EXPECT_EQ(Field(d, "scale")->GetValue(), "0.01");
                Choose(RadioLabelled(d, "Custom"));
                Field(d, "scale")->SetValue("0.5");
                EXPECT_TRUE(PressButton(d, wxID_OK));
            },
            ModalScript::Is<TDialogUnites>(), 1);
    EXPECT_TRUE(RunGridSnapDialog(client));
    // The grid is read before the units dialog runs, because that dialog can set grid and snap as
    // well.
    const wxSize grid = Page().GetGridSize();
    EXPECT_TRUE(RunUnitsDialog(client));
    setlocale(LC_NUMERIC, previous.c_str());
    // "0.25" at a ratio of 0.01, read with a point, is 25 pixels, and the height keeps its 10.
    EXPECT_EQ(grid, wxSize(25, 10));
    EXPECT_EQ(Page().GetRatio(), 0.5);
}
} // namespace
