// The frame side of a benchmark's one document tab.
#pragma once

#include <wx/frame.h>

#include "canvas/document_frame.h"

// Stands in for the frame of the program's document tabs but has no tabs: selecting and retitling
// always succeed, every title reads "bench", and the icon is ignored.
class BenchDocumentFrame : public wxFrame, public TDocumentFrame
{
public:
    BenchDocumentFrame() : wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(640, 480)) {}
    bool SelectTab(MyClient*) override { return true; }
    wxString GetTabTitle(MyClient*) override { return "bench"; }
    bool SetTabTitle(MyClient*, const wxString&) override { return true; }
    void SetTabIcon(MyClient*, bool) override {}
};
