// Keys typed through the X server, as a keyboard types them: the shown dialog gets each key before
// its focused field does, as it would from a user.
#pragma once

#include <functional>

#include <wx/string.h>
#include <wx/window.h>

// Yields until the condition holds; false when it still does not after timeoutMs.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 3000);

// Gives the field the keyboard focus and waits until the toolkit reports it; false if it never does.
bool FocusField(wxWindow* field);

// Types each character of the text, or presses one key (a wxKeyCode such as WXK_ESCAPE) with the
// modifiers (wxMOD_CONTROL...), then lets the toolkit handle what the keys caused.
void TypeText(const wxString& text);
void PressKey(int keyCode, int modifiers = 0);
