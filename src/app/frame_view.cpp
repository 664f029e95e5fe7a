// The frame's view commands on the current document: the zoom (Page menu and zoom pane) and the
// list of linked files.
#include "app/frame.h"
#include "base/command_ids.h"
#include "base/events.h"
#include "canvas/document_window.h"

void MyFrame::BindViewCommands()
{
    Bind(wxEVT_MENU, &MyFrame::OnZoom, this, ID_ZOOM);
    // A click on the zoom pane does what the menu item does.
    Bind(EVT_PANE_COMMAND, &MyFrame::OnZoom, this, ID_ZOOM);
    Bind(wxEVT_MENU, &MyFrame::OnShowLinkedFiles, this, ID_SHOW_LINKED_FILES);
}

void MyFrame::OnZoom(wxCommandEvent&)
{
    MyClient* current = GetCurrentDocument();
    if (current && current->ChooseZoom()) current->UpdateZoomPane();
}

void MyFrame::OnShowLinkedFiles(wxCommandEvent&)
{
    if (MyClient* current = GetCurrentDocument()) current->ShowLinkedFiles();
}
