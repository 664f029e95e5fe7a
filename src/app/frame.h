// The main window: menus, tool buttons, status bar and the notebook of document windows.
#pragma once

#include <wx/arrstr.h>
#include <wx/frame.h>

class TClient;
class TStatusBar;
class TToolPanel;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxBitmap;

class MyFrame : public wxFrame
{
public:
    MyFrame(const wxString& title, const wxPoint& position, const wxSize& size);
    ~MyFrame() override;

    int CreateMenus();
    void UpdateMenus();
    bool CreateTools();
    void UpdateTools();
    int CreateStatusPanes();

    // The document window of the selected tab; null when no tab is selected.
    TClient* GetCurrentDocument() const;
    wxAuiNotebook* GetNotebook() const { return m_notebook; }
    TToolPanel* GetToolPanel() const { return m_tools; }
    TStatusBar* GetPaneBar() const;
    const wxArrayString& GetRecentFiles() const { return m_recentFiles; }

    // Tab operations of the document windows: -1 / empty for a window that is not one of the tabs.
    wxString GetTabTitle(wxWindow* page) const;
    bool SetTabTitle(wxWindow* page, const wxString& title);
    bool SelectTab(wxWindow* page);
    bool SetTabIcon(wxWindow* page, const wxBitmap& bitmap);
    // Asks each document in tab order to close and closes those that agree; false at the first refusal.
    bool CloseAllDocuments();
    void AddRecentFileForTest(const wxString& path) { m_recentFiles.Insert(path, 0); }
    // Adds a document window as a new selected tab.
    bool AddDocumentTab(wxWindow* page, const wxString& title);

private:
    bool HasDocument() const;
    void BindCommands();

    void OnExit(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void StoreGeometryAndRecentFiles();
    void OnCheckUpdate(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnHelpContents(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnUndoRedo(wxCommandEvent& event);
    void OnSymbolCommand(wxCommandEvent& event);
    void OnRedrawAll(wxCommandEvent& event);
    void OnPageClosed(wxAuiNotebookEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);

    wxAuiNotebook* m_notebook = nullptr;
    TToolPanel* m_tools = nullptr;
    wxBitmap* m_toolStrip = nullptr;
    wxBitmap* m_disabledToolStrip = nullptr;
    wxArrayString m_recentFiles;
};
