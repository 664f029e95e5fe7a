// The main window: menus, toolbar, status bar and the notebook of document windows.
#pragma once

#include <wx/frame.h>

class MyFrame : public wxFrame
{
public:
    MyFrame(const wxString& title, const wxPoint& position, const wxSize& size);
    ~MyFrame() override;

private:
    void OnClose(wxCloseEvent& event);
};
