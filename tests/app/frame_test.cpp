/*
 * Tests of the main frame through the real GTK toolkit: its menus and their labels, the tool
 * panel, the status panes, tab handling, closing, dialogs opened from menus and tools, where the
 * keyboard goes after a dialog, language changes and tooltips. Each test builds its frame with
 * FrameFixture::Make, which shows it and waits until it is on screen. TearDown destroys the frame
 * and runs idle processing so the deletion completes before the pictures are deleted. The
 * recent-file preferences are cleared before and after every test, so no test sees another's
 * entries. Dialogs and popup menus are answered by ModalScript and PopupScript objects, which must
 * exist before the action that opens them. Input arrives either as events sent directly with
 * ProcessEvent or as real pointer and key input that must wait for the X server.
 */
#include <array>
#include <functional>

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include "app/about_box.h"
#include "app/app_pictures.h"
#include "dialogs/options.h"
#include "dialogs/units.h"
#include "app/frame.h"
#include "app/status_bar.h"
#include "app/tool_panel.h"
#include "base/command_ids.h"
#include "base/events.h"
#include "base/preferences.h"
#include "base/prompts.h"
#include "canvas/client.h"
#include "canvas/document_window.h"
#include "shapes/register_all.h"
#include "keyboard.h"
#include "wait_until.h"
#include "language_guard.h"
#include "modal_script.h"
#include "popup_script.h"
#include "window_preferences_guard.h"
#include "test_util.h"

namespace {

// One expected menu entry: ExpectItems uses the sign of id to choose which check applies, and
// ignores the label for separators.
struct Item
{
    int id; // 0: separator, -1: submenu
    const char* label;
};

// The menu bar as the user sees it: each menu's title and its items, submenus by their label.
std::vector<std::pair<wxString, std::vector<Item>>> kMenus = {
    {"&File",
     {{ID_NEW_DOCUMENT, "New Document..."},
      {ID_OPEN, "Open..."},
      {ID_CLOSE, "Close"},
      {ID_SAVE, "Save"},
      {ID_SAVE_AS, "Save as..."},
      {ID_SAVE_AS_MODEL, "Save as model..."},
      {ID_SAVE_ALL, "Save All"},
      {-1, "Recent Documents"},
      {0, ""},
      {ID_SHOW_LINKED_FILES, "Show Linked Files"},
      {0, ""},
      {-1, "Export..."},
      {0, ""},
      {wxID_EXIT, "E&xit"}}},
    {"Printing",
     {{ID_PRINT, "Print..."},
      {ID_PRINTER_SETUP, "Printer Setup"},
      {ID_PAGE_SETUP, "Page Setup"},
      {ID_PRINT_PREVIEW, "Print Preview"}}},
    {"&Objects",
     {{-1, "New Object"},
      {ID_MODIFY, "Modify..."},
      {ID_MOVE, "Move..."},
      {ID_COPY, "Copy..."},
      {ID_PASTE, "Paste"},
      {ID_COPY_PASTE, "Copy/Paste..."},
      {ID_DELETE, "Delete..."},
      {0, ""},
      {ID_BRING_TO_TOP, "Bring to Top..."},
      {ID_RAISE, "Raise..."},
      {ID_LOWER, "Lower..."},
      {ID_BRING_TO_BOTTOM, "Bring to Bottom..."}}},
    {"&Symbols",
     {{ID_SYMBOL_CREATE, "Create a new symbol"},
      {ID_SYMBOL_RENAME, "Rename a symbol"},
      {ID_SYMBOL_DELETE, "Delete a symbol"},
      {ID_SYMBOL_IMPORT, "Import symbols from a file"}}},
    {"Page",
     {{ID_PAGE_FROM_PAPER, "Set Page Size from Paper"},
      {ID_PAGE_IN_PIXELS, "Set Page Size in Pixels"},
      {ID_GRID_SNAP, "Grid and Snap ..."},
      {ID_LAYERS, "Layers ..."},
      {ID_UNITS, "Units ..."},
      {0, ""},
      {ID_ZOOM, "Zoom..."},
      {0, ""},
      {ID_REDRAW_ALL, "Redraw All"}}},
    {"&Preferences",
     {{ID_OPTIONS, "Options..."},
      {0, ""},
      {ID_CHECK_UPDATE, "Check for Update Now..."},
      {0, ""},
      {ID_DEFAULT_OBJECTS, "Default Objects Parameters..."},
      {ID_SET_PAGE_AS_DEFAULT, "Set the Current Page as Default"}}},
    {"&Help", {{wxID_HELP_CONTENTS, "&Help Contents"}, {wxID_ABOUT, "&About..."}}},
};

// The two submenus checked by label: index 0 is File > Export... and index 1 is Objects > New
// Object, each in the order its items must appear. Recent Documents is checked separately by its
// ids.
const std::vector<Item> kSubmenus[] = {
    {{ID_EXPORT_BMP, "Export to BMP"},
     {ID_EXPORT_JPEG, "Export to JPEG"},
     {ID_EXPORT_GIF, "Export to GIF"},
     {ID_EXPORT_PNG, "Export to PNG"},
     {ID_EXPORT_ICO, "Export to ICO"},
     {ID_EXPORT_EMF, "Export to EMF"},
     {ID_EXPORT_EPS, "Export to EPS"},
     {ID_EXPORT_SVG, "Export to SVG"},
     {ID_EXPORT_PDF, "Export to PDF"}},
    {{ID_TOOL_TEXT, "Text"},
     {ID_TOOL_LINE, "Line"},
     {ID_TOOL_MULTILINE, "Multiline"},
     {ID_TOOL_RECTANGLE, "Rectangle"},
     {ID_TOOL_ROUNDED_RECTANGLE, "Rounded Rectangle"},
     {ID_TOOL_CIRCLE, "Circle"},
     {ID_TOOL_IMAGE, "Image"},
     {ID_TOOL_BEZIER, "Bezier"},
     {ID_TOOL_POLYGON, "Polygon"},
     {ID_TOOL_REGULAR_POLYGON, "Regular Polygon"},
     {ID_TOOL_SINE, "Sine"},
     {ID_TOOL_SYMBOL, "Symbol"},
     {ID_TOOL_DIMENSION, "Dimension"},
     {ID_TOOL_ARROW, "Arrow"},
     {ID_TOOL_CURRENT_TIME, "Current Time"},
     {ID_TOOL_CURRENT_DATE, "Current Date"},
     {ID_TOOL_DOCUMENT_NAME, "Document Name"}},
};

// Compares a menu with an expected list position by position. The ASSERT on the count returns only
// from this helper, so a length mismatch skips the item checks without reading past the menu, and
// the calling test goes on. where names the menu in every failure.
void ExpectItems(wxMenu* menu, const std::vector<Item>& expected, const wxString& where)
{
    ASSERT_EQ(menu->GetMenuItemCount(), expected.size()) << where;
    for (size_t i = 0; i < expected.size(); ++i) {
        wxMenuItem* item = menu->FindItemByPosition(i);
        // Labels failures with menu and position: in File, the first separator reports as "&File
        // item 8".
        SCOPED_TRACE(where + " item " + wxString::Format("%zu", i));
        if (expected[i].id == 0) {
            EXPECT_TRUE(item->IsSeparator());
            continue;
        }
        EXPECT_EQ(item->GetItemLabel(), expected[i].label);
        // wxWidgets parses an accelerator written after a tab in a label; nullptr means the label
        // carries none.
        EXPECT_EQ(item->GetAccel(), nullptr) << "no accelerator in a label";
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
        // A positive id must match the item's id; -1 only requires that the item opens a submenu.
        if (expected[i].id > 0)
            EXPECT_EQ(item->GetId(), expected[i].id);
        else
            EXPECT_NE(item->GetSubMenu(), nullptr);
    }
}

struct FrameFixture : ::testing::Test
{
    // The pictures are created before any frame is made, because the tools and tab icons such as
    // TabIconModified come from them. Emptying the recent files makes the Recent Documents entries
    // start blank.
    void SetUp() override
    {
        CreateAppPictures();
        for (auto& entry : PrefRecentFiles)
            entry.clear();
    }
    void TearDown() override
    {
        // Destroy on a top-level window only schedules its deletion; ProcessIdle carries it out,
        // so the frame is gone before the pictures it draws with are deleted.
        if (frame) frame->Destroy();
        wxTheApp->ProcessIdle();
        DeleteAppPictures();
        for (auto& entry : PrefRecentFiles)
            entry.clear();
    }
    // A member, so it is constructed before SetUp and destroyed after TearDown, around each test.
    WindowPreferencesGuard preferences{true};
    // Creates and shows the frame. EXPECT rather than ASSERT lets it return the frame even when it
    // was not shown in time, so the test continues and reports more.
    MyFrame* Make()
    {
        // The fixture keeps this pointer for TearDown; tests whose Close destroys the frame set it
        // to nullptr so it is not destroyed twice.
        frame = new MyFrame("Drevon2", wxPoint(10, 10), wxSize(900, 600));
        frame->Show();
        EXPECT_TRUE(WaitUntilShown(frame));
        return frame;
    }
    MyFrame* frame = nullptr;
};

// Finds a submenu by the exact label of its item in top-level menu number menu, with mnemonics
// included; returns nullptr when no item has that label.
wxMenu* Submenu(wxMenuBar* bar, int menu, const wxString& label)
{
    for (wxMenuItem* item : bar->GetMenu(menu)->GetMenuItems())
        if (item->GetItemLabel() == label) return item->GetSubMenu();
    return nullptr;
}

} // namespace

