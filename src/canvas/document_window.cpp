/*
 * Implements the window of one open document. The constructor gives the canvas its own data
 * manager and undo stack, and the destructor takes them down in reverse order. Save and Open work
 * through file dialogs and message boxes, and they report to the owner through the tab's title and
 * icon. ReadFile parses a file into a separate manager and moves its symbols and objects into this
 * document only after the current content has been given up. m_cleanCopy records whether the last
 * read was whole, and Save consults it before overwriting a file. The pane updaters write status
 * panes 0 to 4.
 */
#include "canvas/document_window.h"

#include <cmath>

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "base/atomic_file.h"
#include "base/command_ids.h"
#include "base/file_identity.h"
#include "base/file_messages.h"
#include "base/preferences.h"
#include "base/prompts.h"
#include "canvas/document_frame.h"
#include "canvas/input_loop.h"
#include "model/data.h"
#include "model/data_manager.h"
#include "model/stream.h"
#include "model/symbol.h"
#include "model/undo.h"
#include "pictures/picture_batch.h"

namespace {

// The highest document version read without a question; ReadFile asks before reading a file whose
// version is higher, or whose version is 0.
constexpr int kDocumentVersion = 8;

// The name with its extension and without its folder, which is the text given to the tab titles.
wxString FullName(const wxString& path)
{
    return wxFileName(path).GetFullName();
}

} // namespace

// The owner falls back on the parent when the parent implements TDocumentFrame; with neither,
// m_owner stays null and every file operation returns at once.
MyClient::MyClient(wxWindow* parent, int pageWidth, int pageHeight, TDocumentFrame* owner)
    : TClient(parent, pageWidth, pageHeight), m_owner(owner ? owner : dynamic_cast<TDocumentFrame*>(parent)),
      m_undo(std::make_unique<DModuleUndo>(kUndoCapacity)), m_manager(std::make_unique<TDataManager>())
{
    // The status panes are the owner's, wherever the window sits in it.
    if (auto* frame = dynamic_cast<wxFrame*>(m_owner)) m_ownerFrame = frame;
    // The canvas and the manager both record into the same undo stack, told apart by module id,
    // and this window observes the manager.
    SetManager(m_manager.get());
    m_manager->AddObserver(this);
    SetUndoModule(m_undo.get(), UNDO_MODULE_VIEW);
    m_manager->SetUndoModule(m_undo.get(), UNDO_MODULE_MANAGER);
    Bind(wxEVT_KEY_UP, &MyClient::OnKeyUp, this);
    Bind(wxEVT_MOTION, &MyClient::OnMotion, this);
}

// Takes down what the constructor set up, in reverse: objects and symbols go while the observer
// and the canvas's reference still stand, then the manager goes, and the shared undo stack goes
// last, after both its users have let it go.
MyClient::~MyClient()
{
    m_manager->DeleteAll();
    m_manager->DeleteAllSymbols();
    m_manager->RemoveObserver(this);
    SetManager(nullptr);
    m_manager.reset();
    SetUndoModule(nullptr, 0);
    m_undo.reset();
}

// The tab icon changes only when the flag crosses between zero and nonzero, so going from 1 to 2
// leaves it alone; IsModified is read before the base class stores the new flag.
void MyClient::SetModified(int flag)
{
    if ((flag != 0) != (IsModified() != 0) && m_owner) m_owner->SetTabIcon(this, flag != 0);
    TClient::SetModified(flag);
}

// The writer lambda receives a temporary path and answers whether the whole document went into it;
// a failed open, write or close makes it false.
bool MyClient::WriteFile(const wxString& path, wxString& error) const
{
    return WriteFileAtomically(
        path,
        [this](const wxString& temp) {
            DStreamOut out;
            if (!out.Open(temp)) return false;
            // Close is evaluated before written in the line below, so the stream is closed even
            // after a failed write.
            const bool written = WriteDocumentFile(out);
            // The stream is checked after the last write and after the close.
            return out.Close() && written;
        },
        &error);
}

