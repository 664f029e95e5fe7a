/*
 * Runs one update check and maps the result of DUpdate::Run to the program's return codes. Case 1
 * closes the frame's documents before downloading, case 2 opens the web site, and case 3 turns
 * automatic checks off. At start-up a result of 1 marks the start as ended on purpose, so the exit
 * status is 0.
 */
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "app/app.h"
#include "app/app_update.h"
#include "app/app_pictures.h"
#include "app/frame.h"
#include "app/settings.h"
#include "base/preferences.h"
#include "update/update.h"

int MyApp::CheckForUpdate(bool atStart)
{
    return RunUpdateCheck(atStart);
}

bool RunStartUpUpdateCheck()
{
    // At start-up MainFrame is still null, so case 1 downloads without closing documents.
    if (!PrefAutoUpdate || RunUpdateCheck(true) != 1) return false;
    InstallerStartedAtStartUp = true;
    return true;
}

int RunUpdateCheck(bool atStart)
{
    DUpdate update(UpdateBaseUrl, "download/", AppName, ProgramVersion, atStart ? 0 : 1);
    // Read once; while start-up runs it is null and no documents are closed.
    MyFrame* frame = MainFrame;
    CreateUpdatePicture();
    if (UpdatePicture) update.SetBitmap(*UpdatePicture);
    switch (update.Run()) {
    case 1:
        // A refused close leaves the documents open and returns 0, so nothing is downloaded.
        if (frame && !frame->CloseAllDocuments()) {
            wxMessageDialog box(nullptr, _("Update operation cancelled.\n\nSave your work and retry later."),
                                _("Update cancelled"), wxOK | wxICON_WARNING);
            box.ShowModal();
            return 0;
        }
        return update.DownloadAndLaunch();
    case 0:
        return 0;
    case 2:
        update.OpenWebsite();
        return 2;
    case 3:
        // Written at once, so the choice is kept even if the program ends before its exit save.
        PrefAutoUpdate = false;
        WritePreferences();
        return 3;
    default:
        return -1;
    }
}