// First checks the English layout against kMenus and kSubmenus, then rebuilds the menus in French
// and checks that the same bar object was refilled.
TEST_F(FrameFixture, MenusHoldEveryItemInOrderAndAreRebuiltInPlaceInFrench)
{
    Make();
    wxMenuBar* bar = frame->GetMenuBar();
    // Seven top-level menus, from File to Help.
    ASSERT_EQ(bar->GetMenuCount(), kMenus.size());
    for (size_t m = 0; m < kMenus.size(); ++m) {
        EXPECT_EQ(bar->GetMenuLabel(m), kMenus[m].first);
        ExpectItems(bar->GetMenu(m), kMenus[m].second, kMenus[m].first);
    }
    ExpectItems(Submenu(bar, 0, "Export..."), kSubmenus[0], "Export...");
    ExpectItems(Submenu(bar, 2, "New Object"), kSubmenus[1], "New Object");
    wxMenu* recent = Submenu(bar, 0, "Recent Documents");
    ASSERT_NE(recent, nullptr);
    // Eight recent-file entries even though none is set. Since SetUp cleared the list, position 0
    // has id ID_RECENT_FILE_1 and the text "1. " with nothing after it.
    ASSERT_EQ(recent->GetMenuItemCount(), 8u);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(recent->FindItemByPosition(n - 1)->GetId(), ID_RECENT_FILE_1 + n - 1);
        EXPECT_EQ(recent->FindItemByPosition(n - 1)->GetItemLabelText(), wxString::Format("%d. ", n));
    }

    // The guard switches the display language for the rest of this test. CreateMenus returning 1
    // and the bar pointer staying the same show that the menus were rebuilt in the existing bar.
    LanguageGuard french(DISPLAY_LANGUAGE_FRENCH);
    EXPECT_EQ(frame->CreateMenus(), 1);
    EXPECT_EQ(frame->GetMenuBar(), bar) << "the bar object stays";
    ASSERT_EQ(bar->GetMenuCount(), kMenus.size());
    EXPECT_EQ(bar->GetMenuLabel(0), "&Fichier");
    // Only the first title and one item are compared with French, so the other translations are
    // not pinned here.
    EXPECT_NE(bar->FindItem(ID_NEW_DOCUMENT)->GetItemLabel(), "New Document...");
}

