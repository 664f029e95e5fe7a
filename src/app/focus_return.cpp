#include "app/focus_return.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include "app/frame.h"
#include "canvas/document_window.h"

TFocusReturn::TFocusReturn(MyFrame* frame) : m_frame(frame)
{
    Register();
}

TFocusReturn::~TFocusReturn()
{
    Unregister();
}

int TFocusReturn::Enter(wxDialog*)
{
    // The dialog is shown as usual.
    return wxID_NONE;
}

void TFocusReturn::Exit(wxDialog* dialog)
{
    wxWindow* parent = dialog ? dialog->GetParent() : nullptr;
    if (!parent || wxGetTopLevelParent(parent) != m_frame) return;
    if (MyClient* current = m_frame->GetCurrentDocument()) current->SetFocus();
}
