// The program's own command events. Both are always queued, so that the command runs after the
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

// Queues an EVT_PANE_COMMAND carrying the four values on target; nothing for a null target.
void QueuePaneCommand(wxEvtHandler* target, int id, int value = 0, long extra = 0, TData* object = nullptr);
// The object an EVT_PANE_COMMAND carries.
TData* GetPaneCommandObject(const wxCommandEvent& event);