// The desktop gives its standard Exit item Ctrl+Q; the program's items have no accelerator, shown beside
// them or answered: Ctrl+Q typed into a document does nothing.
TEST_F(FrameFixture, NoMenuItemShowsOrAnswersAnAcceleratorAndCtrlQDoesNothing)
{
    Make();
    // A document tab is opened so that Ctrl+Q is later typed into a document rather than into an
    // empty frame.
    auto* page = new MyClient(frame->GetNotebook(), 800, 1000, frame);
    ASSERT_TRUE(frame->AddDocumentTab(page, "Document 1"));
    // A std::function rather than an auto lambda so the lambda can call itself on submenus through
    // the captured reference.
    std::function<void(wxMenu*, const wxString&)> expectNone = [&](wxMenu* menu, const wxString& where) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator()) continue;
            const wxString name = where + " > " + item->GetItemLabelText();
            SCOPED_TRACE(name.ToStdString());
            // GetMenuItem returns the GTK widget behind the item in the GTK port.
            GtkWidget* widget = item->GetMenuItem();
            ASSERT_NE(widget, nullptr);
            // Any accelerator closure on the widget means a key combination would activate the
            // item.
            GList* closures = gtk_widget_list_accel_closures(widget);
            EXPECT_EQ(g_list_length(closures), 0u) << "an accelerator answers";
            g_list_free(closures);
            // A GtkAccelLabel draws the accelerator text beside the label. Refetching makes it
            // reread its accelerator before being measured.
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
            if (label && GTK_IS_ACCEL_LABEL(label)) {
                gtk_accel_label_refetch(GTK_ACCEL_LABEL(label));
                // The label measures its accelerator's text when it is asked for its width.
                int minimum = 0, natural = 0;
                gtk_widget_get_preferred_width(label, &minimum, &natural);
                // A width of zero means no accelerator text is drawn next to the item.
                EXPECT_EQ(gtk_accel_label_get_accel_width(GTK_ACCEL_LABEL(label)), 0u)
                    << "an accelerator shows";
            }
            if (item->IsSubMenu()) expectNone(item->GetSubMenu(), name);
        }
    };
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        expectNone(bar->GetMenu(m), bar->GetMenuLabelText(m));

    // Counts File > Exit commands so the test can tell whether Ctrl+Q reached the Exit item.
    int exits = 0;
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { ++exits; }, wxID_EXIT);
    // The document takes the keyboard so the key press goes through it.
    ASSERT_TRUE(FocusField(page));
    {
        // The quit question would show: none may.
        ModalScript none;
        PressKey('q', wxMOD_CONTROL);
        // Waits for the frame to handle the key before the dialog count is read.
        ASSERT_TRUE(WaitForFrame(frame));
        EXPECT_EQ(none.Count(), 0);
    }
    EXPECT_EQ(exits, 0) << "Ctrl+Q chose File > Exit";
    // The frame is still shown and its single tab still open: the key closed nothing.
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 1u);

    // Rebuilt for another language, the menus still have none.
    LanguageGuard french(DISPLAY_LANGUAGE_FRENCH);
    // The bar is the same object as before, so the menus rebuilt in French are checked through the
    // same pointer.
    EXPECT_EQ(frame->CreateMenus(), 1);
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        expectNone(bar->GetMenu(m), bar->GetMenuLabelText(m));
}

TEST_F(FrameFixture, DocumentMenusToolsAndItemsFollowWhetherATabIsOpen)
{
    Make();
    wxMenuBar* bar = frame->GetMenuBar();
    TToolPanel* tools = frame->GetToolPanel();
    // Checks the enabled state for having or not having a document. Top menus 0 (File) and 5 and 6
    // (Preferences and Help) stay enabled; menus 1 to 4 (Printing, Objects, Symbols, Page) follow
    // the document. For example, with no tab, m = 2 (Objects) must be disabled.
    auto expectState = [&](bool document) {
        for (size_t m = 0; m < bar->GetMenuCount(); ++m)
            EXPECT_EQ(bar->IsEnabledTop(m), m == 0 || m >= 5 || document) << m;
        // Items that act on a document and must follow whether one is open.
        for (int id : {ID_CLOSE, ID_SAVE, ID_SAVE_AS, ID_SAVE_AS_MODEL, ID_SAVE_ALL, ID_SHOW_LINKED_FILES,
                       ID_SET_PAGE_AS_DEFAULT, ID_EXPORT_BMP, ID_EXPORT_PDF, ID_EXPORT_ICO})
            EXPECT_EQ(bar->IsEnabled(id), document) << id;
        // Items that must stay enabled with or without a document.
        for (int id : std::initializer_list<int>{ID_NEW_DOCUMENT, ID_OPEN, ID_RECENT_FILE_1, wxID_EXIT,
                                                 ID_OPTIONS, ID_CHECK_UPDATE, ID_DEFAULT_OBJECTS, wxID_ABOUT})
            EXPECT_TRUE(bar->IsEnabled(id)) << id;
        // Only the New and Open tools stay enabled without a document.
        for (int position = 0; position < tools->GetToolsCount(); ++position) {
            const int id = tools->GetToolId(position);
            EXPECT_EQ(tools->GetToolEnabled(id), document || id == ID_NEW_DOCUMENT || id == ID_OPEN) << id;
        }
    };
    expectState(false);
    auto* page = new MyClient(frame->GetNotebook(), 800, 1000, frame);
    ASSERT_TRUE(frame->AddDocumentTab(page, "Document 1"));
    EXPECT_EQ(frame->GetCurrentDocument(), page);
    expectState(true);
    EXPECT_EQ(frame->GetTabTitle(page), "Document 1");
    EXPECT_TRUE(frame->SetTabTitle(page, "plan.dv1"));
    EXPECT_EQ(frame->GetTabTitle(page), "plan.dv1");
    EXPECT_TRUE(frame->SetTabIcon(page, *TabIconModified));
    EXPECT_TRUE(frame->SelectTab(page));
    // The frame itself is not a tab: it has an empty title and cannot be selected.
    EXPECT_EQ(frame->GetTabTitle(frame), "");
    EXPECT_FALSE(frame->SelectTab(frame));
    // The page is deleted and a PAGE_CLOSED event is then built and sent by hand, so the frame
    // reacts as it does to a closed tab and has no current document.
    frame->GetNotebook()->DeletePage(0);
    wxAuiNotebookEvent closed(wxEVT_AUINOTEBOOK_PAGE_CLOSED, frame->GetNotebook()->GetId());
    closed.SetEventObject(frame->GetNotebook());
    frame->GetNotebook()->GetEventHandler()->ProcessEvent(closed);
    EXPECT_EQ(frame->GetCurrentDocument(), nullptr);
    expectState(false);
}

