// The commands that reach the canvas from menus, shortcuts and the objects' property menus, and
// undo and redo of its document.
#include <wx/msgdlg.h>

#include "base/command_ids.h"
#include "base/events.h"
#include "canvas/client.h"
#include "canvas/input_loop.h"
#include "model/data.h"
#include "model/data_manager.h"
#include "model/undo.h"

int TClient::DoCommand(int id, int value, int /*extra*/, TData* object)
{
    // A command run from a waiting loop's event processing could delete or replace the objects
    // the loop works on, or the document itself.
    if (TInputLoop::IsAnyRunning()) return 0;
    if (id == ID_SHOW_PICKED_OBJECT) return ShowPickedObject(value);
    TDataManager* document = GetManager();
    if (!document) return 0;
    // Ctrl+Z must not remove the candidate a pick cycle shows.
    if (HasPickedObjects() && id != ID_UPDATE_FIELDS) return 0;
    switch (id) {
    case ID_COPY_PASTE:
        return object ? CopyPasteObjects(object) : 0;
    case ID_DELETE:
        return object ? document->DeleteObject(object) : 0;
    case ID_RAISE:
        return object ? document->Raise(object, false) : 0;
    case ID_LOWER:
        return object ? document->Lower(object, false) : 0;
    case ID_BRING_TO_TOP:
        return object ? document->BringToTop(object, false) : 0;
    case ID_BRING_TO_BOTTOM:
        return object ? document->BringToBottom(object, false) : 0;
    case ID_UNDO:
        if (CanUndo())
            Undo();
        else
            wxMessageBox(_("Nothing to undo !"), _("Undo"), wxOK | wxICON_INFORMATION, this);
        return 0;
    case ID_REDO:
        if (CanRedo())
            Redo();
        else
            wxMessageBox(_("Nothing to redo !"), _("Redo"), wxOK | wxICON_INFORMATION, this);
        return 0;
    case ID_UPDATE_FIELDS:
        document->BroadcastMessage(0xFFFF, ID_UPDATE_FIELDS, 0, 0, nullptr);
        return 0;
    case ID_SYMBOL_CREATE:
        return document->CreateSymbol(this) ? 1 : 0;
    case ID_SYMBOL_DELETE:
        if (!document->DeleteSymbol()) return 0;
        // Its instances now draw as outlines.
        Refresh(true);
        SetModified(1);
        return 1;
    case ID_SYMBOL_RENAME:
        return document->RenameSymbol() ? 1 : 0;
    default:
        return 0;
    }
}

int TClient::PostCommand(int id, int value, int extra, TData* object)
{
    QueuePaneCommand(this, id, value, extra, object);
    return 1;
}

void TClient::OnPaneCommand(wxCommandEvent& event)
{
    DoCommand(event.GetId(), event.GetInt(), static_cast<int>(event.GetExtraLong()),
              GetPaneCommandObject(event));
}

bool TClient::CanUndo() const
{
    return m_undoModule && m_undoModule->PeekUndo();
}

bool TClient::CanRedo() const
{
    return m_undoModule && m_undoModule->PeekRedo();
}

// Entries of the view's own module are passed over; the document applies its own.
bool TClient::Undo()
{
    TDataManager* document = GetManager();
    if (!m_undoModule || !document || TInputLoop::IsAnyRunning() || HasPickedObjects()) return false;
    bool applied = false;
    m_undoModule->ApplyUndo([&](DUndoObj& entry) {
        if (entry.GetModuleId() != UNDO_MODULE_MANAGER) return true;
        auto* data = dynamic_cast<TUndoData*>(&entry);
        applied = data && document->Undo(data);
        return applied;
    });
    return applied;
}

bool TClient::Redo()
{
    TDataManager* document = GetManager();
    if (!m_undoModule || !document || TInputLoop::IsAnyRunning() || HasPickedObjects()) return false;
    bool applied = false;
    m_undoModule->ApplyRedo([&](DUndoObj& entry) {
        if (entry.GetModuleId() != UNDO_MODULE_MANAGER) return true;
        auto* data = dynamic_cast<TUndoData*>(&entry);
        applied = data && document->Redo(data);
        return applied;
    });
    return applied;
}
