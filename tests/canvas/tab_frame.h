// The frame side of one document tab, for tests of the document window.
#pragma once

#include <vector>

#include <wx/frame.h>
#include <wx/statusbr.h>

#include "canvas/document_frame.h"
#include "canvas/document_window.h"

// TabFrame stands in for the window that hosts document tabs: it has one tab, held in tab, and
// answers the tab calls only for that client, so a test can read back the title and every icon
// change.
class TabFrame : public wxFrame, public TDocumentFrame
{
public:
    explicit TabFrame(const wxSize& size = wxSize(500, 400), const wxPoint& position = wxDefaultPosition)
        : wxFrame(nullptr, wxID_ANY, "tabs", position, size)
    {
        // Five status panes; the tests read pane 0, where objects write their status text.
        CreateStatusBar(5);
    }
    bool SelectTab(MyClient* client) override { return client == tab; }
    wxString GetTabTitle(MyClient* client) override { return client == tab ? title : wxString(); }
    bool SetTabTitle(MyClient* client, const wxString& text) override
    {
        if (client != tab) return false;
        title = text;
        return true;
    }
    // Every call is recorded in order, whatever the client, so a test can check the whole sequence
    // of modified flags.
    void SetTabIcon(MyClient*, bool modified) override { icons.push_back(modified); }
    wxString Pane(int i) const { return GetStatusBar()->GetStatusText(i); }

    MyClient* tab = nullptr;
    wxString title = "Untitled";
    std::vector<bool> icons;
};
