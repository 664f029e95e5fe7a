// The "Enter Text" dialog: edits the text of a text object, line feeds included.
#pragma once

#include "dialogs/text_entry_layout.h"

class wxFont;

class TDialogTexte : public BDialogTexte
{
public:
    explicit TDialogTexte(wxWindow* parent);
    ~TDialogTexte() override;

    // wxID_OK with the edited text in text, 0 with it unchanged. A font, when given, shows the text
    // while the dialog is open; the field's own font is back before the dialog closes.
    int Run(wxString& text, const wxFont* font);
};
