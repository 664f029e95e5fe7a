/*
 * Drives the colour dialog from inside its own modal loop and checks both what the user would see
 * and what the caller gets back. ColorControls wraps the running dialog, finds its sliders, value
 * texts and swatches by id, and sends them the scroll and mouse events a user's actions would
 * send. ColorDialogTest::Run installs a ModalScript that hands those controls to a case's script
 * and presses OK if the dialog is still open, while RunColorDialog updates the colour passed in.
 * The fixture copies PrefCustomColors before each test and puts it back afterwards, because
 * closing the dialog with OK or No Color writes the custom swatches into that preference. The last
 * tests paint a TStaticColor into a bitmap, check the hue scale bitmap, and click swatches with
 * real pointer events.
 */
#include <algorithm>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "base/dialog_runners.h"
#include "base/preferences.h"
#include "dialogs/color.h"
#include "keyboard.h"
#include "modal_script.h"
#include "test_util.h"

namespace {

// The controls of a running colour dialog, as the user sees them.
struct ColorControls
{
    // Keeps only the pointer. Every lookup goes back to the dialog, so a ColorControls is usable
    // only while that dialog is running.
    explicit ColorControls(wxDialog* dialog) : dialog(dialog) {}

    // Each lookup goes by window id and dynamic_cast, so an id that names no child, or a child of
    // another type, gives null.
    wxSlider* Slider(int id) const { return dynamic_cast<wxSlider*>(dialog->FindWindow(id)); }
    wxTextCtrl* Text(int id) const { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }
    TStaticColor* Swatch(int id) const { return dynamic_cast<TStaticColor*>(dialog->FindWindow(id)); }
    TStaticColor* Sample() const
    {
        // The preview swatch is found by its label, not by an id: a TStaticColor labelled "Alpha".
        // The StaticColor test below shows such a swatch drawing that label through a transparent
        // colour.
        return FindChild<TStaticColor>(dialog, [](TStaticColor* s) { return s->GetLabel() == "Alpha"; });
    }
    // Hue, saturation, lightness, red, green, blue, alpha as the sliders show them.
    std::vector<int> Sliders() const
    {
        // This is the order of the expected slider vectors in every case table below. For example,
        // orange 255,128,0 at alpha 128 reads {30, 100, 50, 255, 128, 0, 128}.
        std::vector<int> values;
        for (int id : {ID_SLIDER_HUE, ID_SLIDER_SATURATION, ID_SLIDER_LIGHTNESS, ID_SLIDER_RED,
                       ID_SLIDER_GREEN, ID_SLIDER_BLUE, ID_SLIDER_ALPHA})
            values.push_back(Slider(id)->GetValue());
        return values;
    }
    std::vector<wxString> Texts() const
    {
        // Only red, green, blue and alpha have texts; hue, saturation and lightness appear on
        // sliders alone.
        return {Text(ID_TEXT_RED)->GetValue(), Text(ID_TEXT_GREEN)->GetValue(),
                Text(ID_TEXT_BLUE)->GetValue(), Text(ID_TEXT_ALPHA)->GetValue()};
    }
    // Moves the slider as a drag of its thumb would.
    void Scroll(int id, int value) const
    {
        wxSlider* slider = Slider(id);
        // SetValue moves the thumb without sending an event. The thumb-track event is therefore
        // built by hand and processed synchronously through the slider's handler; without it the
        // dialog would not recompute the other sliders or the sample.
        slider->SetValue(value);
        wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, id, value);
        event.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(event);
    }
    void Click(int id, wxEventType type) const
    {
        // The id is set on the event as well as its source, so a handler shared by the swatches
        // can tell which one was clicked. The tests pass wxEVT_LEFT_UP to take a swatch's colour
        // and wxEVT_RIGHT_UP to give a custom swatch the current colour.
        TStaticColor* swatch = Swatch(id);
        wxMouseEvent event(type);
        event.SetEventObject(swatch);
        event.SetId(id);
        swatch->GetEventHandler()->ProcessEvent(event);
    }

    wxDialog* dialog;
};

class ColorDialogTest : public ::testing::Test
{
protected:
    // Closing the dialog with OK or No Color writes the custom swatches into PrefCustomColors. The
    // array is saved here and restored in TearDown so that no test sees another test's swatches.
    void SetUp() override { std::copy(std::begin(PrefCustomColors), std::end(PrefCustomColors), saved); }
    void TearDown() override { std::copy(std::begin(saved), std::end(saved), PrefCustomColors); }

