/*
 * Builds the main window with the tool panel above a notebook of document tabs, the menus, tools,
 * status panes and command bindings. The tab helpers resolve a page to its notebook index and
 * return empty or false for a page the notebook does not hold. The constructor registers the frame
 * as the main window and then creates its two modal-dialog hooks. The destructor removes the hooks
 * first, frees the icon it shares with the exit, and clears the globals only when they still point
 * at this frame.
 */
#include "app/frame.h"

#include <wx/aui/auibook.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/app.h"
#include "app/app_update.h"
#include "app/app_pictures.h"
#include "app/commands_after_waits.h"
#include "app/focus_return.h"
#include "app/status_bar.h"
#include "app/tool_panel.h"
#include "app/tool_strip.h"
#include "base/command_ids.h"
#include "base/events.h"
#include "base/main_window.h"
#include "base/preferences.h"
#include "canvas/client.h"
#include "canvas/document_window.h"

MyFrame::MyFrame(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, "frame")
{
    // AppIcon is null if CreateAppPictures has not run or the icon was freed; the frame then keeps
    // the default icon.
    if (AppIcon) SetIcon(*AppIcon);
    // Copies owned by the frame and deleted in its destructor; a missing or invalid strip leaves
    // the pointer unset.
    if (wxBitmap* strip = GetToolbarBitmap(); strip && strip->IsOk()) m_toolStrip = new wxBitmap(*strip);
    if (wxBitmap* strip = GetToolbarDisabledBitmap(); strip && strip->IsOk())
        m_disabledToolStrip = new wxBitmap(*strip);

    auto* column = new wxBoxSizer(wxVERTICAL);
    m_tools = new TToolPanel(this);
    column->Add(m_tools, 0, wxEXPAND);
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_DEFAULT_STYLE);
    column->Add(m_notebook, 1, wxEXPAND);
    SetSizer(column);

    // Every one of the RecentFileCount entries is copied, empty ones included, so positions stay
    // as saved.
    for (int i = 0; i < RecentFileCount; ++i)
        m_recentFiles.Add(PrefRecentFiles[i]);
    CreateMenus();
    CreateTools();
    CreateStatusPanes();
    BindCommands();
    // The main window is set before the hooks: TFocusReturn compares it with this frame when a
    // dialog has no parent.
    SetMainWindow(this);
    m_focusReturn = std::make_unique<TFocusReturn>(this);
    m_afterWaits = std::make_unique<TCommandsAfterWaits>(this);
}

MyFrame::~MyFrame()
{
    // The hooks go first, so no dialog closing during destruction calls into this frame.
    m_afterWaits.reset();
    m_focusReturn.reset();
    // The icon is freed here and nulled, so DeleteAppPictures at exit deletes null.
    delete AppIcon;
    AppIcon = nullptr;
    delete m_toolStrip;
    delete m_disabledToolStrip;
    // Another frame may already have taken these globals; they are cleared only when they still
    // point here.
    if (MainFrame == this) MainFrame = nullptr;
    if (GetMainWindow() == this) SetMainWindow(nullptr);
}

void MyFrame::BindCommands()
{
    Bind(wxEVT_MENU, &MyFrame::OnExit, this, wxID_EXIT);
    Bind(wxEVT_CLOSE_WINDOW, &MyFrame::OnCloseWindow, this);
    Bind(wxEVT_SIZE, &MyFrame::OnSize, this);
    BindFileCommands();
    // Import has a handler of its own inside the symbol range.
    Bind(wxEVT_MENU, &MyFrame::OnSymbolCommand, this, ID_SYMBOL_COMMANDS_FIRST, ID_SYMBOL_IMPORT - 1);
    Bind(wxEVT_MENU, &MyFrame::OnSymbolCommand, this, ID_SYMBOL_IMPORT + 1, ID_SYMBOL_COMMANDS_LAST);
    Bind(wxEVT_MENU, &MyFrame::OnImportSymbols, this, ID_SYMBOL_IMPORT);
    Bind(wxEVT_MENU, &MyFrame::OnObjectCommand, this, ID_OBJECT_COMMANDS_FIRST, ID_OBJECT_COMMANDS_LAST);
    Bind(wxEVT_MENU, &MyFrame::OnNewObject, this, ID_TOOLS_FIRST, ID_TOOLS_LAST);
    Bind(wxEVT_MENU, &MyFrame::OnDefaultObjects, this, ID_DEFAULT_OBJECTS);
    Bind(wxEVT_MENU, &MyFrame::OnUndoRedo, this, ID_EDIT_COMMANDS_FIRST, ID_EDIT_COMMANDS_LAST);
    Bind(wxEVT_MENU, &MyFrame::OnRedrawAll, this, ID_REDRAW_ALL);
    Bind(wxEVT_MENU, &MyFrame::OnCheckUpdate, this, ID_CHECK_UPDATE);
    Bind(wxEVT_MENU, &MyFrame::OnAbout, this, wxID_ABOUT);
    Bind(wxEVT_MENU, &MyFrame::OnHelpContents, this, wxID_HELP_CONTENTS);
    Bind(wxEVT_MENU, &MyFrame::OnOptions, this, ID_OPTIONS);
    Bind(wxEVT_MENU, &MyFrame::OnExport, this, ID_EXPORT_FIRST, ID_EXPORT_LAST);
    Bind(wxEVT_MENU, &MyFrame::OnSetPageAsDefault, this, ID_SET_PAGE_AS_DEFAULT);
    Bind(wxEVT_MENU, &MyFrame::OnPrint, this, ID_PRINT);
    Bind(wxEVT_MENU, &MyFrame::OnPrintPreview, this, ID_PRINT_PREVIEW);
    Bind(wxEVT_MENU, &MyFrame::OnPrinterSetup, this, ID_PRINTER_SETUP);
    Bind(wxEVT_MENU, &MyFrame::OnPageSetup, this, ID_PAGE_SETUP);
    Bind(wxEVT_MENU, &MyFrame::OnPageFromPaper, this, ID_PAGE_FROM_PAPER);
    Bind(wxEVT_MENU, &MyFrame::OnPageInPixels, this, ID_PAGE_IN_PIXELS);
    Bind(wxEVT_MENU, &MyFrame::OnGridSnap, this, ID_GRID_SNAP);
    Bind(wxEVT_MENU, &MyFrame::OnLayers, this, ID_LAYERS);
    Bind(wxEVT_MENU, &MyFrame::OnUnits, this, ID_UNITS);
    Bind(EVT_PANE_COMMAND, &MyFrame::OnPaneCommand, this, ID_PANES_FIRST, ID_PANES_LAST);
    // ID_UNITS is also a menu command above; this binds it a second time, for pane commands.
    Bind(EVT_PANE_COMMAND, &MyFrame::OnPaneCommand, this, ID_UNITS);
    BindViewCommands();
}