TEST_F(FrameFixture, ThirtyThreeToolsWithPicturesAndTooltipsWrapToTheWidth)
{
    Make();
    TToolPanel* tools = frame->GetToolPanel();
    // 33 tools in 4 groups divided by separators.
    ASSERT_EQ(tools->GetToolsCount(), 33);
    EXPECT_EQ(tools->GetSeparatorsCount(), 4);
    const int order[] = {ID_NEW_DOCUMENT,
                         ID_OPEN,
                         ID_CLOSE,
                         ID_SAVE,
                         ID_SAVE_AS,
                         ID_SAVE_ALL,
                         ID_PRINT_PREVIEW,
                         ID_PRINT,
                         ID_MOVE,
                         ID_COPY_PASTE,
                         ID_DELETE,
                         ID_UNDO,
                         ID_REDO,
                         ID_TOOL_TEXT,
                         ID_TOOL_LINE,
                         ID_TOOL_MULTILINE,
                         ID_TOOL_ROUNDED_MULTILINE,
                         ID_TOOL_RECTANGLE,
                         ID_TOOL_ROUNDED_RECTANGLE,
                         ID_TOOL_CIRCLE,
                         ID_TOOL_IMAGE,
                         ID_TOOL_BEZIER,
                         ID_TOOL_POLYGON,
                         ID_TOOL_ROUNDED_POLYGON,
                         ID_TOOL_REGULAR_POLYGON,
                         ID_TOOL_SINE,
                         ID_TOOL_SYMBOL,
                         ID_TOOL_DIMENSION,
                         ID_TOOL_ARROW,
                         ID_TOOL_FREEHAND,
                         ID_TOOL_CURRENT_TIME,
                         ID_TOOL_CURRENT_DATE,
                         ID_TOOL_DOCUMENT_NAME};
    // Each position must hold the expected id, and its button must show a 24x24 picture and have a
    // tooltip.
    for (int position = 0; position < 33; ++position) {
        const int id = tools->GetToolId(position);
        EXPECT_EQ(id, order[position]) << position;
        wxBitmapButton* button = tools->GetToolButton(id);
        ASSERT_NE(button, nullptr);
        const wxBitmap picture = button->GetBitmap();
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetSize(), wxSize(24, 24));
        // A drawn picture, not an empty cell: some pixel is opaque.
        const wxImage image = picture.ConvertToImage();
        bool drawn = false;
        // An image without alpha counts as drawn at its first pixel. Otherwise the picture needs
        // at least one pixel whose alpha is above 128.
        for (int y = 0; y < 24 && !drawn; ++y)
            for (int x = 0; x < 24 && !drawn; ++x)
                drawn = !image.HasAlpha() || image.GetAlpha(x, y) > 128;
        EXPECT_TRUE(drawn) << id;
        EXPECT_FALSE(tools->GetToolShortHelp(position).empty());
    }
    // Position 13 is the Text tool, whose tooltip has a title line and two numbered steps;
    // position 7 is Print.
    EXPECT_EQ(tools->GetToolShortHelp(13), "Text\n1. Click top-left corner\n2. Enter text in dialog box");
    EXPECT_EQ(tools->GetToolShortHelp(7), "Print ...");

    // The new size arrives through the X server: wait until the frame has it and has laid out the tools.
    auto resize = [&](int width) {
        // Returns whether the wait succeeded. The second lambda gives the message shown when the
        // wait fails, with the frame, client and tool panel widths and the row count.
        frame->SetSize(width, 600);
        return WaitUntil(
            [&] { return frame->GetSize().x == width && tools->GetSize().x == frame->GetClientSize().x; },
            [&] {
                return "frame " + std::to_string(frame->GetSize().x) + " wide, " +
                       std::to_string(frame->GetClientSize().x) + " inside, tools " +
                       std::to_string(tools->GetSize().x) + " wide in " + std::to_string(tools->GetRows()) +
                       " rows";
            });
    };
    ASSERT_TRUE(resize(1280));
    // The row count at 1280 pixels is the baseline. At 400 pixels the tools must wrap onto more
    // rows, at least 2. Back at 1280 the count must return to the baseline, so the wrapping can be
    // undone.
    const int wideRows = tools->GetRows();
    ASSERT_TRUE(resize(400));
    EXPECT_GT(tools->GetRows(), wideRows);
    EXPECT_GE(tools->GetRows(), 2);
    ASSERT_TRUE(resize(1280));
    EXPECT_EQ(tools->GetRows(), wideRows);
}

TEST_F(FrameFixture, AToolRaisesTheMenuCommandOfItsId)
{
    Make();
    int received = 0;
    // Bound only for ID_TOOL_LINE, so received stays 0 unless the button's click reaches the frame
    // as a menu command with that id.
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent& event) { received = event.GetId(); }, ID_TOOL_LINE);
    wxBitmapButton* line = frame->GetToolPanel()->GetToolButton(ID_TOOL_LINE);
    wxCommandEvent click(wxEVT_BUTTON, ID_TOOL_LINE);
    click.SetEventObject(line);
    line->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(received, ID_TOOL_LINE);
}

// GetItemLabelText strips mnemonics, so "R&D" coming through whole shows that the ampersand in the
// path is not read as a mnemonic. The unset second entry shows only its number.
TEST_F(FrameFixture, RecentFilesShowTheirPathsLiterally)
{
    PrefRecentFiles[0] = "/home/ann/R&D/plan.dv1";
    PrefRecentFiles[2] = "/home/ann/b.dv1";
    Make();
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_EQ(bar->FindItem(ID_RECENT_FILE_1)->GetItemLabelText(), "1. /home/ann/R&D/plan.dv1");
    EXPECT_EQ(bar->FindItem(ID_RECENT_FILE_1 + 1)->GetItemLabelText(), "2. ");
    EXPECT_EQ(bar->FindItem(ID_RECENT_FILE_1 + 2)->GetItemLabelText(), "3. /home/ann/b.dv1");
    // The list always has eight entries, set or not.
    EXPECT_EQ(frame->GetRecentFiles().size(), 8u);
}

TEST_F(FrameFixture, StatusPanesShowTheirFieldsAndQueueTheirCommands)
{
    Make();
    TStatusBar* bar = frame->GetPaneBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetFieldsCount(), 5);
    // Pane 0 has no command; panes 1 to 4 open units, zoom, grid and snap.
    const int commands[] = {0, ID_UNITS, ID_ZOOM, ID_TOGGLE_GRID, ID_TOGGLE_SNAP};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bar->GetPane(i)->GetCommandId(), commands[i]);
    EXPECT_EQ(bar->GetPane(3)->GetToolTipText(),
              "Grid\nClick or Press G to toogle\nMenu: Page + Grid and snap...");
    // Field 2 of the status text is shown as the label of pane 2.
    frame->SetStatusText("Zoom 150%", 2);
    EXPECT_EQ(bar->GetPane(2)->GetLabel(), "Zoom 150%");
    // Lets the bar lay out its panes before their rectangles are compared.
    wxYield();
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(2, field));
    const wxRect pane = bar->GetPane(2)->GetRect();
    // Each pane sits 2 pixels inside its field on every side: a field 100x20 at (10,2) gives a
    // pane 96x16 at (12,4).
    EXPECT_EQ(pane, field.Deflate(2));

    std::vector<int> queued;
    frame->Bind(EVT_PANE_COMMAND, [&](wxCommandEvent& event) { queued.push_back(event.GetId()); });
    // Releases the left button on every pane, including pane 0, which has no command and must
    // queue nothing.
    for (int i = 0; i < 5; ++i) {
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(bar->GetPane(i));
        bar->GetPane(i)->GetEventHandler()->ProcessEvent(up);
    }
    // The commands are posted rather than run inside the click, so nothing arrives until pending
    // events are processed, and then in pane order.
    EXPECT_TRUE(queued.empty()) << "a click's command runs after the click";
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(queued, (std::vector<int>{ID_UNITS, ID_ZOOM, ID_TOGGLE_GRID, ID_TOGGLE_SNAP}));
}

