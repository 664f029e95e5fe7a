/*
 * Tests TPopupMenu on a TClient inside a shown frame. Fill builds a menu with a title, plain,
 * check and radio items and a submenu. A PopupScript decides which id to pick for each menu shown
 * and records the entries it saw. Show must return the picked id only for an item that can be
 * chosen, and store the same choice in the view. It must return 0 for the title, a submenu, a
 * disabled or never added item, a dismissed menu and a missing view.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "base/popup_menu.h"
#include "canvas/client.h"
#include "popup_script.h"

namespace {

class PopupMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "popup", wxDefaultPosition, wxSize(300, 200));
        view = new TClient(frame, 200, 100);
        frame->Show();
    }
    // Destroying the frame also destroys the TClient, which is its child window.
    void TearDown() override { frame->Destroy(); }

    // A property-menu-like menu: title, plain, check and radio items, a submenu.
    static void Fill(TPopupMenu& menu, TMenu*& sub)
    {
        // Each append returns 1 when it adds its item. The title brings a separator after it, so
        // the shown menu has 11 entries: title, separator, Move, Snap, separator, Small, Large,
        // Order, then To Top, Locked and Front inside Order.
        EXPECT_EQ(menu.SetTitle("Rectangle"), 1);
        EXPECT_EQ(menu.Append("Move", 6009), 1);
        EXPECT_EQ(menu.AppendCheck("Snap", 6100), 1);
        EXPECT_EQ(menu.AppendSeparator(), 1);
        EXPECT_EQ(menu.AppendRadio("Small", 6101), 1);
        EXPECT_EQ(menu.AppendRadio("Large", 6102), 1);
        sub = menu.AppendSubMenu("Order");
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(menu.AppendToSubMenu(sub, "To Top", 6016), 1);
        EXPECT_EQ(menu.AppendCheckToSubMenu(sub, "Locked", 6103), 1);
        EXPECT_EQ(menu.AppendRadioToSubMenu(sub, "Front", 6104), 1);
    }

    wxFrame* frame = nullptr;
    TClient* view = nullptr;
};

TEST_F(PopupMenuTest, ShowsItsItemsAndReturnsTheChosenId)
{
    struct Case
    {
        const char* choose;
        int expected;
    };
    const Case cases[] = {
        {"Move", 6009},  {"Snap", 6100},   {"Large", 6102}, {"To Top", 6016}, // a submenu item: its own id
        {"Front", 6104}, {"Rectangle", 0},                                    // the title cannot be chosen
        {"Order", 0},                                                         // nor the submenu itself
        {"nothing", 0},                                                       // dismissed
    };
    for (const Case& c : cases) {
        TPopupMenu menu;
        TMenu* sub = nullptr;
        Fill(menu, sub);
        EXPECT_EQ(menu.Check(6102, true), 1);
        PopupScript script([&c](TMenu& shown) {
            // Order is picked by its position, 7 in Fill's list counting the title and its
            // separator, and Show must still return 0 for it.
            if (wxString(c.choose) == "Order") return shown.FindItemByPosition(7)->GetId();
            return IdOfLabel(shown, c.choose);
        });
        EXPECT_EQ(menu.Show(view), c.expected) << c.choose;
        EXPECT_EQ(view->GetMenuChoice(), c.expected);
        // Each Show presents the menu exactly once.
        ASSERT_EQ(script.Count(), 1);
    }
}

TEST_F(PopupMenuTest, TitleIsADisabledItemAboveASeparator)
{
    TPopupMenu menu;
    TMenu* sub = nullptr;
    Fill(menu, sub);
    menu.Check(6100, true);
    menu.Enable(6009, false);
    PopupScript script([](TMenu& shown) { return IdOfLabel(shown, "Move"); });
    // Move is disabled, so picking it returns 0.
    EXPECT_EQ(menu.Show(view), 0) << "a disabled item cannot be chosen";

    const std::vector<PopupEntry>& shown = script.shown.at(0);
    ASSERT_EQ(shown.size(), 11u);
    EXPECT_EQ(shown[0].label, "Rectangle");
    EXPECT_EQ(shown[0].id, 0);
    EXPECT_FALSE(shown[0].enabled);
    EXPECT_TRUE(shown[1].separator);
    EXPECT_FALSE(shown[2].enabled);
    EXPECT_TRUE(shown[3].checked);
    EXPECT_TRUE(shown[7].subMenu);
    EXPECT_EQ(shown[8].label, "To Top");
    EXPECT_EQ(shown[8].depth, 1);
}

TEST_F(PopupMenuTest, EmptyLabelsAndMissingSubmenusAddNothing)
{
    TPopupMenu menu;
    EXPECT_EQ(menu.SetTitle(""), 0);
    EXPECT_EQ(menu.Append("", 6009), 0);
    EXPECT_EQ(menu.AppendCheck("", 6100), 0);
    EXPECT_EQ(menu.AppendRadio("", 6101), 0);
    EXPECT_EQ(menu.AppendSubMenu(""), nullptr);
    EXPECT_EQ(menu.AppendToSubMenu(nullptr, "To Top", 6016), 0);
    EXPECT_EQ(menu.AppendCheckToSubMenu(nullptr, "Locked", 6103), 0);
    EXPECT_EQ(menu.AppendRadioToSubMenu(nullptr, "Front", 6104), 0);
    // An empty title adds neither an item nor a separator.
    EXPECT_EQ(menu.GetMenu()->GetMenuItemCount(), 0u) << "neither the title nor its separator";
    EXPECT_EQ(menu.Check(6009, true), 0);
    EXPECT_EQ(menu.Enable(6009, true), 0);

    PopupScript script([](TMenu&) { return 6009; });
    EXPECT_EQ(menu.Show(view), 0) << "an item never added can never be returned";
    // With no view, Show returns 0 without presenting anything, so the count stays at the one from
    // the previous Show.
    EXPECT_EQ(menu.Show(nullptr), 0);
    EXPECT_EQ(script.Count(), 1) << "no view, no menu";
}

TEST_F(PopupMenuTest, AMenuChoiceIsNotKeptForTheNextMenu)
{
    {
        TPopupMenu menu;
        menu.Append("Move", 6009);
        PopupScript script = PopupScript::Choose("Move");
        EXPECT_EQ(menu.Show(view), 6009);
    }
    TPopupMenu menu;
    menu.Append("Move", 6009);
    PopupScript dismiss([](TMenu&) { return 0; });
    // The second menu uses the same id 6009, so a choice kept from the first menu would be
    // returned here instead of 0 for the dismissal.
    EXPECT_EQ(menu.Show(view, wxPoint(10, 10)), 0);
}

} // namespace
