// The dialogs that drawing objects, groups and the canvas open on one of their values. The
// dialogs layer builds them; each changes the value only when the user accepts.
#pragma once

#include <cstdint>

#include <wx/string.h>

class wxArrayString;
class wxColour;
class wxFont;
class wxWindow;

// A list shown one string a line; the modal result, 0 for an empty list (nothing is shown).
int RunTextDisplayDialog(wxWindow* parent, const wxArrayString& lines);
// A whole angle in degrees, -359..359.
bool RunAngleDialog(wxWindow* parent, int& angle);
// The "Enter Text" dialog; wxID_OK with the edited text, 0 when cancelled. The title is not shown
// (the dialog keeps its own); a font, when given, is the edit field's while the dialog is open.
int RunTextDialog(wxWindow* parent, wxString& text, const wxString& title, const wxFont* font);
// The colour with its opacity; with allowNoColour, "No Color" gives (0, 0, 0) with alpha 0.
bool RunColorDialog(wxWindow* parent, wxColour& colour, bool allowNoColour);
// The figure of a circle (0 full, 1 pie, 2 chord, 3 arc) and its type (0 circle, 1 ellipse).
bool RunCircleFormatDialog(wxWindow* parent, int& format, int& type);
// The text alignment: 0 left, 1 centre, 2 right.
bool RunTextAlignDialog(wxWindow* parent, uint16_t& alignment);
// The sizing mode of an image: 0 normal size, 1 variable, 2 proportional.
bool RunSizingModeDialog(wxWindow* parent, uint16_t& mode);
// Bit i is layer index i (0..7); a canvas parent names the layers and protects its protected ones.
bool RunLayerDialog(wxWindow* parent, uint16_t* layerMask);

// The page dialogs of a canvas (a TClient) over its page; true when the user accepted and the page
// changed. Units: resolution (the page rescaled to it), ratio, decimals, unit type, and grid and snap
// when asked. Layers: the eight names, the active, visible and protected layers. Grid and snap: the
// two steps and their switches.
bool RunUnitsDialog(wxWindow* canvas);
bool RunLayersDialog(wxWindow* canvas);
bool RunGridSnapDialog(wxWindow* canvas);
