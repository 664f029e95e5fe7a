// The list of the files a document's objects link to.
#include <wx/arrstr.h>
#include <wx/msgdlg.h>

#include "base/command_ids.h"
#include "base/dialog_runners.h"
#include "canvas/client.h"
#include "model/data_manager.h"

int TClient::ShowLinkedFiles()
{
    TDataManager* document = GetManager();
    if (!document) return 0;
    // Each object that uses a file adds its path once.
    wxArrayString files;
    document->BroadcastMessage(0xFFFF, ID_SHOW_LINKED_FILES, 0, 0, &files);
    if (!files.empty()) return RunTextDisplayDialog(this, files);
    wxMessageBox(_("There is actually no linked file."), _("Linked Files"), wxOK | wxICON_INFORMATION);
    return 0;
}
