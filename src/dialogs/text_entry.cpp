/*
 * Runs the text-entry dialog. The text goes through the textValue member, which the field's
 * validator reads when the dialog is shown and writes back when OK is pressed.
 */
#include "dialogs/text_entry.h"

#include <wx/font.h>

#include "base/dialog_runners.h"
#include "dialogs/dialog_layout.h"

TDialogTexte::TDialogTexte(wxWindow* parent)
    : BDialogTexte(parent, wxID_ANY, _("Enter Text"), wxDefaultPosition, wxSize(418, 275),
                   wxDEFAULT_DIALOG_STYLE)
{
    FitToContent(this);
}

TDialogTexte::~TDialogTexte() = default;

int TDialogTexte::Run(wxString& text, const wxFont* font)
{
    textValue = text;
    wxFont ownFont;
    bool fontSet = false;
    if (font && font->IsOk()) {
        ownFont = m_text->GetFont();
        // The font is restored only when SetFont actually changed the field's font.
        fontSet = m_text->SetFont(*font);
    }
    const int result = ShowModal();
    if (fontSet) m_text->SetFont(ownFont);
    // On cancel, textValue is not copied back, so the caller's text stays unchanged.
    if (result != wxID_OK) return 0;
    text = textValue;
    return wxID_OK;
}

int RunTextDialog(wxWindow* parent, wxString& text, const wxString&, const wxFont* font)
{
    TDialogTexte dialog(parent);
    return dialog.Run(text, font);
}