// Yes keeps path. No opens the name dialog and sets newName once a name is chosen. Cancel, closing
// the box, or leaving the name dialog returns false and stops the save.
bool MyClient::ConfirmOverwriteOfPartialCopy(wxString& path, bool& newName)
{
    const int answer = wxMessageBox(
        wxString::Format(_("This document was read only in part from\n%s\nSaving it there replaces the "
                           "original file with what could be read.\n\nReplace the original file ?"),
                         PathInMessage(path)),
        _("Save document"), wxYES_NO | wxCANCEL | wxICON_WARNING, this);
    if (answer == wxYES) return true;
    if (answer != wxNO) return false;
    if (!AskSaveFileName(this, path, _("Save"), wxGetTranslation(DocumentFilter))) return false;
    newName = true;
    return true;
}

// A model save writes beside the document under the model extension and never renames the document
// or clears its modified state; a failed write offers one more try under another name.
int MyClient::Save(bool ask, bool saveAs, bool asModel)
{
    if (!m_owner) return SAVE_NOTHING;
    if (ask) {
        // When asking, an unmodified document needs no save; its tab is brought forward so the
        // question shows which document it is about.
        if (!IsModified()) return SAVE_NOTHING;
        m_owner->SelectTab(this);
        const int answer = wxMessageBox(_("Save changes in ") + m_owner->GetTabTitle(this) + " ?",
                                        _("Save document"), wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
        if (answer == wxCANCEL) return SAVE_CANCELLED;
        if (answer == wxNO) return SAVE_NOTHING;
    }
    wxString path = m_fileName;
    // The model path is the document path with its extension replaced; an unnamed document keeps
    // an empty path, which sends it to the name dialog below.
    if (asModel && !path.empty()) {
        wxFileName name(path);
        name.SetExt(ModelExtension.Mid(1));
        path = name.GetFullPath();
    }
    const wxString filter = wxGetTranslation(asModel ? ModelFilter : DocumentFilter);
    bool newName = false;
    // A name picked here becomes the document's name only for a document save; a model saved under
    // a chosen name leaves m_fileName alone.
    if (path.empty() || saveAs) {
        if (!AskSaveFileName(this, path, _("Save"), filter)) return SAVE_CANCELLED;
        newName = !asModel;
    } else if (!asModel && !m_cleanCopy && !ConfirmOverwriteOfPartialCopy(path, newName)) {
        return SAVE_CANCELLED;
    }

    wxString error;
    // After a first failure the user may pick another name for one more attempt; a second failure
    // ends the save with the name and modified state as they were.
    if (!WriteFile(path, error)) {
        const int again =
            wxMessageBox(error + "\n\n" + _("Error opening file !\n\nSave-it under a different file name ?"),
                         _("Save document"), wxYES_NO | wxICON_WARNING, this);
        if (again != wxYES) return SAVE_CANCELLED;
        if (!AskSaveFileName(this, path, _("Save"), filter)) return SAVE_CANCELLED;
        if (!asModel) newName = true;
        if (!WriteFile(path, error)) {
            // Yes and No, and the save is given up whichever is pressed.
            wxMessageBox(error + "\n\n" + _("Error opening file !"), _("Save document"),
                         wxYES_NO | wxICON_ERROR, this);
            return SAVE_CANCELLED;
        }
    }
    // The name and tab change only after the file was written, so a failed save leaves both
    // untouched.
    if (newName) {
        m_fileName = path;
        m_owner->SetTabTitle(this, FullName(path));
        // The automatic file-name texts show the new name without waiting for another paint.
        Refresh(true);
    }
    // Only a document save clears the modified flag and marks the file as holding the whole
    // document again.
    if (!asModel) {
        SetModified(0);
        m_cleanCopy = true;
    }
    return newName ? SAVE_NEW_NAME : SAVE_DONE;
}

int MyClient::AskSaveAndReset()
{
    // SAVE_NOTHING, for an unmodified document or a No answer, goes on to empty the document; only
    // Cancel or a failed save keeps it.
    if (Save(true, false, false) == SAVE_CANCELLED) return SAVE_CANCELLED;
    if (!m_owner || !m_manager) return 0;
    // The name is dropped along with the content, so the next Save asks for a name.
    m_fileName.clear();
    m_manager->DeleteAll();
    m_manager->DeleteAllSymbols();
    SetModified(0);
    m_cleanCopy = true;
    Refresh(true);
    ClearStatusPanes();
    return 1;
}

int MyClient::CanClose()
{
    // Not while a waiting loop holds objects of the document.
    return TClient::CanClose() && AskSaveAndReset() != SAVE_CANCELLED;
}

int MyClient::Open(const wxString& requested)
{
    if (!m_owner) return 0;
    wxString path = requested;
    if (path.empty() && !AskOpenFileName(this, path, _("Open document"), wxGetTranslation(DocumentFilter)))
        return 0;
    bool reload = false;
    // Opening the file already being edited asks to reload; No returns 1, since that file is open
    // already.
    if (!m_fileName.empty() && IsSameFile(path, m_fileName)) {
        const int answer = wxMessageBox(_("This file is already being edited,\nreload from disk ?"),
                                        _("Open document"), wxYES_NO | wxICON_WARNING, this);
        if (answer != wxYES) return 1;
        reload = true;
    }
    // Saves killed before their rename left their temporaries beside the documents they replace.
    RemoveStaleTemporaries(wxFileName(AbsolutePath(path)).GetPath());
    // A reload drops the unsaved changes without asking, but only once the file has been read.
    if (!ReadFile(path, true, true, !reload)) return 0;
    // The read-only notice is information only, and the document stays open.
    if (!wxFileName::IsFileWritable(path))
        wxMessageBox(_("This file has read-only access\nyou will not be able to modify it"),
                     _("Open document"), wxOK | wxICON_INFORMATION, this);
    m_fileName = path;
    m_owner->SetTabTitle(this, FullName(path));
    // This also sets the tab icon from the state left by the read.
    UpdateStatusPanes();
    return 1;
}

int MyClient::Read(const wxString& path, bool replace, bool setName)
{
    // The public read always offers to save modified content before it is replaced.
    return ReadFile(path, replace, setName, true);
}

int MyClient::ReadFile(const wxString& path, bool replace, bool setName, bool askToSave)
{
    if (!m_owner || !m_manager || path.empty()) return 0;
    DStreamIn in;
    if (!in.Open(path)) {
        // Said plainly: a file named on the command line or in the recent files may be gone, or
        // be a device or a pipe, which no document is.
        wxMessageBox(UnreadableFileMessage(path), _("Open document"), wxOK | wxICON_ERROR, this);
        return 0;
    }
    const int version = TDataManager::ReadDataVersion(in);
    // Either question answered Yes reads the file anyway; for example, a file of version 9 is read
    // after Yes.
    if (version == 0 || version > kDocumentVersion) {
        const wxString question =
            version == 0
                ? _("Drevon2 does not recognize this file\nYou could loose data !\n\nContinue ?")
                : _("This file has been created by\na newer version of Drevon2\nYou could loose data "
                    "!\n\nContinue ?");
        if (wxMessageBox(question, _("Open document"), wxYES_NO | wxICON_ERROR, this) != wxYES) return 0;
    }

    // The file is read into a document of its own first: the current one is given up only for a
    // file that was read.
    TDataManager read;
    // Whether the read was whole and the reader's messages are taken here, before the objects are
    // moved out of read.
    read.ReadDocument(in);
    const bool whole = read.WasReadWhole();
    const wxArrayString readMessages = read.GetReadMessages();

    // hadObjects is taken before the reset, so a window that showed objects is repainted empty at
    // once.
    if (replace) {
        const bool hadObjects = m_manager->GetCount() > 0;
        // With askToSave false the flag is cleared first, so the Save inside AskSaveAndReset finds
        // nothing modified and empties the document without a question.
        if (!askToSave) SetModified(0);
        if (AskSaveAndReset() == SAVE_CANCELLED) {
            // What was read was never handed on, so it is deleted here and the current document
            // stays as it was.
            read.DeleteAll();
            read.DeleteAllSymbols();
            return 0;
        }
        if (hadObjects) {
            Refresh(true);
            Update();
        }
    }
    if (setName) {
        m_fileName = path;
        m_owner->SetTabTitle(this, FullName(path));
    }

    // Freeze holds back repaints until every section and object is in place.
    Freeze();
    // These sections come after the document data in the same stream, so they are read after
    // ReadDocument and in this order, and the stream is closed after the last one.
    ReadClientSection(in);
    ReadPaperSection(in);
    ReadSnapSection(in);
    ReadLayersSection(in);
    in.Close();
    // Definitions first, in their order and checked all together (one at a time would check each
    // against all before it), then the objects, which take their place in the list.
    // The pictures the objects link to are decoded side by side while the objects take their
    // place and load them: the batch is handed to each object's loading, and to nothing else.
    wxArrayString pictures;
    // Each object that was read adds the files it links to into pictures.
    read.BroadcastMessage(0xFFFF, ID_SHOW_LINKED_FILES, 0, 0, &pictures);
    // GetFileName gives the new name when setName was set, and the current one otherwise.
    TPictureBatch pictureDecodes(pictures, GetFileName());
    // AddSymbols answers with the definitions it refused; after TakeSymbols those belong to no
    // one, so they are deleted here.
    for (TDataGroupSymbol* refused : m_manager->AddSymbols(read.TakeSymbols()))
        delete refused;
    // Each object moves to this document, takes this window as owner, and updates its fields with
    // the shared picture batch.
    for (int i = 0; i < read.GetCount(); ++i) {
        TData* object = read.GetObject(i);
        m_manager->AddToList(object);
        object->SetOwner(this);
        object->HandleMessage(ID_UPDATE_FIELDS, 0, 0, &pictureDecodes);
    }
    // read's list is cleared rather than deleted, as it is on the refusal path, because m_manager
    // now holds the same objects.
    read.ClearList();
    UpdateVirtualSize();
    Thaw();
    Refresh(true);
    // Freshly read content counts as unmodified; m_cleanCopy remembers a partial read so that Save
    // asks before overwriting its source.
    SetModified(0);
    m_cleanCopy = whole;

    // One warning gathers the partial-read notice and the reader's messages, one per line; a whole
    // read with two messages shows just those two lines.
    if (!whole || !readMessages.empty()) {
        wxString message =
            whole
                ? wxString()
                : wxString::Format(_("The file\n%s\ncould be read only in part: the objects after a damaged "
                                     "record are missing."),
                                   PathInMessage(path));
        for (const wxString& line : readMessages)
            message += (message.empty() ? "" : "\n") + line;
        wxMessageBox(message, _("Open document"), wxOK | wxICON_WARNING, this);
    }
    return 1;
}

bool MyClient::OpenModelFile(const wxString& requested)
{
    // Only into an empty document; with objects present it returns false.
    if (!m_owner || !m_manager || m_manager->GetCount() > 0) return false;
    wxString path = requested;
    if (path.empty() && !AskOpenFileName(this, path, _("Open model"), wxGetTranslation(ModelFilter)))
        return false;
    // With replace and setName off, the document's name stays as it was.
    const bool read = Read(path, false, false) != 0;
    // A model is a starting point: saving never replaces it without asking for a name.
    if (read) m_cleanCopy = true;
    return read;
}

int MyClient::DoCommand(int id, int value, int extra, TData* object)
{
    // Symbol import is refused, returning 0, while any waiting loop runs; every other command goes
    // to the canvas.
    if (id == ID_SYMBOL_IMPORT) return TInputLoop::IsAnyRunning() ? 0 : ImportSymbols(false);
    return TClient::DoCommand(id, value, extra, object);
}

int MyClient::ImportSymbols(bool replaceAll)
{
    if (!m_manager) return 0;
    wxString path;
    if (!AskOpenFileName(this, path, _("Open Document"), wxGetTranslation(DocumentOrModelFilter))) return 0;
    DStreamIn in;
    if (!in.Open(path)) {
        wxMessageBox(UnreadableFileMessage(path), _("Import Symbols"), wxOK | wxICON_EXCLAMATION, this);
        return 0;
    }
    wxString failure;
    const int imported = m_manager->ImportSymbols(in, replaceAll, &failure);
    in.Close();
    // A failure text is shown and 0 returned; otherwise the count is reported and 1 returned, even
    // when no symbol came in.
    if (!failure.empty()) {
        wxMessageBox(failure, _("Import Symbols"), wxOK | wxICON_EXCLAMATION, this);
        return 0;
    }
    if (imported) {
        Refresh(true);
        SetModified(1);
    }
    // Counts 0 and 1 both take the singular, for example "0 symbol imported."
    wxMessageBox(wxString::Format("%d", imported) +
                     (imported > 1 ? _(" symbols imported.") : _(" symbol imported.")),
                 _("Import Symbols"), wxOK | wxICON_INFORMATION, this);
    return 1;
}

void MyClient::UpdateGridPane()
{
    // Pane 3 holds the grid state, and the canvas is repainted at once because the grid is drawn
    // on it.
    SetStatusText(m_page.IsGridShown() ? _("Grid: on") : _("Grid: off"), 3);
    Refresh(true);
    Update();
}

void MyClient::UpdateSnapPane()
{
    // Pane 4 holds the snap state; snapping does not show on the canvas, so nothing is repainted.
    SetStatusText(m_page.IsSnapEnabled() ? _("Snap: on") : _("Snap: off"), 4);
}

void MyClient::UpdateZoomPane()
{
    // Zoom as a rounded percentage in pane 2: a zoom of 1.254 gives 125.4 + 0.5 = 125.9, shown as
    // 125%, and 0.996 gives 100%.
    SetStatusText(wxString::Format("%d%%", static_cast<int>(GetZoom() * 100 + 0.5)), 2);
}

void MyClient::UpdateUnitsPane()
{
    SetStatusText(m_page.GetUnitName(), 1);
}

void MyClient::UpdateStatusPanes()
{
    // Panes 3, 4, 2 and 1 are refreshed; pane 0, the pointer position, is left to OnMotion.
    UpdateGridPane();
    UpdateSnapPane();
    UpdateZoomPane();
    UpdateUnitsPane();
    if (m_owner) m_owner->SetTabIcon(this, IsModified() != 0);
}

void MyClient::ClearStatusPanes()
{
    // Panes 0 to 4 inclusive, the five that the updaters and OnMotion write.
    for (int pane = 0; pane <= 4; ++pane)
        SetStatusText(wxString(), pane);
}

void MyClient::ToggleSnap()
{
    m_page.EnableSnap(!m_page.IsSnapEnabled());
    UpdateSnapPane();
}

void MyClient::ToggleGrid()
{
    m_page.ShowGrid(!m_page.IsGridShown());
    UpdateGridPane();
}

void MyClient::OnKeyUp(wxKeyEvent& event)
{
    const int modifiers = event.GetModifiers();
    // The Ctrl shortcuts need Ctrl alone: Ctrl+Shift+C matches nothing, because modifiers must
    // equal wxMOD_CONTROL exactly.
    const bool ctrl = modifiers == wxMOD_CONTROL;
    switch (event.GetKeyCode()) {
    case 'C':
        if (ctrl) CopyObjects(nullptr);
        break;
    case 'G':
        // G and S toggle with or without modifiers.
        ToggleGrid();
        break;
    case 'O':
        // O with Shift alone puts the origin at 0,0; any other combination puts it at the mouse.
        if (modifiers == wxMOD_SHIFT)
            SetOrigin(wxPoint(0, 0));
        else
            SetOriginAtMouse();
        break;
    case 'S':
        ToggleSnap();
        break;
    case 'V':
        if (ctrl) PasteObject();
        break;
    case 'Y':
        if (ctrl) DoCommand(ID_REDO, 0, 0, nullptr);
        break;
    case 'Z':
        if (ctrl) DoCommand(ID_UNDO, 0, 0, nullptr);
        break;
    default:
        break;
    }
    // Skipped so the key also reaches the other handlers.
    event.Skip();
}

void MyClient::OnMotion(wxMouseEvent& event)
{
    // The pointer position is written to pane 0 only when no edit mode is set, no input is awaited
    // and no group is picked.
    if (GetEditMode() == 0 && m_inputWait == 0 && m_pickGroup.GetCount() == 0) {
        SetStatusText(FormatPosition(DeviceToPage(event.GetPosition())), 0);
    }
    event.Skip();
}
