// How a dialog refuses what the user typed: a message without parent window, after which the
// dialog is shown again with the refused entry, the keys with the field that holds it.
#pragma once

#include <wx/string.h>

class wxWindow;

void ShowInputRefusal(const wxString& message);

// Gives the keys to the field, its text selected: what the user types next replaces that text, wherever
// the keys were before.
void ReturnToField(wxWindow* field);

// The next time the field's dialog opens, once its opening has put the entries into the fields, the
// field takes the keys (ReturnToField).
void GiveKeysOnOpening(wxWindow* field);

// The message, then the keys back with the field as its dialog opens again.
void RefuseEntry(wxWindow* field, const wxString& message);