namespace {
// A document window that answers the close question as the test says, and counts the questions.
struct AnsweringClient : MyClient
{
    // Uses the MyClient constructor without a frame. agree is the answer CanClose gives; asked
    // points into the test's counter for this document.
    AnsweringClient(wxWindow* parent, bool agree, int* asked)
        : MyClient(parent, 400, 300), agree(agree), asked(asked)
    {
    }
    int CanClose() override
    {
        // Counts each time the frame asks this document whether it may close.
        ++*asked;
        // 1 lets the document close; 0 refuses.
        return agree ? 1 : 0;
    }
    bool agree;
    int* asked;
};
} // namespace

TEST_F(FrameFixture, ClosingAsksEachDocumentAndStopsAtTheFirstRefusal)
{
    const bool savedConfirm = PrefConfirmClose;
    Make();
    int asked[3] = {0, 0, 0};
    // The middle document refuses, so a close must stop there and leave the third document
    // unasked.
    const bool answers[3] = {true, false, true};
    wxWindow* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = new AnsweringClient(frame->GetNotebook(), answers[i], &asked[i]);
        frame->AddDocumentTab(pages[i], wxString::Format("Document %d", i + 1));
    }
    // Values the test can recognise as unchanged after a close that was refused.
    PrefFrameWidth = 123;
    PrefRecentFiles[0] = "/kept.dv1";
    {
        PrefConfirmClose = true;
        ModalScript script;
        // With confirmation on, the quit question is answered No; the frame must not close and
        // must not have asked any document.
        script.Answer(wxID_NO);
        EXPECT_FALSE(frame->Close());
        // seen holds the texts of the question box.
        EXPECT_EQ(script.seen, (std::vector<wxString>{"Confirm", "Quit Drevon2 ?"}));
        EXPECT_EQ(asked[0] + asked[1] + asked[2], 0) << "No asks no document";
    }
    // With confirmation off, the documents are asked in tab order: the first agrees and its tab
    // closes, the second refuses, and the third is never asked.
    PrefConfirmClose = false;
    {
        ModalScript script; // no question at all
        EXPECT_FALSE(frame->Close());
    }
    EXPECT_EQ(asked[0], 1);
    EXPECT_EQ(asked[1], 1);
    EXPECT_EQ(asked[2], 0) << "the tabs after a refusal are not asked";
    ASSERT_EQ(frame->GetNotebook()->GetPageCount(), 2u);
    // The refused document moved to position 0 once the first tab closed.
    EXPECT_EQ(frame->GetNotebook()->GetPage(0), pages[1]);
    EXPECT_EQ(PrefFrameWidth, 123) << "a refused close stores nothing";
    EXPECT_EQ(PrefRecentFiles[0], "/kept.dv1");

    // The refusing document now agrees, so the next close goes through.
    static_cast<AnsweringClient*>(pages[1])->agree = true;
    // Twelve files are added. Only the eight most recent are kept, newest first:
    // PrefRecentFiles[0] is "/doc11.dv1" and PrefRecentFiles[7] is "/doc4.dv1".
    for (int i = 0; i < 12; ++i)
        frame->AddRecentFileForTest(wxString::Format("/doc%d.dv1", i));
    // The frame's size is stored in the preferences on close, so a size the test knows is set
    // first and wxYield lets it take effect.
    frame->SetSize(50, 60, 700, 500);
    wxYield();
    EXPECT_TRUE(frame->Close());
    frame = nullptr; // destroyed by the toolkit
    // Lets the toolkit finish destroying the frame before the stored preferences are read.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(PrefFrameWidth, 700);
    EXPECT_EQ(PrefFrameHeight, 500);
    EXPECT_FALSE(PrefFrameMaximized);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(PrefRecentFiles[i], wxString::Format("/doc%d.dv1", 11 - i));
    // PrefConfirmClose is a global shared by all tests, so its value is restored here.
    PrefConfirmClose = savedConfirm;
}

TEST_F(FrameFixture, AForcedCloseAsksNothingAndStoresTheRecentFiles)
{
    const bool savedConfirm = PrefConfirmClose;
    PrefConfirmClose = true;
    Make();
    int asked = 0;
    frame->AddDocumentTab(new AnsweringClient(frame->GetNotebook(), false, &asked), "Document 1");
    frame->AddRecentFileForTest("/a.dv1");
    frame->AddRecentFileForTest("/b.dv1");
    ModalScript script;
    // A forced close cannot be refused: no question box is shown and no document is asked, yet the
    // recent files are stored, newest first.
    EXPECT_TRUE(frame->Close(true));
    frame = nullptr;
    wxTheApp->ProcessIdle();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(PrefRecentFiles[0], "/b.dv1");
    EXPECT_EQ(PrefRecentFiles[1], "/a.dv1");
    // SetUp emptied the list, so only the two files added here are stored and the other six
    // entries are empty.
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(PrefRecentFiles[i], "");
    PrefConfirmClose = savedConfirm;
}

TEST_F(FrameFixture, AboutAndOptionsOpenFromTheMenus)
{
    Make();
    {
        ModalScript script;
        // The answer applies only to a dialog of the about box's type, so Count shows that the
        // About command opened exactly one dialog.
        script.Answer(wxID_OK, ModalScript::Is<DAboutBox>());
        wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
        frame->GetEventHandler()->ProcessEvent(about);
        EXPECT_EQ(script.Count(), 1);
    }
    const wxString before = frame->GetMenuBar()->GetMenuLabel(0);
    {
        ModalScript script;
        // The options dialog is cancelled; the File title is compared before and after to show
        // that nothing was rebuilt.
        script.Answer(wxID_CANCEL, ModalScript::Is<DDialogOptions>());
        wxCommandEvent options(wxEVT_MENU, ID_OPTIONS);
        frame->GetEventHandler()->ProcessEvent(options);
        EXPECT_EQ(script.Count(), 1);
    }
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(0), before) << "a cancelled options dialog changes nothing";
}

