// The frame's side of the documents: new, open, save and close through the tabs, the tab events
// and the recent files. Reading, writing and the save questions are the document window's.
#include <unistd.h>

#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include "app/commands_after_waits.h"
#include "app/frame.h"
#include "app/single_instance.h"
#include "base/command_ids.h"
#include "base/events.h"
#include "base/file_identity.h"
#include "base/file_messages.h"
#include "base/preferences.h"
#include "base/prompts.h"
#include "base/regular_file.h"
#include "canvas/document_window.h"

namespace {

// Numbers the titles of new documents for the whole run; a number given up is not used again.
int NewDocumentCounter = 1;

// The page a document window starts with, until the page chooser or the file read sets it.
constexpr int kInitialPageSize = 10;

} // namespace

void MyFrame::BindFileCommands()
{
    Bind(wxEVT_MENU, &MyFrame::OnNew, this, ID_NEW_DOCUMENT);
    Bind(wxEVT_MENU, &MyFrame::OnOpen, this, ID_OPEN);
    Bind(wxEVT_MENU, &MyFrame::OnRecentFile, this, ID_RECENT_FILE_1, ID_RECENT_FILE_8);
    Bind(wxEVT_MENU, &MyFrame::OnSave, this, ID_SAVE);
    Bind(wxEVT_MENU, &MyFrame::OnSaveAs, this, ID_SAVE_AS);
    Bind(wxEVT_MENU, &MyFrame::OnSaveAsModel, this, ID_SAVE_AS_MODEL);
    Bind(wxEVT_MENU, &MyFrame::OnSaveAll, this, ID_SAVE_ALL);
    Bind(wxEVT_MENU, &MyFrame::OnCloseDocument, this, ID_CLOSE);
    Bind(EVT_IPC_OPEN, &MyFrame::OnIpcOpen, this);
    Bind(EVT_IPC_DONE, &MyFrame::OnIpcDone, this);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &MyFrame::OnPageClose, this);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSED, &MyFrame::OnPageClosed, this);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &MyFrame::OnPageChanged, this);
}

void MyFrame::OnNew(wxCommandEvent&)
{
    if (!m_notebook) return;
    const wxString title = _("Document ") + wxString::Format("%d", NewDocumentCounter++);
    auto* client = new MyClient(m_notebook, kInitialPageSize, kInitialPageSize, this);
    if (!client->ChooseNewPage()) {
        client->Destroy();
        return;
    }
    AddDocumentTab(client, title);
    ShowFrontDocument();
}

void MyFrame::OnOpen(wxCommandEvent& event)
{
    wxString path = event.GetString();
    if (!m_notebook) return;
    if (path.empty() && !AskOpenFileName(this, path, _("Open document"), wxGetTranslation(DocumentFilter)))
        return;
    OpenDocument(path);
}

void MyFrame::OpenDocument(const wxString& path)
{
    // A file read into a tab takes the place of objects that a waiting command may hold.
    m_afterWaits->Run([this, path] { OpenDocumentNow(path); });
}

void MyFrame::OpenDocumentNow(const wxString& path)
{
    if (!m_notebook || path.empty()) return;
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i) {
        auto* client = dynamic_cast<MyClient*>(m_notebook->GetPage(i));
        if (!client || client->GetFileName().empty()) continue;
        if (IsSameFile(client->GetFileName(), path)) {
            SelectTab(client);
            // Asks whether to reload; the recent files and the tabs stay as they are.
            client->Open(path);
            return;
        }
    }

    auto* client = new MyClient(m_notebook, kInitialPageSize, kInitialPageSize, this);
    m_notebook->AddPage(client, _("Opening..."), true);
    if (client->Open(path)) {
        AddRecentFile(client->GetFileName());
        UpdateMenus();
        UpdateTools();
        return;
    }
    // No trace of the attempt: the tab goes, then its window.
    const int index = m_notebook->GetPageIndex(client);
    if (index != wxNOT_FOUND) m_notebook->RemovePage(index);
    client->Destroy();
    UpdateMenus();
    UpdateTools();
}

void MyFrame::AddRecentFile(const wxString& path)
{
    if (path.empty()) return;
    const int index = m_recentFiles.Index(path, true);
    if (index != wxNOT_FOUND) m_recentFiles.RemoveAt(index);
    m_recentFiles.Insert(path, 0);
}

