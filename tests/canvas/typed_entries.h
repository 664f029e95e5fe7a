// Answers the number dialogs a canvas opens with typed entries, in turn.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "modal_script.h"

inline void CollectTexts(wxWindow* root, std::vector<wxTextCtrl*>& out)
{
    for (wxWindow* child : root->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) out.push_back(text);
        CollectTexts(child, out);
    }
}

// Answers the number dialogs in turn with the entries (the last one cancelled when cancelLast),
// noting what each opened with; refusal messages are acknowledged.
struct TypedEntries
{
    std::vector<std::vector<wxString>> entries;
    bool cancelLast = false;
    std::vector<std::vector<wxString>> openedWith;
    ModalScript script;
    size_t next = 0;

    TypedEntries(std::vector<std::vector<wxString>> typed, bool cancel)
        : entries(std::move(typed)), cancelLast(cancel)
    {
        script.Answer(wxID_OK, ModalScript::Is<wxMessageDialog>());
        script.Script(
            [this](wxDialog* dialog) {
                std::vector<wxTextCtrl*> texts;
                CollectTexts(dialog, texts);
                std::vector<wxString> shown;
                for (wxTextCtrl* text : texts)
                    shown.push_back(text->GetValue());
                openedWith.push_back(shown);
                if (next >= entries.size()) {
                    ADD_FAILURE() << "one dialog too many";
                    PressButton(dialog, wxID_CANCEL);
                    return;
                }
                const std::vector<wxString>& entry = entries[next++];
                for (size_t i = 0; i < texts.size() && i < entry.size(); ++i)
                    texts[i]->SetValue(entry[i]);
                PressButton(dialog, cancelLast && next == entries.size() ? wxID_CANCEL : wxID_OK);
            },
            [](wxDialog* d) { return !dynamic_cast<wxMessageDialog*>(d); });
    }
};