TEST_F(FrameFixture, KeysGoToTheCurrentDocumentAfterADialogOfTheFrame)
{
    // The shape factories are registered before a document is used here.
    RegisterAllFactories();
    Make();
    auto* page = new MyClient(frame->GetNotebook(), 800, 1000, frame);
    ASSERT_TRUE(frame->AddDocumentTab(page, "Document 1"));
    TToolPanel* tools = frame->GetToolPanel();
    struct Case
    {
        const char* title;
        int command;
        // When byTool is false, the keyboard is first placed on the Undo tool button, and the
        // command is then sent as a menu event.
        bool byTool; // a click on the tool's button; otherwise the menu item, the keyboard on a tool button
        wxWindowID button;
    };
    // The symbol tool on a document without symbols says so in a message box without a parent.
    const Case cases[] = {{"Symbol Object", ID_TOOL_SYMBOL, true, wxID_OK},
                          {"Options", ID_OPTIONS, false, wxID_CANCEL},
                          {"About Drevon2", wxID_ABOUT, false, wxID_OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The user closes the dialog with its button.
        ModalScript script;
        // The case's button is pressed in the dialog that appears, closing it the way a user
        // would.
        script.Press(c.button, nullptr, 1);
        if (c.byTool) {
            wxBitmapButton* tool = tools->GetToolButton(c.command);
            ASSERT_NE(tool, nullptr);
            wxUIActionSimulator mouse;
            // A real pointer click at the button's centre. HandleServerEvents lets the move reach
            // the window before the click is made.
            mouse.MouseMove(tool->ClientToScreen(wxPoint(tool->GetSize().x / 2, tool->GetSize().y / 2)));
            HandleServerEvents();
            mouse.MouseClick();
        } else {
            ASSERT_TRUE(FocusField(tools->GetToolButton(ID_UNDO)));
            wxCommandEvent command(wxEVT_MENU, c.command);
            frame->GetEventHandler()->ProcessEvent(command);
        }
        // True while any top-level window is a modal dialog.
        auto dialogShown = [] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) return true;
            return false;
        };
        // Waits until a dialog was seen and none is modal any more, so the key below is typed
        // after the dialog has closed.
        ASSERT_TRUE(WaitUntil([&] { return script.Count() >= 1 && !dialogShown(); }))
            << "no dialog was shown and closed";
        EXPECT_EQ(script.seen[0], c.title);
        // A key typed now reaches the document: G shows or hides its grid.
        const bool grid = page->GetPage()->IsGridShown() != 0;
        PressKey('g');
        EXPECT_TRUE(WaitUntil([&] { return (page->GetPage()->IsGridShown() != 0) != grid; }))
            << "the key went nowhere; the keyboard is with "
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"nothing");
    }
}

TEST_F(FrameFixture, AQuestionClosedOverTheOptionsLeavesTheDocumentBeneathWithoutTheKeyboard)
{
    Make();
    auto* page = new MyClient(frame->GetNotebook(), 800, 1000, frame);
    ASSERT_TRUE(frame->AddDocumentTab(page, "Document 1"));
    ASSERT_TRUE(FocusField(page));
    ModalScript script;
    // The question box is closed with OK once it appears.
    script.Press(wxID_OK, ModalScript::TitleIs("Question"), 1);
    bool documentHadKeyboard = true;
    // While the options dialog is shown, its Cancel button takes the keyboard and a question with
    // the frame as parent is shown and closed. Where the keyboard went is recorded at that moment,
    // and only then is the options dialog cancelled.
    script.Script(
        [&](wxDialog* options) {
            EXPECT_TRUE(FocusField(options->FindWindow(wxID_CANCEL)));
            // A question of the main window, asked while the options are shown.
            wxTextEntryDialog question(frame, "Go on?", "Question");
            question.ShowModal();
            documentHadKeyboard = wxWindow::FindFocus() == page;
            EXPECT_TRUE(PressButton(options, wxID_CANCEL));
        },
        ModalScript::Is<DDialogOptions>(), 1);
    wxCommandEvent command(wxEVT_MENU, ID_OPTIONS);
    frame->GetEventHandler()->ProcessEvent(command);
    // The options dialog was seen first and the question inside it second.
    ASSERT_EQ(script.seen, (std::vector<wxString>{"Options", "Question"}));
    EXPECT_FALSE(documentHadKeyboard) << "the document took the keyboard while the options were still shown";
    // Once the options are closed too, the keys go to the document again.
    const bool grid = page->GetPage()->IsGridShown() != 0;
    PressKey('g');
    EXPECT_TRUE(WaitUntil([&] { return (page->GetPage()->IsGridShown() != 0) != grid; }));
}

TEST_F(FrameFixture, GridAndSnapPanesToggleTheCurrentDocument)
{
    Make();
    {
        // With no document a click does nothing.
        QueuePaneCommand(frame->GetPaneBar()->GetPane(3), ID_TOGGLE_GRID);
        wxTheApp->ProcessPendingEvents();
    }
    auto* page = new MyClient(frame->GetNotebook(), 800, 1000, frame);
    frame->AddDocumentTab(page, "Document 1");
    // Fills the panes from the document so there are labels to compare before the clicks.
    page->UpdateStatusPanes();
    TStatusBar* bar = frame->GetPaneBar();
    const wxString grid = bar->GetPane(3)->GetLabel();
    const wxString snap = bar->GetPane(4)->GetLabel();
    // Releases the button on the grid pane (3) and the snap pane (4), queueing both toggles for
    // the loop below to run.
    for (int pane : {3, 4}) {
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(bar->GetPane(pane));
        bar->GetPane(pane)->GetEventHandler()->ProcessEvent(up);
    }
    wxTheApp->ProcessPendingEvents();
    EXPECT_NE(bar->GetPane(3)->GetLabel(), grid);
    EXPECT_NE(bar->GetPane(4)->GetLabel(), snap);
    EXPECT_TRUE(bar->GetPane(3)->GetLabel() == "Grid: on" || bar->GetPane(3)->GetLabel() == "Grid: off");
    EXPECT_TRUE(bar->GetPane(4)->GetLabel() == "Snap: on" || bar->GetPane(4)->GetLabel() == "Snap: off");
}

TEST_F(FrameFixture, ZoomPaneClickAndPageZoomChooseTheZoomAndShowIt)
{
    Make();
    auto* page = new MyClient(frame->GetNotebook(), 800, 1000, frame);
    frame->AddDocumentTab(page, "Document 1");
    page->UpdateStatusPanes();
    // Clears the modified flag so the test can see that changing the zoom marks the document
    // modified.
    page->SetModified(0);
    TStatusPane* zoomPane = frame->GetPaneBar()->GetPane(2);
    // The tab laid out and on the screen, so that the pane is where the click goes.
    ASSERT_TRUE(WaitUntilPainted(frame));
    ASSERT_EQ(zoomPane->GetLabel(), "100%");
    {
        // A real click on the pane.
        PopupScript popup = PopupScript::Choose("200%");
        wxUIActionSimulator mouse;
        mouse.MouseMove(
            zoomPane->ClientToScreen(wxPoint(zoomPane->GetSize().x / 2, zoomPane->GetSize().y / 2)));
        HandleServerEvents();
        mouse.MouseClick();
        // Waits for the popup to open, then requires that exactly one opened.
        ASSERT_TRUE(WaitUntil([&] { return popup.Count() > 0; })) << "the click opened no zoom menu";
        ASSERT_EQ(popup.Count(), 1) << "the click opened the zoom menu";
        EXPECT_EQ(page->GetZoom(), 2.0);
        EXPECT_EQ(zoomPane->GetLabel(), "200%");
        EXPECT_EQ(page->IsModified(), 1);
    }
    struct Case
    {
        const char* choose;
        const char* pane;
    };
    // With the zoom at 200%: choosing "200%" changes nothing, "25%" changes it, and "" chooses
    // nothing, so the zoom stays at 25%.
    const Case cases[] = {{"200%", "200%"}, {"25%", "25%"}, {"", "25%"}};
    for (const Case& c : cases) {
        PopupScript popup = PopupScript::Choose(c.choose);
        // Writing a marker into the pane shows whether the zoom command rewrote it.
        frame->SetStatusText("unchanged", 2);
        wxCommandEvent zoom(wxEVT_MENU, ID_ZOOM);
        frame->GetEventHandler()->ProcessEvent(zoom);
        ASSERT_EQ(popup.Count(), 1) << c.choose;
        // The pane is refreshed only when the zoom changed.
        EXPECT_EQ(zoomPane->GetLabel(), std::string(c.choose) == "25%" ? c.pane : "unchanged") << c.choose;
    }
    EXPECT_EQ(page->GetZoom(), 0.25);
}

