// Making a symbol from objects of the page and moving a symbol's reference point, with the undo
// of the replacement of the objects by the new instance.
#include <unordered_set>

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "base/command_ids.h"
#include "model/data_group.h"
#include "model/data_managed.h"
#include "model/data_manager.h"
#include "model/data_view.h"
#include "model/symbol.h"
#include "model/undo.h"

namespace {

bool HasUndo(DModuleUndo* stack)
{
    // An undo entry is pushed only when there is a stack that can hold one.
    return stack && stack->GetCapacity() > 0;
}

// The selection group keeps the document's objects without owning them: emptied, not deleted.
void DiscardSelection(TDataGroup* selection)
{
    if (!selection) return;
    selection->Clear();
    delete selection;
}

} // namespace

bool TDataManager::AskSymbolReference(TDataSymbol* instance, TClient* view, int& dx, int& dy)
{
    // Fails without asking when the instance has no listed definition; otherwise it confirms the
    // move for every instance of the name and lets the view fill dx and dy with the chosen point.
    if (!instance || !FindSymbol(wxString(instance->GetName()))) return false;
    if (wxMessageBox(_("All symbols of this name will move\n\nDo you really want this ?"), _("Confirmation"),
                     wxYES_NO | wxICON_QUESTION) != wxYES)
        return false;
    return ViewAskReferencePoint(view, instance, &dx, &dy, true) != 0;
}

bool TDataManager::ChangeSymbolReference(TDataSymbol* instance, TClient* view)
{
    if (!instance) return false;
    TDataGroupSymbol* definition = FindSymbol(wxString(instance->GetName()));
    if (!definition) return false;
    int oldX = 0;
    int oldY = 0;
    // Saved before the dialogs so the undo entry can bring the old point back.
    definition->GetReference(oldX, oldY);
    int dx = 0;
    int dy = 0;
    if (!AskSymbolReference(instance, view, dx, dy)) return false;
    // The question and the click run event loops: the definition may have gone meanwhile.
    if (FindSymbol(wxString(instance->GetName())) != definition) return false;
    // Choosing the same point changes nothing and pushes no undo entry.
    if (dx == oldX && dy == oldY) return false;
    definition->SetReference(dx, dy);
    TDataGroupSymbol::NoteChange();
    UpdateSymbolUsers(wxString(definition->GetName()));
    NotifyObservers(definition, NOTIFY_SYMBOL_REFERENCE_MOVED);
    if (HasUndo(m_undo)) {
        // A bare TData carries the old reference in x1 and y1; the entry's placed object is the
        // definition.
        auto* oldOffset = new TData();
        oldOffset->x1 = oldX;
        oldOffset->y1 = oldY;
        auto* entry = new TUndoData(m_moduleId);
        entry->SetType(UNDO_SYMBOL_REFERENCE);
        entry->SetHeld(oldOffset);
        entry->SetPlaced(definition);
        m_undo->Push(entry);
    }
    return true;
}

TDataGroupSymbol* TDataManager::MakeSymbolDefinition(TDataGroup* selection, TClient* view)
{
    if (!selection) return nullptr;
    // The view fills selection with the picked objects; if nothing is picked, it ends here.
    if (!ViewSelectObjects(view, selection, _("Click object to make symbol from. Press SPACE for a group."),
                           _("Surround objects to make symbol from. Press SPACE to select only one."),
                           false) ||
        selection->GetCount() == 0)
        return nullptr;
    const wxString question = selection->GetCount() == 1 ? _("Make symbol with this object ?")
                                                         : _("Make symbol with those objects ?");
    // Drawn as a ghost while the question is open, then drawn normally again whatever the answer.
    ViewDrawDirect(view, selection, DRAW_GHOST, 0);
    const int answer = wxMessageBox(question, _("Symbol"), wxYES_NO | wxICON_QUESTION);
    ViewDrawDirect(view, selection, 0, 0);
    if (answer != wxYES) return nullptr;
    wxString name;
    if (!AskSymbolName(name)) return nullptr;
    // The selected objects may have left the document while a dialog was open.
    if (!Contains(selection)) return nullptr;

    auto* definition = new TDataGroupSymbol();
    int referenceX = 0;
    int referenceY = 0;
    // The new definition takes the selection's reference point.
    selection->GetReference(referenceX, referenceY);
    definition->SetReference(referenceX, referenceY);
    definition->SetName(name);
    wxString reason;
    // A failed build sets no reason and shows no message; a refused add shows the reason from
    // AddSymbols.
    if (definition->BuildFrom(selection) == 0 || !AddSymbol(definition, &reason)) {
        if (!reason.empty()) wxMessageBox(reason, _("Symbol"), wxOK | wxICON_EXCLAMATION);
        delete definition;
        return nullptr;
    }
    return definition;
}

