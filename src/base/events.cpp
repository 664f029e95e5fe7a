/*
 * Defines the program's command event types and packs a pane command into a heap event queued on
 * its target, so the command runs only after the handler that queued it returns.
 */
#include "base/events.h"

wxDEFINE_EVENT(EVT_PANE_COMMAND, wxCommandEvent);
wxDEFINE_EVENT(EVT_OVERLAY_REDRAW, wxCommandEvent);
wxDEFINE_EVENT(EVT_IPC_OPEN, wxCommandEvent);
wxDEFINE_EVENT(EVT_IPC_DONE, wxCommandEvent);

void QueuePaneCommand(wxEvtHandler* target, int id, int value, long extra, TData* object)
{
    if (!target) return;
    auto* event = new wxCommandEvent(EVT_PANE_COMMAND, id);
    // The frame finds the pane that was clicked.
    event->SetEventObject(target);
    event->SetInt(value);
    event->SetExtraLong(extra);
    event->SetClientData(object);
    // QueueEvent takes ownership of the heap event, so it is not deleted here.
    target->QueueEvent(event);
}

TData* GetPaneCommandObject(const wxCommandEvent& event)
{
    return static_cast<TData*>(event.GetClientData());
}