TEST_F(FrameFixture, ShowLinkedFilesListsTheCurrentDocumentsFiles)
{
    Make();
    ModalScript modal;
    modal.Answer(wxID_OK);
    wxCommandEvent show(wxEVT_MENU, ID_SHOW_LINKED_FILES);
    frame->GetEventHandler()->ProcessEvent(show);
    // With no document the command shows no dialog, even though one would be answered.
    EXPECT_EQ(modal.Count(), 0) << "no document: nothing to list";
    auto* page = new MyClient(frame->GetNotebook(), 800, 1000, frame);
    frame->AddDocumentTab(page, "Document 1");
    frame->GetEventHandler()->ProcessEvent(show);
    // With a document that has no linked files, a message box says so.
    EXPECT_EQ(modal.seen, (std::vector<wxString>{"Linked Files", "There is actually no linked file."}));
}

namespace {
// Chooses the language in the options dialog, as a user does, and accepts it.
void ChooseLanguage(MyFrame* frame, int item)
{
    // The first wxChoice found in the options dialog is set to item; in these tests item 1 gives
    // French texts and item 0 English.
    ModalScript script;
    script.Script(
        [item](wxDialog* dialog) {
            auto* language = FindChild<wxChoice>(dialog);
            ASSERT_NE(language, nullptr);
            language->SetSelection(item);
            EXPECT_TRUE(PressButton(dialog, wxID_OK));
        },
        ModalScript::Is<DDialogOptions>());
    wxCommandEvent options(wxEVT_MENU, ID_OPTIONS);
    frame->GetEventHandler()->ProcessEvent(options);
    EXPECT_EQ(script.Count(), 1);
    // The panes laid out again for the new texts, and drawn.
    EXPECT_TRUE(WaitUntilPainted(frame));
}
} // namespace

TEST_F(FrameFixture, ALanguageChangeShowsThePanesInTheNewLanguageWholeInsideTheBar)
{
    LanguageGuard language(DISPLAY_LANGUAGE_ENGLISH);
    Make();
    auto* page = new MyClient(frame->GetNotebook(), 800, 1000, frame);
    frame->AddDocumentTab(page, "Document 1");
    // Grid and snap are turned on so both panes must show their "on" texts in each language.
    if (!page->GetPage()->IsGridShown()) page->ToggleGrid();
    if (!page->GetPage()->IsSnapEnabled()) page->ToggleSnap();
    page->UpdateStatusPanes();
    TStatusBar* bar = frame->GetPaneBar();
    struct Case
    {
        int item;
        const char* grid;
        const char* snap;
    } cases[] = {{1, "Grille : oui", "Magnétisme : oui"}, {0, "Grid: on", "Snap: on"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        ChooseLanguage(frame, c.item);
        EXPECT_EQ(bar->GetPane(3)->GetLabel(), wxString::FromUTF8(c.grid));
        EXPECT_EQ(bar->GetPane(4)->GetLabel(), wxString::FromUTF8(c.snap));
        // Each pane from 1 to 4 must hold its whole text and lie inside the bar's client area,
        // with its bottom strictly above the bar's bottom edge.
        const wxRect inside(bar->GetClientSize());
        for (int i = 1; i < 5; ++i) {
            TStatusPane* pane = bar->GetPane(i);
            const wxSize text = pane->GetTextExtent(pane->GetLabel());
            const wxRect rect = pane->GetRect();
            SCOPED_TRACE(pane->GetLabel().ToStdString());
            EXPECT_GE(rect.width, text.x) << "the text is whole, not cut at its sides";
            EXPECT_GE(rect.height, text.y) << "the text is whole, descenders included";
            EXPECT_TRUE(inside.Contains(rect)) << "the pane lies inside the bar";
            EXPECT_LT(rect.GetBottom(), inside.GetBottom()) << "the text keeps off the bar's bottom edge";
        }
    }
}

TEST_F(FrameFixture, ALanguageChangeLeavesTheCanvasWhereItWas)
{
    LanguageGuard language(DISPLAY_LANGUAGE_ENGLISH);
    Make();
    struct Case
    {
        const char* what;
        wxSize page;
        // Scroll positions are in scroll units, not pixels.
        wxPoint scrolledTo; // scroll units
    } cases[] = {{"a page narrower than the window", {800, 1000}, {0, 20}},
                 {"a large page scrolled both ways", {3000, 3000}, {35, 40}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens a new tab; the page size decides whether the canvas can scroll sideways.
        auto* page = new MyClient(frame->GetNotebook(), c.page.x, c.page.y, frame);
        frame->AddDocumentTab(page, "Document");
        page->Scroll(c.scrolledTo);
        // Shown, then drawn whole where it is scrolled to, as the user sees it.
        ASSERT_TRUE(WaitUntilShown(page));
        // Redrawn and waited for, so the screen picture is taken of the finished drawing.
        page->Refresh();
        ASSERT_TRUE(WaitForFrame(page));
        const wxPoint start = page->GetViewStart();
        const wxPoint onScreen = page->ClientToScreen(wxPoint(0, 0));
        const wxSize size = page->GetClientSize();
        const wxImage before = ScreenPictureOf(page);
        ASSERT_TRUE(before.IsOk());
        // French, then English again; after each switch the view start, screen position and size
        // must be unchanged.
        for (int item : {1, 0}) {
            ChooseLanguage(frame, item);
            page->Refresh();
            ASSERT_TRUE(WaitForFrame(page));
            EXPECT_EQ(page->GetViewStart(), start) << "language " << item;
            EXPECT_EQ(page->ClientToScreen(wxPoint(0, 0)), onScreen) << "language " << item;
            EXPECT_EQ(page->GetClientSize(), size) << "language " << item;
            const wxImage after = ScreenPictureOf(page);
            ASSERT_TRUE(after.IsOk());
            // Sizes are compared first. The && ensures std::equal reads after's RGB data only when
            // it is as large as before's, three bytes per pixel.
            EXPECT_TRUE(after.GetSize() == before.GetSize() &&
                        std::equal(before.GetData(),
                                   before.GetData() + before.GetWidth() * before.GetHeight() * 3,
                                   after.GetData()))
                << "the canvas shows the same picture, language " << item;
        }
    }
}

namespace {

// Whether GTK shows a tooltip on the screen now.
bool TooltipOnScreen()
{
    // Scans all GTK top-level windows for a tooltip window that is mapped, meaning it is on
    // screen.
    bool shown = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node; node = node->next)
        if (g_str_equal(G_OBJECT_TYPE_NAME(node->data), "GtkTooltipWindow") &&
            gtk_widget_get_mapped(GTK_WIDGET(node->data)))
            shown = true;
    // Only the list is freed: the list of top-level windows does not hold references to the
    // windows.
    g_list_free(windows);
    return shown;
}

// Sets the flag when this widget or any widget inside it has a tooltip. gtk_container_forall also
// reaches a container's internal children. The flag is only ever set to true, so the caller starts
// it at false.
void FindGtkTooltip(GtkWidget* widget, gpointer found)
{
    if (gtk_widget_get_has_tooltip(widget)) *static_cast<bool*>(found) = true;
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), &FindGtkTooltip, found);
}