bool TDataManager::CreateSymbol(TClient* view)
{
    auto* selection = new TDataGroup();
    TDataGroupSymbol* definition = MakeSymbolDefinition(selection, view);
    if (!definition) {
        // On failure the group is emptied and freed; the picked objects stay on the page.
        DiscardSelection(selection);
        return false;
    }
    int referenceX = 0;
    int referenceY = 0;
    definition->GetReference(referenceX, referenceY);
    const wxString name(definition->GetName());
    // Placed at the selection's corner plus the reference: corner (100, 50) with reference (10,
    // 20) gives (110, 70).
    auto* instance = new TDataSymbol(this, selection->x1 + referenceX, selection->y1 + referenceY, name);
    instance->SetLayer(ViewActiveLayer(view));

    TUndoData* entry = nullptr;
    if (HasUndo(m_undo)) {
        entry = new TUndoData(m_moduleId);
        entry->SetType(UNDO_MAKE_SYMBOL);
        // The order is saved while the selected objects are still in the list, before
        // RemoveGroupMembers takes them out.
        entry->SaveOrder(this);
        entry->SetPlaced(instance);
        entry->SetPlaced2(definition);
        // The entry holds the selection, so the replaced objects outlive their removal for undo.
        entry->SetHeld(selection);
        m_undo->Push(entry);
    }
    RemoveGroupMembers(selection);
    AddToList(instance);
    NotifyObservers(instance, NOTIFY_ADDED);
    NotifyObservers(definition, NOTIFY_SYMBOL_CREATED);
    UpdateSymbolUsers(name);
    // Without an undo entry, the removed objects are deleted along with the group.
    if (!entry) {
        selection->DeleteAll();
        delete selection;
    }
    return true;
}

bool TDataManager::UndoMakeSymbol(TUndoData& entry)
{
    // Every condition is tested before anything changes.
    TDataGroup* replaced = TDataGroup::AsPlainGroup(entry.GetHeld());
    auto* instance = dynamic_cast<TDataSymbol*>(entry.GetPlaced());
    auto* definition = dynamic_cast<TDataGroupSymbol*>(entry.GetPlaced2());
    // The definition must sit in placed2 with held2 empty, the shape that CreateSymbol and
    // RedoMakeSymbol leave.
    if (!replaced || replaced->GetCount() == 0 || !instance || !definition || entry.GetHeld2()) return false;
    if (!m_symbols.Contains(definition) || !m_objects.Contains(instance)) return false;
    if (!OrderFits(*this, entry.GetOrderGroup(), replaced, instance)) return false;

    RemoveSymbol(definition);
    entry.SetPlaced2(nullptr);
    // The removed definition moves to held2, where RedoMakeSymbol looks for it.
    entry.SetHeld2(definition);
    replaced->HandleMessage(MSG_ADDED_TO_DOCUMENT, 0, 0, nullptr);
    RestoreOrder(entry);
    // Swapping leaves the instance held and the group placed, the layout RedoMakeSymbol reads.
    entry.ExchangeHeldAndPlaced();
    NotifyObservers(instance, NOTIFY_REMOVED);
    NotifyObservers(replaced, NOTIFY_SYMBOL_CREATE_UNDONE);
    return true;
}

bool TDataManager::RedoMakeSymbol(TUndoData& entry)
{
    auto* instance = dynamic_cast<TDataSymbol*>(entry.GetHeld());
    TDataGroup* replaced = TDataGroup::AsPlainGroup(entry.GetPlaced());
    auto* definition = dynamic_cast<TDataGroupSymbol*>(entry.GetHeld2());
    if (!instance || !replaced || replaced->GetCount() == 0 || !definition || entry.GetPlaced2())
        return false;
    // Refuses when a definition of that name is listed again, so redo never adds a second one
    // under the same name.
    if (!Contains(replaced) || m_objects.Contains(instance) || FindSymbol(wxString(definition->GetName())))
        return false;
    if (!entry.SaveOrder(this)) return false;
    if (!AddSymbol(definition)) {
        // AddSymbol refused it, so the order just saved is dropped and the entry holds none.
        entry.GetOrderGroup()->Clear();
        return false;
    }
    entry.SetHeld2(nullptr);
    // Back to placed2 with held2 empty, the shape UndoMakeSymbol checks for.
    entry.SetPlaced2(definition);
    RemoveFromList(replaced);
    AddToList(instance);
    replaced->HandleMessage(MSG_REMOVED_FROM_DOCUMENT, 0, 0, nullptr);
    entry.ExchangeHeldAndPlaced();
    NotifyObservers(instance, NOTIFY_ADDED);
    NotifyObservers(definition, NOTIFY_SYMBOL_CREATE_REDONE);
    return true;
}
