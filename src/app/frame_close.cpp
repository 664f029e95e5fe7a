#include <gtk/gtk.h>

#include <wx/aui/auibook.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "app/commands_after_waits.h"
#include "app/frame.h"
#include "app/single_instance.h"
#include "base/preferences.h"
#include "canvas/client.h"
#include "canvas/input_loop.h"
#include "model/ptrarray.h"

namespace {

// Where the window shows on the screen, the window manager's frame included, as the X server has
// placed it. The toolkit's own rectangle of a maximised window mixes its client's top with its
// outer height.
wxRect ScreenRectOf(wxTopLevelWindow* window)
{
    GtkWidget* widget = window->GetHandle();
    GdkWindow* shown = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!shown) return window->GetRect();
    GdkRectangle extents = {};
    gdk_window_get_frame_extents(shown, &extents);
    return wxRect(extents.x, extents.y, extents.width, extents.height);
}

} // namespace

void MyFrame::OnExit(wxCommandEvent&)
{
    Close();
}

bool MyFrame::RefuseWhileWaiting()
{
    if (!TInputLoop::IsAnyRunning()) return false;
    wxMessageBox(
        _("A command is waiting for the mouse.\nFinish it, or press ESC to cancel it, and try again."),
        _("Command in progress"), wxOK | wxICON_INFORMATION, this);
    return true;
}

void MyFrame::OnCloseWindow(wxCloseEvent& event)
{
    // A waiting loop on a canvas still holds objects of its document.
    if (TInputLoop::IsAnyRunning()) {
        if (event.CanVeto()) {
            RefuseWhileWaiting();
            event.Veto();
            return;
        }
        // A close that cannot be refused comes once the waiting command has returned: the frame
        // and its documents stay until then.
        m_afterWaits->Run([this] { Close(true); });
        return;
    }
    if (event.CanVeto()) {
        // A file handed over while the questions are asked must neither open under them nor be lost
        // when the program ends: it waits for the answer.
        if (m_service) m_service->HoldRequests();
        const auto quitRefused = [this] {
            wxMessageDialog question(this, _("Quit ") + AppName + _(" ?"), _("Confirm"),
                                     wxYES_NO | wxICON_QUESTION);
            return question.ShowModal() != wxID_YES;
        };
        if ((PrefConfirmClose && quitRefused()) || !CloseAllDocuments()) {
            if (m_service) m_service->TakeHeldRequests();
            event.Veto();
            return;
        }
    }
    // The starts that hand over from now on open their files themselves, once this copy has ended.
    if (m_service) m_service->EndService();
    StoreGeometryAndRecentFiles();
    event.Skip();
}

void MyFrame::StoreGeometryAndRecentFiles()
{
    const bool maximized = IsMaximized();
    wxRect outer = maximized ? ScreenRectOf(this) : GetRect();
    // A maximised window stores the screen area it covers, not its enlarged outer rectangle.
    if (maximized) {
        if (outer.x < 0) {
            outer.width += 2 * outer.x;
            outer.x = 0;
        }
        if (outer.y < 0) {
            outer.height += 2 * outer.y;
            outer.y = 0;
        }
    }
    PrefFrameX = outer.x;
    PrefFrameY = outer.y;
    PrefFrameWidth = outer.width;
    PrefFrameHeight = outer.height;
    PrefFrameMaximized = maximized;
    const int stored = std::min<int>(RecentFileCount, static_cast<int>(m_recentFiles.size()));
    for (int i = 0; i < RecentFileCount; ++i)
        PrefRecentFiles[i] = i < stored ? m_recentFiles[i] : wxString();
}

bool MyFrame::CloseAllDocuments()
{
    if (!m_notebook || m_notebook->GetPageCount() == 0) return true;
    TPtrArray<wxWindow*> agreed(static_cast<int>(m_notebook->GetPageCount()), 32);
    bool refused = false;
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i) {
        wxWindow* page = m_notebook->GetPage(i);
        auto* client = dynamic_cast<TClient*>(page);
        if (!client) continue;
        if (!client->CanClose()) {
            refused = true;
            break;
        }
        agreed.Add(page);
    }
    if (agreed.GetCount() > 0) {
        for (int i = 0; i < agreed.GetCount(); ++i) {
            wxWindow* page = nullptr;
            agreed.Get(page, i);
            const int index = m_notebook->GetPageIndex(page);
            if (index != wxNOT_FOUND) m_notebook->DeletePage(index);
        }
        UpdateMenus();
        UpdateTools();
    }
    return !refused;
}