// Whether GTK would show a tooltip for the window when the pointer rests on it.
bool HasGtkTooltip(wxWindow* window)
{
    bool found = false;
    // GetHandle gives the GtkWidget in the GTK port; a window without one reports no tooltip.
    if (auto* widget = static_cast<GtkWidget*>(window->GetHandle())) FindGtkTooltip(widget, &found);
    return found;
}

} // namespace

TEST_F(FrameFixture, TheUnitsPanesTooltipIsGoneWhileTheUnitsDialogItOpenedIsShown)
{
    Make();
    auto* page = new MyClient(frame->GetNotebook(), 800, 1000, frame);
    frame->AddDocumentTab(page, "Document 1");
    TStatusPane* units = frame->GetPaneBar()->GetPane(1);
    const wxString tip = units->GetToolTipText();
    // The pane's tooltip before the click, checked again afterwards to show that it was given
    // back.
    ASSERT_EQ(tip, "Units\nMenu: Page + Units...");
    // The pane laid out and on the screen, so that the pointer rests where it shows.
    ASSERT_TRUE(WaitUntilPainted(frame));
    // The pointer goes onto the pane, which offers its tooltip there, then clicks it. The panes are laid
    // out again as the document's texts reach them, so the pointer follows the pane when it is not on it.
    // Whether GTK's tooltip window then shows is GTK's timing; what the program decides is whether the
    // pane offers one.
    wxUIActionSimulator mouse;
    const auto middle = [units] {
        return units->ClientToScreen(wxPoint(units->GetSize().x / 2, units->GetSize().y / 2));
    };
    // The wait's condition: true once the pointer is inside the pane. Otherwise it moves the
    // pointer back to the pane's middle and returns false, so polling continues while the pane is
    // laid out again.
    const auto onThePane = [&] {
        if (units->GetScreenRect().Contains(wxGetMousePosition())) return true;
        mouse.MouseMove(middle());
        return false;
    };
    // The message shown if the pointer never reaches the pane: both positions and the pane's size.
    const auto where = [units] {
        const wxRect pane = units->GetScreenRect();
        const wxPoint pointer = wxGetMousePosition();
        return wxString::Format("pointer at %d,%d, the pane at %d,%d %dx%d", pointer.x, pointer.y, pane.x,
                                pane.y, pane.width, pane.height)
            .ToStdString();
    };
    mouse.MouseMove(middle());
    ASSERT_TRUE(WaitUntil(onThePane, where));
    ASSERT_TRUE(HasGtkTooltip(units)) << "the pane offers its tooltip where the pointer rests";
    bool tooltipOverDialog = true;
    bool paneOffersTooltip = true;
    ModalScript script;
    // Runs while the units dialog is shown: it records whether a tooltip window is on screen and
    // whether the pane still offers a tooltip in GTK or in wx, then cancels the dialog.
    script.Script(
        [&](wxDialog* dialog) {
            EXPECT_TRUE(WaitUntilShown(dialog));
            tooltipOverDialog = TooltipOnScreen();
            // GTK brings a tooltip back over the dialog, at the next rest of the pointer, for a pane that has
            // one.
            paneOffersTooltip = HasGtkTooltip(units) || !units->GetToolTipText().empty();
            EXPECT_TRUE(PressButton(dialog, wxID_CANCEL));
        },
        ModalScript::Is<TDialogUnites>(), 1);
    // A real click on the pane opens the units dialog, which the script above handles.
    mouse.MouseClick();
    EXPECT_TRUE(WaitUntil([&] { return script.Count() == 1; })) << "the click opened the units dialog";
    EXPECT_FALSE(tooltipOverDialog) << "no tooltip over the units dialog";
    EXPECT_FALSE(paneOffersTooltip) << "nor can one come back while the dialog is shown";
    EXPECT_EQ(units->GetToolTipText(), tip) << "the pane has its tooltip back afterwards";
    EXPECT_TRUE(HasGtkTooltip(units)) << "and offers it again where the pointer rests";
}

TEST_F(FrameFixture, AToolsTooltipIsGoneWhileTheDialogItOpenedIsShown)
{
    Make();
    wxBitmapButton* open = frame->GetToolPanel()->GetToolButton(ID_OPEN);
    ASSERT_NE(open, nullptr);
    const wxString tip = open->GetToolTipText();
    ASSERT_FALSE(tip.empty());
    bool asked = false;
    wxString tipWhileAsked = "unchanged";
    // The file chooser is replaced by a hook that records the tool's tooltip while the chooser
    // would be shown and returns false, so no file is chosen.
    SetFileChooser([&](const TFileChooserRequest&, wxString&) {
        asked = true;
        tipWhileAsked = open->GetToolTipText();
        return false;
    });
    wxCommandEvent click(wxEVT_BUTTON, ID_OPEN);
    click.SetEventObject(open);
    open->GetEventHandler()->ProcessEvent(click);
    // The hook is cleared right after the click so it does not stay in place once this test ends.
    SetFileChooser(nullptr);
    ASSERT_TRUE(asked) << "the tool opened the file chooser";
    EXPECT_EQ(tipWhileAsked, "") << "no tooltip over the file chooser";
    EXPECT_EQ(open->GetToolTipText(), tip) << "the tooltip is back afterwards";
}
