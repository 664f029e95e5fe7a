/*
 * Carries out the keyboard helpers: focusing a field, typing characters or keys through
 * wxUIActionSimulator, and pressing Enter in a dialog run under a modal script. Each simulated key
 * is followed by HandleServerEvents, so its events are handled before the next key is sent.
 * KeysAreIn and FocusedName both read the toolkit's current focus.
 */
#include "keyboard.h"

#include <wx/uiaction.h>

#include "modal_script.h"

testing::AssertionResult FocusField(wxWindow* field)
{
    if (!field) return testing::AssertionFailure() << "no field to focus";
    // Keys reach only a window the X server shows.
    const testing::AssertionResult shown = WaitUntilShown(field);
    if (!shown) return shown;
    field->SetFocus();
    // The second callable builds the text naming the window that holds the keys instead, for the
    // failure message.
    return WaitUntil(
        [field] { return wxWindow::FindFocus() == field; },
        [] {
            wxWindow* focus = wxWindow::FindFocus();
            return std::string("the keyboard is with ") +
                   wxString(focus ? focus->GetClassInfo()->GetClassName() : L"nothing").utf8_str().data();
        });
}

void TypeText(const wxString& text)
{
    wxUIActionSimulator keyboard;
    for (wxUniChar c : text) {
        keyboard.Char(static_cast<int>(c.GetValue()));
        // Handling events after every character keeps each key's effects in order before the next
        // is simulated.
        HandleServerEvents();
    }
}

void PressKey(int keyCode, int modifiers)
{
    wxUIActionSimulator keyboard;
    keyboard.Char(keyCode, modifiers);
    HandleServerEvents();
}

bool KeysAreIn(wxDialog* dialog)
{
    wxWindow* focus = wxWindow::FindFocus();
    // Focus on the dialog window itself does not count; only a control inside it does.
    return focus && focus != dialog && wxGetTopLevelParent(focus) == dialog;
}

wxString FocusedName()
{
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus) return "nothing";
    return wxString(focus->GetClassInfo()->GetClassName()) + " \"" + focus->GetName() + "\"";
}

void TypeThenPressEnter(wxDialog* dialog, const std::function<void()>& type)
{
    ASSERT_TRUE(WaitUntilShown(dialog));
    ASSERT_TRUE(WaitUntil([dialog] { return KeysAreIn(dialog); },
                          [] { return "the keys are with " + FocusedName().utf8_string(); }));
    type();
    PressKey(WXK_RETURN);
    // A dialog still modal after Enter is cancelled through its button, so the modal loop this
    // runs in can return.
    if (dialog->IsModal()) {
        ADD_FAILURE() << "Enter did not end the dialog; the keys are with " << FocusedName().utf8_string();
        PressButton(dialog, wxID_CANCEL);
    }
}