MyClient* MyFrame::GetCurrentDocument() const
{
    if (!m_notebook) return nullptr;
    // Null when there is no page or the current page is not a MyClient.
    return dynamic_cast<MyClient*>(m_notebook->GetCurrentPage());
}

bool MyFrame::HasDocument() const
{
    // True for any current page, whether or not it is a MyClient.
    return m_notebook && m_notebook->GetCurrentPage();
}

TStatusBar* MyFrame::GetPaneBar() const
{
    return dynamic_cast<TStatusBar*>(GetStatusBar());
}

wxString MyFrame::GetTabTitle(wxWindow* page) const
{
    // No notebook and a page that is not in it both give wxNOT_FOUND, and then an empty title.
    const int index = m_notebook ? m_notebook->GetPageIndex(page) : wxNOT_FOUND;
    return index == wxNOT_FOUND ? wxString() : m_notebook->GetPageText(index);
}

bool MyFrame::SetTabTitle(wxWindow* page, const wxString& title)
{
    const int index = m_notebook ? m_notebook->GetPageIndex(page) : wxNOT_FOUND;
    return index != wxNOT_FOUND && m_notebook->SetPageText(index, title);
}

bool MyFrame::SelectTab(wxWindow* page)
{
    const int index = m_notebook ? m_notebook->GetPageIndex(page) : wxNOT_FOUND;
    if (index == wxNOT_FOUND) return false;
    // No page-changed event: the caller is busy with that document already. The panes still follow.
    m_notebook->ChangeSelection(index);
    ShowFrontDocument();
    return true;
}

void MyFrame::ShowFrontDocument()
{
    if (MyClient* front = GetCurrentDocument()) front->UpdateStatusPanes();
}

bool MyFrame::SetTabIcon(wxWindow* page, const wxBitmap& bitmap)
{
    const int index = m_notebook ? m_notebook->GetPageIndex(page) : wxNOT_FOUND;
    return index != wxNOT_FOUND && m_notebook->SetPageBitmap(index, bitmap);
}

bool MyFrame::AddDocumentTab(wxWindow* page, const wxString& title)
{
    if (!m_notebook || !page) return false;
    // The new tab is selected and shows the saved lamp, or no bitmap when the lamps were not made.
    const bool added = m_notebook->AddPage(page, title, true, TabIconSaved ? *TabIconSaved : wxBitmap());
    // A document now exists, so the menus and tools are brought up to date.
    UpdateMenus();
    UpdateTools();
    return added;
}

void MyFrame::OnSize(wxSizeEvent& event)
{
    // The tool buttons flow into as many rows as the new width needs before the frame lays out its children.
    if (m_tools) m_tools->Realize();
    event.Skip();
}

void MyFrame::OnUndoRedo(wxCommandEvent& event)
{
    // The menu id goes to the current document's DoCommand; without a document nothing happens.
    if (TClient* current = GetCurrentDocument()) current->DoCommand(event.GetId(), 0, 0, nullptr);
}

void MyFrame::OnSymbolCommand(wxCommandEvent& event)
{
    // When RefuseWhileWaiting returns true, the command is dropped.
    if (RefuseWhileWaiting()) return;
    if (TClient* current = GetCurrentDocument()) current->DoCommand(event.GetId(), 0, 0, nullptr);
}

void MyFrame::OnRedrawAll(wxCommandEvent&)
{
    if (TClient* current = GetCurrentDocument()) current->Refresh(true);
}

void MyFrame::OnCheckUpdate(wxCommandEvent&)
{
    // Result 3 means PrefAutoUpdate was turned off, which UpdateMenus then shows; results 0, 2 and
    // -1 leave the frame as it is.
    const int result = RunUpdateCheck(false);
    // The installer runs: the documents were closed before, so the frame closes without a question.
    if (result == 1)
        Close(true);
    else if (result == 3)
        UpdateMenus();
}
