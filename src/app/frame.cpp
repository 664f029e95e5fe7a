#include "app/frame.h"

#include "app/app.h"

MyFrame::MyFrame(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size)
{
    CreateStatusBar(1);
}

MyFrame::~MyFrame()
{
    if (MainFrame == this) MainFrame = nullptr;
}
