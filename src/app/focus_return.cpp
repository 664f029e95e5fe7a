#include "app/focus_return.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include "app/frame.h"
#include "base/main_window.h"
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
    if (!dialog || !BelongsToFrame(dialog)) return;
    // A dialog closed over another one leaves the keyboard to the one still shown.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* other = dynamic_cast<wxDialog*>(window); other && other != dialog && other->IsModal())
            return;
    if (MyClient* current = m_frame->GetCurrentDocument()) current->SetFocus();
}

bool TFocusReturn::BelongsToFrame(wxDialog* dialog) const
{
    // Message boxes and choices asked without a parent stand over the main window.
    if (wxWindow* parent = dialog->GetParent()) return wxGetTopLevelParent(parent) == m_frame;
    return GetMainWindow() == m_frame;
}
