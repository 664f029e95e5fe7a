#include "app/frame.h"

#include "app/app.h"
#include "base/events.h"

MyFrame::MyFrame(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size)
{
    CreateStatusBar(1);
    // A later start of the program came to this window: it comes to the front. Opening the
    // handed-over path belongs to the file commands.
    Bind(EVT_IPC_OPEN, [this](wxCommandEvent&) { Raise(); });
}

MyFrame::~MyFrame()
{
    if (MainFrame == this) MainFrame = nullptr;
}
