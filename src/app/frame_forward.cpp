// The frame's commands that act on the current document window.
#include "app/app_pictures.h"
#include "app/frame.h"
#include "app/status_bar.h"
#include "app/tooltip_pause.h"
#include "base/command_ids.h"
#include "canvas/document_window.h"

// Each handler in this file does nothing when no tab is selected, since GetCurrentDocument then
// gives null.
void MyFrame::OnPrint(wxCommandEvent&)
{
    if (MyClient* current = GetCurrentDocument()) current->Print();
}

void MyFrame::OnPrintPreview(wxCommandEvent&)
{
    if (MyClient* current = GetCurrentDocument()) current->PrintPreview();
}

void MyFrame::OnPrinterSetup(wxCommandEvent&)
{
    if (MyClient* current = GetCurrentDocument()) current->PrinterSetup();
}

void MyFrame::OnPageSetup(wxCommandEvent&)
{
    if (MyClient* current = GetCurrentDocument()) current->PageSetup();
}

void MyFrame::OnPageFromPaper(wxCommandEvent&)
{
    if (MyClient* current = GetCurrentDocument()) current->SetPageFromPaper();
}

void MyFrame::OnPageInPixels(wxCommandEvent&)
{
    if (MyClient* current = GetCurrentDocument()) current->SetPageSizeInPixels();
}

void MyFrame::OnGridSnap(wxCommandEvent&)
{
    MyClient* current = GetCurrentDocument();
    // The snap and grid panes are refreshed only when EditGridSnap returns true.
    if (current && current->EditGridSnap()) {
        current->UpdateSnapPane();
        current->UpdateGridPane();
    }
}

void MyFrame::OnLayers(wxCommandEvent&)
{
    if (MyClient* current = GetCurrentDocument()) current->EditLayers();
}

void MyFrame::OnUnits(wxCommandEvent&)
{
    MyClient* current = GetCurrentDocument();
    if (current && current->EditUnits()) current->UpdateStatusPanes();
}

void MyFrame::OnExport(wxCommandEvent& event)
{
    // The command id is passed on unchanged, so this one handler serves every export item of the
    // menu.
    if (MyClient* current = GetCurrentDocument()) current->Export(event.GetId());
}

void MyFrame::OnSetPageAsDefault(wxCommandEvent&)
{
    if (MyClient* current = GetCurrentDocument()) current->SetPageAsDefault();
}

void MyFrame::OnPaneCommand(wxCommandEvent& event)
{
    MyClient* current = GetCurrentDocument();
    if (!current) return;
    // The pane's tooltip would stay over the dialog its click opens.
    const TToolTipPause pause(dynamic_cast<wxWindow*>(event.GetEventObject()));
    switch (event.GetId()) {
    case ID_UNITS:
        // As in OnUnits, the status panes are refreshed only when the dialog returns true.
        if (current->EditUnits()) current->UpdateStatusPanes();
        break;
    case ID_TOGGLE_SNAP:
        current->ToggleSnap();
        break;
    case ID_TOGGLE_GRID:
        current->ToggleGrid();
        break;
    // Any other id bound here is ignored.
    default:
        break;
    }
}

bool MyFrame::SelectTab(MyClient* client)
{
    // The cast picks the wxWindow overload; without it this call would pick this override again
    // and recurse.
    return SelectTab(static_cast<wxWindow*>(client));
}

wxString MyFrame::GetTabTitle(MyClient* client)
{
    return GetTabTitle(static_cast<wxWindow*>(client));
}

bool MyFrame::SetTabTitle(MyClient* client, const wxString& text)
{
    return SetTabTitle(static_cast<wxWindow*>(client), text);
}

void MyFrame::SetTabIcon(MyClient* client, bool modified)
{
    // With no bitmap loaded for the state, the tab keeps the icon it has.
    const wxBitmap* icon = modified ? TabIconModified : TabIconSaved;
    if (icon) SetTabIcon(static_cast<wxWindow*>(client), *icon);
}
