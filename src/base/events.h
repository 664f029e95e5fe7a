// The program's own command events. All are always queued, so that the command runs after the
// handler that posted it has returned.
#pragma once

#include <wx/event.h>

class TData;

// A command to run later: the command id as the event id, an integer value (GetInt), an extra
// long value (GetExtraLong) and an object (client data). Handled by the canvas for any id and by
// the main frame for its status-pane commands; it travels up through the parent windows.
wxDECLARE_EVENT(EVT_PANE_COMMAND, wxCommandEvent);
// Queued by the canvas to itself with ID_OVERLAY_REDRAW after a scroll, so that the objects on its
// overlay are drawn again once the scrolled window has repainted. Carries nothing else.
wxDECLARE_EVENT(EVT_OVERLAY_REDRAW, wxCommandEvent);
// A later start of the program handed its command line over: id wxID_OPEN, the string is the path
// to open (absolute, a regular file) or a text of at most one character (raise the window only).
wxDECLARE_EVENT(EVT_IPC_OPEN, wxCommandEvent);
// The requests of later starts that waited have all been handed over as EVT_IPC_OPEN (id wxID_OPEN):
// what could not be opened among them is told now, in one message.
wxDECLARE_EVENT(EVT_IPC_DONE, wxCommandEvent);

// Queues an EVT_PANE_COMMAND carrying the four values on target, which is its event object; nothing
// for a null target.
void QueuePaneCommand(wxEvtHandler* target, int id, int value = 0, long extra = 0, TData* object = nullptr);
// The object an EVT_PANE_COMMAND carries.
TData* GetPaneCommandObject(const wxCommandEvent& event);
