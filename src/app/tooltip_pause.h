// A tooltip shown over a tool or a status pane stays above the dialog that the click opens: while a
// pause lives, its window has none, and gets it back afterwards. The window may go meanwhile (a
// command that rebuilds the tools), so it is followed by a weak reference.
#pragma once

#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

class TToolTipPause
{
public:
    explicit TToolTipPause(wxWindow* window);
    ~TToolTipPause();
    TToolTipPause(const TToolTipPause&) = delete;
    TToolTipPause& operator=(const TToolTipPause&) = delete;

private:
    wxWeakRef<wxWindow> m_window;
    wxString m_tip;
};