void MyFrame::OnRecentFile(wxCommandEvent& event)
{
    const int n = event.GetId() - ID_RECENT_FILE_1;
    if (n < 0 || n >= static_cast<int>(m_recentFiles.size()) || m_recentFiles[n].empty()) return;
    // A copy: opening the file reorders the list.
    const wxString path = m_recentFiles[n];
    OpenDocument(path);
}

void MyFrame::OnIpcOpen(wxCommandEvent& event)
{
    if (event.GetId() != wxID_OPEN) return;
    Raise();
    // What is shown over the window (the progress of an export, a question) stays over it.
    for (wxWindow* top : wxTopLevelWindows)
        if (top != this && top->IsShown() && top->GetParent() &&
            wxGetTopLevelParent(top->GetParent()) == this)
            top->Raise();
    if (event.GetString().length() <= 1) return;
    // A peer may hand over "/a/../a/./b.dv1": taken plain, as a start makes it, so that one file has
    // one name in the tabs and the recent files.
    const wxString path = HandOverText(event.GetString());
    // Many starts may hand over files that cannot be read: they are told in one message once the
    // requests that waited are through, not in one box each.
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        m_unopenedHandOvers.push_back(path);
        return;
    }
    close(fd);
    OpenDocument(path);
}

void MyFrame::OnIpcDone(wxCommandEvent&)
{
    if (m_unopenedHandOvers.empty()) return;
    // A screenful at most, then how many more.
    constexpr size_t kListed = 10;
    wxString message;
    for (size_t i = 0; i < m_unopenedHandOvers.size() && i < kListed; ++i)
        message += (message.empty() ? "" : "\n") + UnreadableFileMessage(m_unopenedHandOvers[i]);
    if (m_unopenedHandOvers.size() > kListed) {
        const int more = static_cast<int>(m_unopenedHandOvers.size() - kListed);
        message += "\n\n" + wxString::Format(wxPLURAL("%d more file cannot be opened.",
                                                      "%d more files cannot be opened.", more),
                                             more);
    }
    m_unopenedHandOvers.clear();
    wxMessageBox(message, _("Open document"), wxOK | wxICON_ERROR, this);
}

void MyFrame::OnSave(wxCommandEvent&)
{
    MyClient* current = GetCurrentDocument();
    if (current && current->Save(false, false, false) == SAVE_NEW_NAME) {
        AddRecentFile(current->GetFileName());
        UpdateMenus();
    }
}

void MyFrame::OnSaveAs(wxCommandEvent&)
{
    MyClient* current = GetCurrentDocument();
    if (current && current->SaveAs() == SAVE_NEW_NAME) {
        AddRecentFile(current->GetFileName());
        UpdateMenus();
    }
}

void MyFrame::OnSaveAsModel(wxCommandEvent&)
{
    // A model never enters the recent files, and the document keeps its name.
    if (MyClient* current = GetCurrentDocument()) current->SaveAsModel();
}

void MyFrame::OnSaveAll(wxCommandEvent&)
{
    if (!m_notebook) return;
    // A cancelled or failed save does not stop the others.
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i)
        if (auto* client = dynamic_cast<MyClient*>(m_notebook->GetPage(i))) client->Save(false, false, false);
}

void MyFrame::OnCloseDocument(wxCommandEvent&)
{
    MyClient* current = GetCurrentDocument();
    if (!current || RefuseWhileWaiting() || current->AskSaveAndReset() != 1) return;
    const int index = m_notebook->GetPageIndex(current);
    if (index != wxNOT_FOUND) m_notebook->DeletePage(index);
    UpdateMenus();
    UpdateTools();
}

void MyFrame::OnPageClose(wxAuiNotebookEvent& event)
{
    // Nor does a tab close while a loop waits on a canvas.
    if (RefuseWhileWaiting()) {
        event.Veto();
        return;
    }
    const int index = event.GetSelection();
    auto* client = index >= 0 && static_cast<size_t>(index) < m_notebook->GetPageCount()
                       ? dynamic_cast<MyClient*>(m_notebook->GetPage(index))
                       : nullptr;
    if (client && client->AskSaveAndReset() != 1) {
        event.Veto();
        return;
    }
    event.Skip();
}

void MyFrame::OnPageClosed(wxAuiNotebookEvent& event)
{
    UpdateMenus();
    UpdateTools();
    event.Skip();
}

void MyFrame::OnPageChanged(wxAuiNotebookEvent& event)
{
    ShowFrontDocument();
    event.Skip();
}