    // Runs the dialog on colour with the script inside it; the result of the run.
    static bool Run(wxColour& colour, bool allowNoColour, const std::function<void(ColorControls&)>& script)
    {
        // The script runs once a TDialogColor is modal. ran records that it did, so a dialog that
        // never opened fails the check below instead of passing silently.
        ModalScript modal;
        bool ran = false;
        modal.Script(
            [&](wxDialog* dialog) {
                ran = true;
                ColorControls controls(dialog);
                script(controls);
                // A script may already have ended the dialog itself, with No Color for instance,
                // so OK is pressed only on a dialog that is still open.
                if (dialog->IsModal()) PressButton(dialog, wxID_OK);
            },
            ModalScript::Is<TDialogColor>());
        // colour is read as the starting colour and receives the outcome. The swatch test shows it
        // stays unchanged on Cancel and that No Color still returns true.
        const bool accepted = RunColorDialog(nullptr, colour, allowNoColour);
        EXPECT_TRUE(ran);
        return accepted;
    }

    // Zero-initialised here, then filled in SetUp before any dialog runs.
    long saved[CustomColorCount] = {};
};

TEST_F(ColorDialogTest, OpensOnTheColourItIsGiven)
{
    // A colour to open on, whether No Color is offered, what the controls show at once, and the
    // colour that OK then returns.
    struct Case
    {
        const char* name;
        wxColour start;
        bool allowNoColour;
        std::vector<int> sliders;
        std::vector<wxString> texts;
        bool noColorShown;
        wxColour accepted;
    };
    // Transparent black counts as no colour only when No Color is offered; the dialog then opens
    // on opaque white, and otherwise it shows transparent black as it is. For orange 255,128,0 the
    // hue is 60 × (128 − 0) / 255 ≈ 30 and the lightness is (255 + 0) / 2 / 255 = 50%.
    const Case cases[] = {
        {"no colour opens on white",
         wxColour(0, 0, 0, 0),
         true,
         {0, 100, 100, 255, 255, 255, 255},
         {"255", "255", "255", "255"},
         true,
         wxColour(255, 255, 255, 255)},
        {"transparent black without No Color",
         wxColour(0, 0, 0, 0),
         false,
         {0, 100, 0, 0, 0, 0, 0},
         {"0", "0", "0", "0"},
         false,
         wxColour(0, 0, 0, 0)},
        {"an unset colour is transparent black",
         wxColour(),
         true,
         {0, 100, 0, 0, 0, 0, 0},
         {"0", "0", "0", "0"},
         true,
         wxColour(0, 0, 0, 0)},
        {"half transparent orange",
         wxColour(255, 128, 0, 128),
         false,
         {30, 100, 50, 255, 128, 0, 128},
         {"255", "128", "0", "128"},
         false,
         wxColour(255, 128, 0, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxColour colour = c.start;
        // The script only inspects the controls, and Run then presses OK. The colour returned is
        // therefore the one the dialog opened on, and it must equal the sample.
        EXPECT_TRUE(Run(colour, c.allowNoColour, [&c](ColorControls& d) {
            EXPECT_EQ(d.Sliders(), c.sliders);
            EXPECT_EQ(d.Texts(), c.texts);
            EXPECT_EQ(d.dialog->FindWindow(ID_BUTTON_NO_COLOR)->IsShown(), c.noColorShown);
            EXPECT_EQ(d.Sample()->GetColour(), c.accepted);
        }));
        EXPECT_EQ(colour, c.accepted);
        EXPECT_EQ(colour.Alpha(), c.accepted.Alpha());
    }
}

TEST_F(ColorDialogTest, SlidersAndTypedValuesMoveTogether)
{
    // One user action. When typed is empty, the slider id is scrolled to value; otherwise typed is
    // set into the text id, and SetValue's text event lets the dialog update the rest.
    struct Step
    {
        int id; // a slider to move or a text to type into
        int value;
        wxString typed;
    };
    struct Case
    {
        const char* name;
        wxColour start;
        std::vector<Step> steps;
        std::vector<int> sliders;
        wxColour accepted;
    };
    // Black and white carry no hue; the expectations show that turning the hue on either gives
    // that hue at saturation 100 and lightness 50. For 10,20,30 the hue is 60 × ((10 − 20) / 20 +
    // 4) = 210, the lightness (30 + 10) / 2 / 255 ≈ 8% and the saturation 20 / 40 = 50%. Typed red
    // 25 on black gives lightness 25 / 2 / 255 ≈ 5.
    const Case cases[] = {
        {"turning black shows the hue",
         *wxBLACK,
         {{ID_SLIDER_HUE, 120, ""}},
         {120, 100, 50, 0, 255, 0, 255},
         wxColour(0, 255, 0)},
        {"turning white shows the hue",
         *wxWHITE,
         {{ID_SLIDER_HUE, 240, ""}},
         {240, 100, 50, 0, 0, 255, 255},
         wxColour(0, 0, 255)},
        {"a black made on a hue keeps it",
         wxColour(0, 255, 0),
         {{ID_SLIDER_LIGHTNESS, 0, ""}, {ID_SLIDER_HUE, 200, ""}},
         {200, 100, 0, 0, 0, 0, 255},
         *wxBLACK},
        {"a scroll that moves nothing changes no channel",
         wxColour(128, 128, 128),
         {{ID_SLIDER_SATURATION, 0, ""}},
         {0, 0, 50, 128, 128, 128, 255},
         wxColour(128, 128, 128)},
        {"hue 360 is hue 0",
         wxColour(255, 0, 0),
         {{ID_SLIDER_HUE, 360, ""}},
         {360, 100, 50, 255, 0, 0, 255},
         wxColour(255, 0, 0)},
        {"the alpha slider gives a grey its hue 0 again",
         wxColour(128, 128, 128),
         {{ID_SLIDER_HUE, 100, ""}, {ID_SLIDER_ALPHA, 100, ""}},
         {0, 0, 50, 128, 128, 128, 100},
         wxColour(128, 128, 128, 100)},
        {"typed red", *wxBLACK, {{ID_TEXT_RED, 0, "25"}}, {0, 100, 5, 25, 0, 0, 255}, wxColour(25, 0, 0)},
        {"a typed value above 255 changes nothing",
         wxColour(10, 20, 30),
         {{ID_TEXT_GREEN, 0, "300"}},
         {210, 50, 8, 10, 20, 30, 255},
         wxColour(10, 20, 30)},
        {"the red slider",
         wxColour(0, 0, 255),
         {{ID_SLIDER_RED, 255, ""}},
         {300, 100, 50, 255, 0, 255, 255},
         wxColour(255, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxColour colour = c.start;
        EXPECT_TRUE(Run(colour, false, [&c](ColorControls& d) {
            for (const Step& step : c.steps) {
                if (step.typed.empty())
                    d.Scroll(step.id, step.value);
                else
                    d.Text(step.id)->SetValue(step.typed);
            }
            EXPECT_EQ(d.Sliders(), c.sliders);
            EXPECT_EQ(d.Sample()->GetColour(), c.accepted);
            // Only the refused case types 300. Its green text keeps the refused value while the
            // colour stays 10,20,30.
            if (c.steps.back().typed == "300") {
                EXPECT_EQ(d.Text(ID_TEXT_GREEN)->GetValue(), "300") << "the refused text stays as typed";
                // ChangeValue sends no text event, so nothing else in the dialog moves before Run
                // presses OK.
                d.Text(ID_TEXT_GREEN)->ChangeValue("20"); // lets the validator accept
            }
        }));
        EXPECT_EQ(colour, c.accepted);
    }
}

// Typed through the X server, as a user types: the text keeps the keys in order and the sample
// follows.
TEST_F(ColorDialogTest, TypingInAValueTextKeepsTheCaretWithTheKeys)
{
    // The red text opens showing 0 and keeps it when the caret goes to its end, so typing 42 shows
    // 042, which reads as 42. With the whole text selected, the keys replace it instead.
    const struct
    {
        const char* name;
        int text;
        bool selectAll;
        const char* keys;
        const char* shown;
        wxColour accepted;
    } cases[] = {
        {"after the 0 shown", ID_TEXT_RED, false, "42", "042", wxColour(42, 0, 0, 255)},
        {"over the whole text", ID_TEXT_BLUE, true, "200", "200", wxColour(0, 0, 200, 255)},
        {"opacity", ID_TEXT_ALPHA, true, "77", "77", wxColour(0, 0, 0, 77)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opaque black, so each case changes only the one channel it types.
        wxColour colour(0, 0, 0, 255);
        wxString shown;
        wxColour sample;
        EXPECT_TRUE(Run(colour, false, [&](ColorControls& d) {
            wxTextCtrl* text = d.Text(c.text);
            // An ASSERT here leaves only the script lambda; Run still presses OK afterwards.
            ASSERT_TRUE(FocusField(text)) << "the text never got the keyboard focus";
            if (c.selectAll)
                text->SelectAll();
            else
                text->SetInsertionPointEnd();
            TypeText(c.keys);
            // The keys come through the X server, so the text is awaited before it is read. The
            // values are copied out because the dialog is gone once Run returns.
            WaitUntil([&] { return text->GetValue() == c.shown; });
            shown = text->GetValue();
            sample = d.Sample()->GetColour();
        }));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(sample, c.accepted) << "the sample follows the typed value";
        EXPECT_EQ(colour, c.accepted);
    }
}

TEST_F(ColorDialogTest, SwatchesAndCustomColoursReachThePreferencesOnlyWhenAccepted)
{
    // Custom swatch 3 gets a half-transparent green, stored as the RGBA word cast through int32_t
    // to long. The expectations use the same cast, so they compare in the form the preference
    // holds.
    PrefCustomColors[3] = static_cast<long>(static_cast<int32_t>(wxColour(10, 200, 30, 128).GetRGBA()));
    // A copy of every entry, used to prove that Cancel leaves the whole preference as it was.
    const long before[CustomColorCount] = {PrefCustomColors[0], PrefCustomColors[1], PrefCustomColors[2],
                                           PrefCustomColors[3], PrefCustomColors[4], PrefCustomColors[5],
                                           PrefCustomColors[6], PrefCustomColors[7], PrefCustomColors[8],
                                           PrefCustomColors[9]};
    const long magenta = static_cast<long>(static_cast<int32_t>(wxColour(255, 0, 255, 255).GetRGBA()));

    // A left click takes the swatch's colour with its alpha; a right click on a custom swatch gives
    // it the current colour. Cancel then keeps the preference.
    wxColour colour = *wxRED;
    {
        ModalScript modal;
        modal.Script(
            [](wxDialog* dialog) {
                ColorControls d(dialog);
                // Custom 3 holds 10,200,30 at alpha 128. Its hue is 60 × ((30 − 10) / 190 + 2) ≈
                // 126, its saturation 190 / 210 ≈ 90 and its lightness 210 / 2 / 255 ≈ 41; the
                // alpha comes along with the colour.
                d.Click(ID_SWATCH_CUSTOM + 3, wxEVT_LEFT_UP);
                EXPECT_EQ(d.Sliders(), (std::vector<int>{126, 90, 41, 10, 200, 30, 128}));
                EXPECT_EQ(d.Text(ID_TEXT_ALPHA)->GetValue(), "128");
                // Base swatch 8 is the magenta that the right click then copies into custom swatch
                // 0, as the checks below show.
                d.Click(ID_SWATCH_BASE + 8, wxEVT_LEFT_UP);
                d.Click(ID_SWATCH_CUSTOM + 0, wxEVT_RIGHT_UP);
                d.Click(ID_SWATCH_BASE + 1, wxEVT_RIGHT_UP); // base swatches keep their colour
                EXPECT_EQ(d.Swatch(ID_SWATCH_CUSTOM)->GetColour(), wxColour(255, 0, 255));
                EXPECT_EQ(d.Swatch(ID_SWATCH_BASE + 1)->GetColour(), *wxWHITE);
                // Cancel instead of OK, so none of the changes above may reach colour or the
                // preference.
                PressButton(dialog, wxID_CANCEL);
            },
            ModalScript::Is<TDialogColor>());
        // Run would press OK, so this block sets up its own script and expects RunColorDialog to
        // return false.
        EXPECT_FALSE(RunColorDialog(nullptr, colour, true));
    }
    EXPECT_EQ(colour, *wxRED);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(PrefCustomColors)));

    // The same with OK stores the swatches.
    EXPECT_TRUE(Run(colour, true, [](ColorControls& d) {
        d.Click(ID_SWATCH_BASE + 8, wxEVT_LEFT_UP);
        d.Click(ID_SWATCH_CUSTOM + 9, wxEVT_RIGHT_UP);
    }));
    EXPECT_EQ(colour, wxColour(255, 0, 255));
    EXPECT_EQ(PrefCustomColors[9], magenta);
    EXPECT_EQ(PrefCustomColors[3], before[3]);

    // "No Color" ends the dialog with no colour, and stores the swatches too.
    EXPECT_TRUE(Run(colour, true, [](ColorControls& d) {
        d.Click(ID_SWATCH_BASE + 2, wxEVT_LEFT_UP);
        d.Click(ID_SWATCH_CUSTOM + 8, wxEVT_RIGHT_UP);
        PressButton(d.dialog, ID_BUTTON_NO_COLOR);
    }));
    EXPECT_EQ(colour, wxColour(0, 0, 0, 0));
    EXPECT_EQ(PrefCustomColors[8], static_cast<long>(static_cast<int32_t>(wxRED->GetRGBA())));
}

// A swatch's picture: the colour over a white ground and the label, in a black frame.
wxImage Painted(TStaticColor& swatch)
{
    // The bitmap matches the client area, so pixel coordinates match the swatch's. The DC lives in
    // its own block because the bitmap must leave the wxMemoryDC before ConvertToImage reads what
    // was drawn.
    const wxSize size = swatch.GetClientSize();
    wxBitmap bitmap(size);
    {
        wxMemoryDC dc(bitmap);
        swatch.PaintSwatch(dc);
    }
    return bitmap.ConvertToImage();
}

int DarkPixels(const wxImage& image)
{
    int dark = 0;
    // Two pixels are skipped on each side so that the black frame is not counted. A pixel counts
    // as dark when every channel is below 100.
    for (int y = 2; y < image.GetHeight() - 2; ++y)
        for (int x = 2; x < image.GetWidth() - 2; ++x)
            if (image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100) ++dark;
    return dark;
}

TEST(StaticColor, ShowsItsLabelThroughATransparentColour)
{
    wxDialog parent(nullptr, wxID_ANY, "swatch");
    TStaticColor swatch(&parent, wxID_ANY, "Alpha", wxDefaultPosition, wxSize(106, 40));
    // The points checked below, x 0 on the frame and (100, 35) on the ground clear of the label,
    // depend on this exact size.
    ASSERT_EQ(swatch.GetClientSize(), wxSize(106, 40));

    // At alpha 0 none of the blue shows, so the white ground and the dark label remain.
    swatch.SetColour(wxColour(0, 0, 255, 0));
    const wxImage clear = Painted(swatch);
    EXPECT_EQ(clear.GetRed(0, 20), 0) << "black frame";
    EXPECT_EQ(clear.GetRed(100, 35), 255) << "white ground";
    EXPECT_GT(DarkPixels(clear), 20) << "the label shows";

    // Opaque blue covers both the ground and the label, so (100, 35) is pure blue and no pixel
    // inside the frame is dark.
    swatch.SetColour(wxColour(0, 0, 255, 255));
    const wxImage opaque = Painted(swatch);
    EXPECT_EQ(opaque.GetBlue(100, 35), 255);
    EXPECT_EQ(opaque.GetRed(100, 35), 0);
    EXPECT_EQ(DarkPixels(opaque), 0) << "an opaque colour hides the label";
    EXPECT_EQ(swatch.GetColourRGBA(), wxColour(0, 0, 255, 255).GetRGBA());
}

TEST(StaticColor, HueScaleShowsEachDegree)
{
    const wxImage scale = GetHueScaleBitmap().ConvertToImage();
    // One column per degree, 360 columns wide and 16 rows high.
    ASSERT_EQ(scale.GetSize(), wxSize(360, 16));
    // Two calls give the same object, so the bitmap is built once and then kept.
    EXPECT_EQ(&GetHueScaleBitmap(), &GetHueScaleBitmap()) << "made once";
    for (int x : {0, 1, 30, 60, 120, 180, 240, 300, 359}) {
        // The shifts below read red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7 of
        // HslToRgb's result; a difference of one is allowed for rounding.
        const uint32_t want = HslToRgb(THsl{static_cast<double>(x), 100.0, 50.0});
        for (int y : {0, 15}) {
            EXPECT_NEAR(scale.GetRed(x, y), (want >> 16) & 255, 1) << x;
            EXPECT_NEAR(scale.GetGreen(x, y), (want >> 8) & 255, 1) << x;
            EXPECT_NEAR(scale.GetBlue(x, y), want & 255, 1) << x;
        }
    }
}

} // namespace

namespace {

// A real click on a swatch: the seven sliders take its colour at once, on the screen too, with the
// pointer still on the swatch (passing over a slider would have it drawn again anyway).
bool SamePicture(const wxImage& a, const wxImage& b)
{
    // Compares width × height × 3 bytes, the RGB data of a wxImage, so an alpha channel is not
    // compared. An image that is not OK never matches.
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

// Real clicks on swatches one after the other: the seven sliders take each colour at once, and the
// screen shows them so after the next drawing, with the pointer still on the swatch (passing over a
// slider would have it drawn again anyway): what it shows is what the slider draws when drawn whole.
TEST_F(ColorDialogTest, AClickOnASwatchRedrawsTheSlidersAtOnce)
{
    struct Click
    {
        int swatch;
        std::vector<int> sliders;
    };
    // The sliders expected after each click. Grey 128,128,128, for example, has no hue, so it
    // reads hue 0, saturation 0 and lightness 50.
    const Click clicks[] = {
        {ID_SWATCH_BASE + 3, {30, 100, 50, 255, 128, 0, 255}}, // orange
        {ID_SWATCH_BASE + 6, {240, 100, 50, 0, 0, 255, 255}},  // blue
        {ID_SWATCH_BASE + 9, {0, 0, 50, 128, 128, 128, 255}},  // grey
        {ID_SWATCH_BASE + 4, {120, 100, 50, 0, 255, 0, 255}},  // green
        {ID_SWATCH_BASE + 2, {0, 100, 50, 255, 0, 0, 255}},    // red
    };
    const int sliders[] = {ID_SLIDER_HUE,   ID_SLIDER_SATURATION, ID_SLIDER_LIGHTNESS, ID_SLIDER_RED,
                           ID_SLIDER_GREEN, ID_SLIDER_BLUE,       ID_SLIDER_ALPHA};
    wxColour colour(0, 0, 0, 255);
    EXPECT_TRUE(Run(colour, false, [&](ColorControls& d) {
        // Real pointer events need the dialog mapped on screen first.
        ASSERT_TRUE(WaitUntilShown(d.dialog));
        wxUIActionSimulator mouse;
        for (const Click& click : clicks) {
            SCOPED_TRACE(click.swatch);
            TStaticColor* swatch = d.Swatch(click.swatch);
            // The pointer goes to the swatch's centre in screen coordinates. Server events are
            // handled before the click so that the move is seen first.
            mouse.MouseMove(
                swatch->ClientToScreen(wxPoint(swatch->GetSize().x / 2, swatch->GetSize().y / 2)));
            HandleServerEvents();
            mouse.MouseClick();
            // The sample taking the swatch's colour proves the click arrived before anything else
            // is checked.
            ASSERT_TRUE(WaitUntil([&] { return d.Sample()->GetColour() == swatch->GetColour(); }))
                << "the click reached the swatch";
            EXPECT_EQ(d.Sliders(), click.sliders);
            // A full frame is waited for before the seven sliders are captured as they are shown.
            ASSERT_TRUE(WaitForFrame(d.dialog));
            std::vector<wxImage> shown;
            for (int id : sliders)
                shown.push_back(ShownPictureOf(d.Slider(id)));
            for (size_t i = 0; i < shown.size(); ++i) {
                wxSlider* slider = d.Slider(sliders[i]);
                // Each slider's picture must equal the one it shows once it reports being painted;
                // a difference means it still showed the colour from before the click.
                ASSERT_TRUE(WaitUntilPainted(slider));
                EXPECT_TRUE(SamePicture(shown[i], ShownPictureOf(slider)))
                    << "slider " << i << " still showed the colour before";
            }
        }
    }));
    // The last click is red, and Run accepts it.
    EXPECT_EQ(colour, wxColour(255, 0, 0, 255));
}

} // namespace
