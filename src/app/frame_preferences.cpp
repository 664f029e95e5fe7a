/*
 * Handles the Help, About and Options commands. After the options dialog, a new display language
 * rebuilds the frame's menus, tools and status panes, and new unit or separator settings make the
 * current document format its automatic texts again.
 */
#include "app/about_box.h"
#include "app/frame.h"
#include "app/help.h"
#include "app/language.h"
#include "base/command_ids.h"
#include "base/preferences.h"
#include "canvas/document_window.h"
#include "dialogs/options.h"

void MyFrame::OnHelpContents(wxCommandEvent&)
{
    ShowHelpContents();
}

void MyFrame::OnAbout(wxCommandEvent&)
{
    ShowAboutBox();
}

void MyFrame::OnOptions(wxCommandEvent&)
{
    TClient* current = GetCurrentDocument();
    DDialogOptions dialog(this);
    // A result of 0 returns before any change is applied here.
    if (dialog.Run() == 0) return;
    const int changes = dialog.GetChanges();
    if (changes & OPTION_LANGUAGE_CHANGED) {
        SetupLanguage(PrefDisplayLanguage);
        // Freezing keeps the frame from drawing its bars half rebuilt between the three rebuilds.
        Freeze();
        CreateMenus();
        CreateTools();
        CreateStatusPanes();
        Thaw();
    }
    // Automatic texts follow the unit system and the separators: the current document formats them again.
    if (current && (changes & (OPTION_UNITS_SYSTEM_CHANGED | OPTION_DECIMAL_SEPARATOR_CHANGED |
                               OPTION_DATE_SEPARATOR_CHANGED))) {
        current->DoCommand(ID_UPDATE_FIELDS, 0, 0, nullptr);
        current->Refresh(true);
    }
}
