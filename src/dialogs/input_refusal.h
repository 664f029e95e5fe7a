// How a dialog refuses what the user typed: a message without parent window, after which the
// dialog is shown again with the refused entry, the keys with the field that holds it.
#pragma once

#include <wx/string.h>

#include "dialogs/opening_keys.h"

class wxWindow;

void ShowInputRefusal(const wxString& message);

// The message, then the keys back with the field as its dialog opens again.
void RefuseEntry(wxWindow* field, const wxString& message);
