// Which control of a dialog has the keys as it opens: the one its opener names for that opening (a field
// that was refused, the active layer, the unit system in use), else the field that shows its text
// selected as the dialog opens, else its first control. A field takes them with its text selected, so
// that what the user types replaces the entry.
#pragma once

class wxDialog;
class wxWindow;

// Gives the keys to the field, its text selected: what the user types next replaces that text, wherever
// the keys were before.
void ReturnToField(wxWindow* field);

// The next time the field's dialog opens, once its opening has put the entries into the fields, the
// field takes the keys (ReturnToField).
void GiveKeysOnOpening(wxWindow* field);

// The first control in the dialog's order that takes keys (inside framed groups too); null for none.
wxWindow* FirstControl(wxWindow* dialog);

// The field that shows its text selected takes the keys (ReturnToField), as does the field GTK selects as
// it shows the dialog (one beside a taller control made before it, as the width of Line Properties), else
// the first control; unless the dialog's own opening gave them to a control already. Run as the dialog
// opens, once its entries are in its fields (putting an entry in clears the field's selection); where
// GTK shows the dialog only later, the keys are given then. A control named by GiveKeysOnOpening takes
// them after it.
void GiveOpeningKeys(wxDialog* dialog);
