#include "app/frame.h"

#include "app/app.h"
#include "base/events.h"
#include "base/main_window.h"
#include "canvas/input_loop.h"

MyFrame::MyFrame(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size)
{
    CreateStatusBar(1);
    SetMainWindow(this);
    Bind(wxEVT_CLOSE_WINDOW, &MyFrame::OnClose, this);
    // A later start of the program came to this window: it comes to the front. Opening the
    // handed-over path belongs to the file commands.
    Bind(EVT_IPC_OPEN, [this](wxCommandEvent&) { Raise(); });
}

void MyFrame::OnClose(wxCloseEvent& event)
{
    // A waiting loop on a canvas still holds objects of its document.
    if (TInputLoop::IsAnyRunning() && event.CanVeto()) {
        event.Veto();
        return;
    }
    event.Skip();
}

MyFrame::~MyFrame()
{
    if (MainFrame == this) MainFrame = nullptr;
    if (GetMainWindow() == this) SetMainWindow(nullptr);
}
