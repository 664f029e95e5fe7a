// The main window: menus, tool buttons, status bar and the notebook of document windows.
#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/frame.h>

#include "canvas/document_frame.h"

class DIpcServer;
class MyClient;
class TClient;
class TCommandsAfterWaits;
class TFocusReturn;
class TStatusBar;
class TToolPanel;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxBitmap;

class MyFrame : public wxFrame, public TDocumentFrame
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
    MyClient* GetCurrentDocument() const;
    wxAuiNotebook* GetNotebook() const { return m_notebook; }
    TToolPanel* GetToolPanel() const { return m_tools; }
    TStatusBar* GetPaneBar() const;
    const wxArrayString& GetRecentFiles() const { return m_recentFiles; }

    // Tab operations of the document windows: -1 / empty for a window that is not one of the tabs.
    wxString GetTabTitle(wxWindow* page) const;
    bool SetTabTitle(wxWindow* page, const wxString& title);
    bool SelectTab(wxWindow* page);
    // The status panes describe the document of the tab in front: every way a tab comes to the
    // front (a click on it, a new or closed tab, a document window or a hand-over selecting it)
    // ends here.
    void ShowFrontDocument();
    bool SetTabIcon(wxWindow* page, const wxBitmap& bitmap);
    // The same for the document windows, which know their frame only as the holder of their tab.
    bool SelectTab(MyClient* client) override;
    wxString GetTabTitle(MyClient* client) override;
    bool SetTabTitle(MyClient* client, const wxString& text) override;
    void SetTabIcon(MyClient* client, bool modified) override;
    // Asks each document in tab order to close and closes those that agree; false at the first refusal.
    bool CloseAllDocuments();
    void AddRecentFileForTest(const wxString& path) { m_recentFiles.Insert(path, 0); }
    // Opens the file in a tab of its own, or offers to reload the tab that holds it already. While a
    // command waits on a canvas, the wait ends first (as ESC would) and the file is opened once that
    // command has returned.
    void OpenDocument(const wxString& path);
    // Puts the path at the front of the recent files (an earlier equal entry goes).
    void AddRecentFile(const wxString& path);
    // Adds a document window as a new selected tab.
    bool AddDocumentTab(wxWindow* page, const wxString& title);
    // The window's place and size and the recent files into their preferences, as a close does.
    void StoreGeometryAndRecentFiles();
    // The service through which later starts hand their files over (null: none). While the close asks
    // its questions it holds what they hand over, then takes it or, when the program ends, sends it back.
    void SetHandOverService(DIpcServer* service) { m_service = service; }

private:
    bool HasDocument() const;
    void BindCommands();
    // True, with a message, while a command waits on a canvas: closing or changing what it works on
    // (a document, the symbols) is refused until the wait ends.
    bool RefuseWhileWaiting();
    void OpenDocumentNow(const wxString& path);

    void OnExit(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnCheckUpdate(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnHelpContents(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnPrinterSetup(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    void OnPageFromPaper(wxCommandEvent& event);
    void OnPageInPixels(wxCommandEvent& event);
    void OnGridSnap(wxCommandEvent& event);
    void OnLayers(wxCommandEvent& event);
    void OnUnits(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnSetPageAsDefault(wxCommandEvent& event);
    void OnPaneCommand(wxCommandEvent& event);
    // Zoom (menu and pane) and the list of linked files.
    void BindViewCommands();
    void OnZoom(wxCommandEvent& event);
    void OnShowLinkedFiles(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnUndoRedo(wxCommandEvent& event);
    void OnSymbolCommand(wxCommandEvent& event);
    void OnImportSymbols(wxCommandEvent& event);
    void OnObjectCommand(wxCommandEvent& event);
    void OnNewObject(wxCommandEvent& event);
    void OnDefaultObjects(wxCommandEvent& event);
    void OnRedrawAll(wxCommandEvent& event);
    void OnPageClosed(wxAuiNotebookEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);

    // The file commands and the tab events (frame_files.cpp).
    void BindFileCommands();
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnIpcOpen(wxCommandEvent& event);
    void OnIpcDone(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnSaveAsModel(wxCommandEvent& event);
    void OnSaveAll(wxCommandEvent& event);
    void OnCloseDocument(wxCommandEvent& event);
    void OnPageClose(wxAuiNotebookEvent& event);

    std::unique_ptr<TFocusReturn> m_focusReturn;
    std::unique_ptr<TCommandsAfterWaits> m_afterWaits;
    wxAuiNotebook* m_notebook = nullptr;
    TToolPanel* m_tools = nullptr;
    wxBitmap* m_toolStrip = nullptr;
    wxBitmap* m_disabledToolStrip = nullptr;
    wxArrayString m_recentFiles;
    DIpcServer* m_service = nullptr;
    // Paths handed over by later starts that could not be opened, told together (OnIpcDone).
    wxArrayString m_unopenedHandOvers;
};
