/*
 * Tests the popup menus for picking a time or date style. Labels are samples of the moment g_now,
 * which each case sets through the test clock, and PopupScript records every menu shown and
 * answers it by label, by position or with a dismissal. Each chooser ticks the current style and
 * returns true, writing the picked style back, when an item is chosen.
 */
#include <ctime>

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "canvas/client.h"
#include "popup_script.h"
#include "shapes/format_menus.h"
#include "test_util.h"
#include "units/dates.h"

namespace {

time_t g_now = 0;
time_t TestClock()
{
    return g_now;
}

class FormatMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "formats", wxDefaultPosition, wxSize(300, 200));
        // The view is built as a child of the frame, which TearDown destroys.
        view = new TClient(frame, 200, 100);
        SetDateClock(&TestClock);
    }
    void TearDown() override
    {
        SetDateClock(nullptr);
        frame->Destroy();
    }

    // Separators are skipped; the title stays as the first label.
    static std::vector<wxString> Labels(const std::vector<PopupEntry>& entries)
    {
        std::vector<wxString> labels;
        for (const PopupEntry& e : entries)
            if (!e.separator) labels.push_back(e.label);
        return labels;
    }
    // Gives the id of the first checked entry, or 0 when none is checked.
    static int Ticked(const std::vector<PopupEntry>& entries)
    {
        for (const PopupEntry& e : entries)
            if (e.checked) return e.id;
        return 0;
    }

    wxFrame* frame = nullptr;
    TClient* view = nullptr;
};

TEST_F(FormatMenusTest, TimeMenuOffersTheTimeNowInBothStyles)
{
    struct Case
    {
        int hour;
        uint16_t style;
        const char* choose;
        bool chosen;
        uint16_t result;
        std::vector<wxString> labels;
    };
    // The labels show 20 as the short style and 21 as the one with seconds; an hour below 10 is
    // padded with a space.
    const Case cases[] = {
        {14, 21, "14:05", true, 20, {"Time Format", "14:05", "14:05:09"}},
        {9, 20, " 9:05:09", true, 21, {"Time Format", " 9:05", " 9:05:09"}},
        {14, 21, "14:05:09", true, 21, {"Time Format", "14:05", "14:05:09"}}, // the ticked one again
        {14, 20, "", false, 20, {"Time Format", "14:05", "14:05:09"}},        // dismissed
    };
    for (const Case& c : cases) {
        g_now = LocalTime(2026, 12, 15, c.hour, 5, 9);
        PopupScript script = PopupScript::Choose(c.choose);
        uint16_t style = c.style;
        EXPECT_EQ(ChooseTimeStyle(view, style, 0), c.chosen);
        EXPECT_EQ(style, c.result);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(Labels(script.shown[0]), c.labels);
        // The ticked entry's id is the style passed in.
        EXPECT_EQ(Ticked(script.shown[0]), c.style);
    }
}

TEST_F(FormatMenusTest, TimeMenuDoesNotOpenAtMidnight)
{
    g_now = LocalTime(2026, 12, 15, 0, 0, 0);
    PopupScript script = PopupScript::Choose("0:00");
    uint16_t style = 21;
    // At 0:00 no menu is shown and the style is kept.
    EXPECT_FALSE(ChooseTimeStyle(view, style, 0));
    EXPECT_EQ(style, 21);
    EXPECT_EQ(script.Count(), 0);
}

TEST_F(FormatMenusTest, DateMenuOffersTwelveStylesOfTheDay)
{
    const int day = DateToJulianDay(2026, 3, 7);
    // The twelve styles in menu order; each sample label is cut to 30 characters.
    std::vector<int> styles = {1, 2, 22, 23, 3, 4, 5, 24, 25, 26, 27, 28};
    std::vector<wxString> samples = {"Date Format"};
    for (int style : styles) {
        wxString text;
        ASSERT_TRUE(FormatDate(day, text, style));
        samples.push_back(text.Left(30));
    }

    // The first style sits at position 2, as the at(2) check below also shows, so position 7 holds
    // the sixth style, 4.
    PopupScript script([](TMenu& menu) { return menu.FindItemByPosition(2 + 5)->GetId(); });
    uint16_t style = 99; // not among the twelve: nothing ticked
    EXPECT_TRUE(ChooseDateStyle(view, style, day));
    EXPECT_EQ(style, 4);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(Labels(script.shown[0]), samples);
    EXPECT_EQ(Ticked(script.shown[0]), 0);
    std::vector<int> ids;
    for (const PopupEntry& e : script.shown[0])
        if (!e.separator && e.id != 0) ids.push_back(e.id);
    EXPECT_EQ(ids, styles);

    // Without a day it shows today, and a dismissed menu keeps the style.
    g_now = LocalTime(2026, 12, 15, 10, 0, 0);
    PopupScript dismiss([](TMenu&) { return 0; });
    style = 23;
    // A day of 0 shows today's date.
    EXPECT_FALSE(ChooseDateStyle(view, style, 0));
    EXPECT_EQ(style, 23);
    wxString today;
    FormatDate(DateToJulianDay(2026, 12, 15), today, 1);
    EXPECT_EQ(dismiss.shown.at(0).at(2).label, today);
    EXPECT_EQ(Ticked(dismiss.shown[0]), 23);
}

} // namespace
