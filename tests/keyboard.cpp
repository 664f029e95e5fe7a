#include "keyboard.h"

#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const wxLongLong end = wxGetLocalTimeMillis() + timeoutMs;
    while (!condition()) {
        if (wxGetLocalTimeMillis() > end) return false;
        wxMilliSleep(5);
        wxTheApp->Yield(true);
    }
    return true;
}

bool FocusField(wxWindow* field)
{
    if (!field) return false;
    field->SetFocus();
    return WaitFor([field] { return wxWindow::FindFocus() == field; });
}

namespace {
void Settle()
{
    // The X server delivers the keys asynchronously: give it a moment, then handle what came.
    for (int i = 0; i < 3; ++i) {
        wxMilliSleep(10);
        wxTheApp->Yield(true);
    }
}
} // namespace

void TypeText(const wxString& text)
{
    wxUIActionSimulator keyboard;
    for (wxUniChar c : text) {
        keyboard.Char(static_cast<int>(c.GetValue()));
        Settle();
    }
}

void PressKey(int keyCode, int modifiers)
{
    wxUIActionSimulator keyboard;
    keyboard.Char(keyCode, modifiers);
    Settle();
}
