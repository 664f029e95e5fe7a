// Keys typed through the X server, as a keyboard types them: the shown dialog gets each key before
// its focused field does, as it would from a user.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/window.h>

#include "wait_until.h"

// Gives the field the keyboard focus and waits until the toolkit reports it.
testing::AssertionResult FocusField(wxWindow* field);

// Types each character of the text, or presses one key (a wxKeyCode such as WXK_ESCAPE) with the
// modifiers (wxMOD_CONTROL...), then handles every event the keys caused.
void TypeText(const wxString& text);
void PressKey(int keyCode, int modifiers = 0);

// Whether a control of the dialog has the keys.
bool KeysAreIn(wxDialog* dialog);
// The class and name of the control that has the keys, for a test's messages.
wxString FocusedName();

// Once the X server shows the dialog and a control of it has the keys, types as `type` does, then presses
// Enter, which must end the dialog: one still open fails the test and is cancelled, so no test waits on
// it. Run inside the dialog's modal loop (ModalScript::Script).
void TypeThenPressEnter(wxDialog* dialog, const std::function<void()>& type);
