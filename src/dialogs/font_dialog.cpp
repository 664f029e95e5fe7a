// The toolkit's standard font dialog over a TFont.
#include <pango/pangocairo.h>

#include <wx/fontdata.h>
#include <wx/fontdlg.h>
#include <wx/fontutil.h>

#include "model/font.h"

namespace {

// The font named as the face it is drawn with. A font often names a family alias ("Sans", "Serif",
// "Monospace") or a style its face calls otherwise (italic for an oblique face), and GTK's font chooser
// selects only an entry of its list that equals the name it is given: it would open with nothing
// selected.
wxFont NamedAsDrawn(const wxFont& font)
{
    const wxNativeFontInfo* info = font.IsOk() ? font.GetNativeFontInfo() : nullptr;
    if (!info || !info->description) return font;
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFont* drawn = pango_font_map_load_font(map, context, info->description);
    g_object_unref(context);
    if (!drawn) return font;
    PangoFontDescription* face = pango_font_describe(drawn);
    g_object_unref(drawn);
    wxNativeFontInfo named(*info);
    // The face's family, style, weight and stretch; the size stays the one asked for.
    pango_font_description_merge(named.description, face, TRUE);
    const gint size = pango_font_description_get_size(info->description);
    if (pango_font_description_get_size_is_absolute(info->description))
        pango_font_description_set_absolute_size(named.description, size);
    else
        pango_font_description_set_size(named.description, size);
    pango_font_description_free(face);
    const wxFont result(named);
    return result.IsOk() ? result : font;
}

} // namespace

bool TFont::RunDialog(wxWindow* parent)
{
    wxFontData data;
    data.SetInitialFont(NamedAsDrawn(*this));
    // Colour, underline and strike-out belong to the text object, not to its font here.
    data.EnableEffects(false);
    wxFontDialog dialog(parent, data);
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxFont chosen = dialog.GetFontData().GetChosenFont();
    if (!chosen.IsOk()) return false;
    SetFont(chosen);
    return true;
}
