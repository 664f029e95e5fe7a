// The toolkit's standard font dialog over a TFont.
#include <wx/fontdata.h>
#include <wx/fontdlg.h>

#include "model/font.h"

bool TFont::RunDialog(wxWindow* parent)
{
    wxFontData data;
    data.SetInitialFont(*this);
    // Colour, underline and strike-out belong to the text object, not to its font here.
    data.EnableEffects(false);
    wxFontDialog dialog(parent, data);
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxFont chosen = dialog.GetFontData().GetChosenFont();
    if (!chosen.IsOk()) return false;
    SetFont(chosen);
    return true;
}
