// The symbol operations the user runs from the Symbols menu and the document window: choosing,
// naming, deleting, renaming and importing definitions, and the undo of their entries.
#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "base/prompts.h"
#include "model/data_group.h"
#include "model/data_managed.h"
#include "model/data_manager.h"
#include "model/data_string.h"
#include "model/document_sections.h"
#include "model/stream.h"
#include "model/symbol.h"
#include "model/undo.h"

namespace {
// The longest name the naming prompts let the user type.
constexpr int kMaxSymbolNameLength = 40;

// Collects only the definitions among a plain group's members, in member order. Other members are
// skipped, and a null or non-group object gives an empty list.
std::vector<TDataGroupSymbol*> Members(TData* group)
{
    std::vector<TDataGroupSymbol*> out;
    auto* plain = dynamic_cast<TDataGroup*>(group);
    if (!plain) return out;
    for (int i = 0; i < plain->GetCount(); ++i)
        if (auto* definition = dynamic_cast<TDataGroupSymbol*>(plain->GetChild(i))) out.push_back(definition);
    return out;
}
// A name the predicate does not know, asked from the user starting from name.
bool AskFreeSymbolName(wxString& name, const std::function<bool(const wxString&)>& inUse)
{
    // Asks again after each clash, and name carries the refused text into the next prompt. Returns
    // false only when the prompt itself is given up.
    for (;;) {
        if (!AskText(nullptr, name, _("Symbol"), _("Symbol Name"), kMaxSymbolNameLength)) return false;
        if (!inUse(name)) return true;
        wxMessageBox(_("This name is already in use !\nYou must give a different name."), _("Symbol"),
                     wxOK | wxICON_EXCLAMATION);
    }
}
} // namespace

TDataGroupSymbol* TDataManager::ChooseSymbol()
{
    wxArrayString names;
    // A document without definitions answers nullptr after a notice, with no prompt.
    if (!GetSymbolNames(names) || names.empty()) {
        wxMessageBox(_("There is no symbol available.\nYou must first create or import symbols.\nGo to the "
                       "menu 'Symbols' to do so."),
                     _("Symbol Object"), wxOK | wxICON_INFORMATION);
        return nullptr;
    }
    // Sorted by wxString::compare, which orders by character code, so "Zeta" comes before "alpha".
    names.Sort([](const wxString& a, const wxString& b) { return a.compare(b); });
    wxString chosen;
    if (!AskChoice(nullptr, chosen, _("Choose Symbol"), _("Symbol Name"), names)) return nullptr;
    return FindSymbol(chosen);
}

bool TDataManager::AskSymbolName(wxString& name)
{
    // Only the document's definitions count here. A definition's current name is therefore in use,
    // so renaming it to the same name is refused.
    return AskFreeSymbolName(name, [this](const wxString& asked) { return FindSymbol(asked) != nullptr; });
}

bool TDataManager::DeleteSymbol()
{
    if (GetSymbolCount() == 0) {
        wxMessageBox(_("There is no symbol available."), _("Delete Symbol"), wxOK | wxICON_INFORMATION);
        return false;
    }
    TDataGroupSymbol* definition = ChooseSymbol();
    if (!definition) return false;
    const wxString name(definition->GetName());
    if (wxMessageBox(_("Delete Symbol ") + name + _(" ?"), _("Delete Symbol"), wxYES_NO | wxICON_QUESTION) !=
        wxYES)
        return false;
    // The definition leaves the list before its users are updated by name, so the update runs with
    // it gone.
    RemoveSymbol(definition);
    UpdateSymbolUsers(name);
    // With an undo stack that keeps entries, the entry owns the removed definition as its held
    // object. Undo adds it back and redo removes it again. Without such a stack, it is deleted at
    // once.
    if (m_undo && m_undo->GetCapacity() > 0) {
        auto* entry = new TUndoData(m_moduleId);
        entry->SetType(UNDO_DELETE_SYMBOL);
        entry->SetHeld(definition);
        m_undo->Push(entry);
    } else {
        delete definition;
    }
    return true;
}

bool TDataManager::RenameSymbol()
{
    TDataGroupSymbol* definition = ChooseSymbol();
    if (!definition) return false;
    const wxString oldName(definition->GetName());
    wxString newName = oldName;
    // Repeats until the name is both free and accepted by ApplySymbolRename. A refusal there means
    // the definition would contain itself through its instances, and the next prompt starts from
    // the refused name.
    for (;;) {
        if (!AskSymbolName(newName)) return false;
        if (ApplySymbolRename(oldName, newName)) break;
        wxMessageBox(_("The symbol cannot take this name: it would contain itself through its instances."),
                     _("Symbol"), wxOK | wxICON_EXCLAMATION);
    }
    // The new name is stored as held and the old one as the second held, the order in which the
    // undo and redo branches below read them.
    if (m_undo && m_undo->GetCapacity() > 0) {
        auto* entry = new TUndoData(m_moduleId);
        entry->SetType(UNDO_RENAME_SYMBOL);
        entry->SetHeld(new TDataString(newName));
        entry->SetHeld2(new TDataString(oldName));
        m_undo->Push(entry);
    }
    return true;
}

int TDataManager::ImportSymbols(DStreamIn& in, bool replaceAll, wxString* failure)
{
    // A stream without the symbols section imports nothing and leaves the document unchanged.
    if (!FindDocumentSection(in, kSymbolsSectionName)) return 0;
    int32_t unused = 0;
    int32_t count = 0;
    // The first number is read only to step past it.
    in.ReadInt(unused).ReadInt(count);
    // Everything is read before anything changes, so that a damaged file leaves the document as
    // it was.
    std::vector<TDataGroupSymbol*> read;
    bool cut = false;
    for (int i = 0; i < count && in.IsOk(); ++i) {
        // Clearing the flag before each record lets HasReachedEnd tell whether this record in
        // particular ran into the end.
        in.ClearEndReached();
        TStreamable* record = ReadSymbolRecord(in);
        if (!record) break;
        read.push_back(static_cast<TDataGroupSymbol*>(record));
        if (in.HasReachedEnd()) cut = true; // its members or parts ran into the end of the file
    }
    // For example, a header announcing 5 definitions with only 3 complete records deletes those 3
    // and reports "3 of 5". A negative count is reported as 0.
    if (cut || !in.IsOk() || count < 0 || static_cast<int>(read.size()) < count) {
        for (TDataGroupSymbol* definition : read)
            DeleteReadObject(definition);
        if (failure)
            *failure = wxString::Format(_("The symbols of this file could not be read: %d of %d definitions "
                                          "were found before the file ended or was damaged. Nothing was "
                                          "imported."),
                                        static_cast<int>(read.size()), std::max(count, 0));
        return 0;
    }

    // The questions are asked first, against the document's names and those this import has
    // given so far; then the list changes once, and the definitions are checked all together, so
    // that the import takes time linear in the definitions however many there are.
    struct Taken
    {
        TDataGroupSymbol* definition;
        TDataGroupSymbol* replacing; // the document's definition it takes the place of, or null
    };
    std::vector<Taken> taking;
    std::unordered_map<wxString, size_t> takingByName; // index in taking, of the current holder
    // A name is in use if this import already holds it or the document has it. The document's
    // definitions that are about to be replaced still count.
    auto nameInUse = [&](const wxString& name) { return takingByName.count(name) || FindSymbol(name); };
    bool askedReplaceAll = false;
    size_t next = 0;
    for (; next < read.size(); ++next) {
        TDataGroupSymbol* definition = read[next];
        // A definition without a name is dropped without any question.
        if (definition->GetName().empty()) {
            DeleteReadObject(definition);
            continue;
        }
        // A definition taken earlier in this import clashes like one of the document.
        const wxString name(definition->GetName());
        const auto earlier = takingByName.find(name);
        // The document is searched only when no earlier taken definition holds the name. A later
        // Yes therefore replaces that earlier one and keeps its replacing pointer.
        TDataGroupSymbol* documents = earlier == takingByName.end() ? FindSymbol(name) : nullptr;
        if (earlier != takingByName.end() || documents) {
            int answer = wxYES;
            // With replaceAll, every clash counts as Yes without a question. The first Yes asks
            // once whether to replace all, so that later clashes go unasked.
            if (!replaceAll) {
                answer = wxMessageBox(name + _("\n\nA symbol with this name exists\nreplace-it ?"),
                                      _("Symbol"), wxYES_NO | wxCANCEL | wxICON_EXCLAMATION);
                if (answer == wxYES && !askedReplaceAll) {
                    askedReplaceAll = true;
                    if (wxMessageBox(_("Replace all symbols ?"), _("Symbol"),
                                     wxYES_NO | wxCANCEL | wxICON_QUESTION) == wxYES)
                        replaceAll = true;
                }
            }
            // Cancel ends the questions. The definitions taken so far are still imported, and the
            // ones not yet handled are deleted below.
            if (answer == wxCANCEL) break;
            if (answer == wxNO) {
                const int keep = wxMessageBox(_("Do you want to keep this symbol\nunder a different name ?"),
                                              _("Symbol"), wxYES_NO | wxCANCEL | wxICON_QUESTION);
                if (keep == wxCANCEL) break;
                wxString other = name;
                // If the user declines to keep it, or gives up on the name prompt, the definition
                // is dropped. A kept one takes the new name and replaces nothing.
                if (keep != wxYES || !AskFreeSymbolName(other, nameInUse)) {
                    DeleteReadObject(definition);
                    continue;
                }
                definition->SetName(other);
                takingByName[other] = taking.size();
                taking.push_back({definition, nullptr});
                continue;
            }
            if (earlier != takingByName.end()) {
                // Replacing a definition this import took: it was never the document's.
                Taken& holder = taking[earlier->second];
                // The earlier holder is deleted and the newer definition takes its slot. The
                // document definition it replaces therefore stays recorded only once.
                DeleteReadObject(holder.definition);
                holder.definition = definition;
                continue;
            }
        }
        // Reached for a free name or for a Yes against the document's definition. The entry
        // records that definition as replacing, or null when the name was free.
        takingByName[name] = taking.size();
        taking.push_back({definition, documents});
    }
    // What a Cancel left unread.
    for (; next < read.size(); ++next)
        DeleteReadObject(read[next]);

    std::unordered_set<const TDataGroupSymbol*> leaving;
    std::vector<TDataGroupSymbol*> coming;
    coming.reserve(taking.size());
    for (const Taken& item : taking) {
        if (item.replacing) leaving.insert(item.replacing);
        coming.push_back(item.definition);
    }
    if (!leaving.empty()) {
        // All replaced definitions leave the list in one pass before the newcomers are added, so a
        // newcomer never meets the definition it replaces.
        m_symbols.RemoveIf([&](TDataGroupSymbol* definition) { return leaving.count(definition) > 0; });
        InvalidateSymbolIndex();
    }
    wxArrayString refusals;
    // AddSymbols answers with the definitions it refused, and their reasons go into refusals.
    const std::vector<TDataGroupSymbol*> refusedList = AddSymbols(coming, &refusals);
    const std::unordered_set<const TDataGroupSymbol*> refused(refusedList.begin(), refusedList.end());
    auto* added = new TDataGroup();
    auto* replaced = new TDataGroup();
    std::vector<TDataGroupSymbol*> staying; // the document's definitions a refused one would replace
    for (const Taken& item : taking) {
        if (refused.count(item.definition)) {
            // A refused definition is deleted, and the document definition it was meant to replace
            // goes back into the list through staying.
            if (item.replacing) staying.push_back(item.replacing);
            DeleteReadObject(item.definition);
            continue;
        }
        added->Add(item.definition);
        if (item.replacing) replaced->Add(item.replacing);
    }
    AddSymbols(staying);
    if (!refusals.empty()) wxMessageBox(wxJoin(refusals, '\n'), _("Symbol"), wxOK | wxICON_EXCLAMATION);

    const int taken = added->GetCount();
    // Observers hear of the import only when at least one definition came in.
    if (taken > 0) NotifyObservers(nullptr, NOTIFY_SYMBOLS_IMPORTED);
    // The entry takes both groups: placed holds the added definitions and held the replaced ones.
    // ExchangeImported swaps these on undo and redo.
    if (m_undo && m_undo->GetCapacity() > 0 && (taken > 0 || replaced->GetCount() > 0)) {
        auto* entry = new TUndoData(m_moduleId);
        entry->SetType(UNDO_IMPORT_SYMBOLS);
        entry->SetPlaced(added);
        entry->SetHeld(replaced);
        m_undo->Push(entry);
    } else {
        // The added definitions live in the list; the replaced ones are nobody's any more.
        added->Clear();
        delete added;
        replaced->DeleteAll();
        delete replaced;
    }
    return taken;
}

bool TDataManager::ExchangeImported(TUndoData& entry, int notice)
{
    // Placed: the definitions to take out of the list; held: the ones to put back.
    const std::vector<TDataGroupSymbol*> leaving = Members(entry.GetPlaced());
    const std::vector<TDataGroupSymbol*> coming = Members(entry.GetHeld());
    if (!entry.GetPlaced() || !entry.GetHeld()) return false;
    // Every definition to take out must be in the list, and none of those to put back may be.
    // Otherwise the entry no longer matches the document, and nothing changes.
    for (TDataGroupSymbol* definition : leaving)
        if (!m_symbols.Contains(definition)) return false;
    for (TDataGroupSymbol* definition : coming)
        if (m_symbols.Contains(definition)) return false;
    for (TDataGroupSymbol* definition : leaving)
        RemoveSymbol(definition);
    const std::vector<TDataGroupSymbol*> refused = AddSymbols(coming);
    // If the list refuses any returning definition, the ones just added come out, the ones taken
    // out go back, and the call returns false.
    if (!refused.empty()) {
        for (TDataGroupSymbol* definition : coming)
            RemoveSymbol(definition);
        AddSymbols(leaving);
        return false;
    }
    // The swap makes the next call, whether undo or redo, perform the reverse exchange.
    entry.ExchangeHeldAndPlaced();
    // After the swap, held is the group just taken out on undo, and placed is the group just put
    // back on redo.
    NotifyObservers(notice == NOTIFY_SYMBOL_IMPORT_UNDONE ? entry.GetHeld() : entry.GetPlaced(), notice);
    return true;
}

bool TDataManager::ExchangeReference(TUndoData& entry)
{
    auto* definition = dynamic_cast<TDataGroupSymbol*>(entry.GetPlaced());
    TData* held = entry.GetHeld();
    // The definition must still be in the document's list.
    if (!definition || !held || !m_symbols.Contains(definition)) return false;
    int x = 0;
    int y = 0;
    definition->GetReference(x, y);
    // The definition's reference point is exchanged with the held object's x1 and y1. The same
    // swap serves for both undo and redo.
    definition->SetReference(held->x1, held->y1);
    held->x1 = x;
    held->y1 = y;
    // Drops the kept bounds of every definition before the instances naming this one are updated.
    TDataGroupSymbol::NoteChange();
    UpdateSymbolUsers(wxString(definition->GetName()));
    return true;
}

bool TDataManager::UndoSymbolRecord(TUndoData* entry)
{
    // Entries carrying another module id are left alone.
    if (!entry || entry->GetModuleId() != m_moduleId) return false;
    switch (entry->GetType()) {
    case UNDO_MAKE_SYMBOL:
        return UndoMakeSymbol(*entry);
    case UNDO_RENAME_SYMBOL: {
        auto* newName = dynamic_cast<TDataString*>(entry->GetHeld());
        auto* oldName = dynamic_cast<TDataString*>(entry->GetHeld2());
        // Undo renames from the new name back to the old, and only when a definition under the new
        // name exists.
        if (!newName || !oldName || !FindSymbol(wxString(newName->GetText()))) return false;
        return ApplySymbolRename(wxString(newName->GetText()), wxString(oldName->GetText())) != 0;
    }
    case UNDO_IMPORT_SYMBOLS:
        return ExchangeImported(*entry, NOTIFY_SYMBOL_IMPORT_UNDONE);
    case UNDO_DELETE_SYMBOL: {
        auto* definition = dynamic_cast<TDataGroupSymbol*>(entry->GetHeld());
        // The held definition goes back into the list and moves from held to placed. A redo then
        // finds it there, and a repeated undo finds nothing held and fails.
        if (!definition || entry->GetPlaced() || !AddSymbol(definition)) return false;
        entry->SetHeld(nullptr);
        entry->SetPlaced(definition);
        UpdateSymbolUsers(wxString(definition->GetName()));
        NotifyObservers(definition, NOTIFY_SYMBOL_DELETE_UNDONE);
        return true;
    }
    case UNDO_SYMBOL_REFERENCE:
        return ExchangeReference(*entry);
    default:
        return false;
    }
}

bool TDataManager::RedoSymbolRecord(TUndoData* entry)
{
    if (!entry || entry->GetModuleId() != m_moduleId) return false;
    switch (entry->GetType()) {
    case UNDO_MAKE_SYMBOL:
        return RedoMakeSymbol(*entry);
    case UNDO_RENAME_SYMBOL: {
        auto* newName = dynamic_cast<TDataString*>(entry->GetHeld());
        auto* oldName = dynamic_cast<TDataString*>(entry->GetHeld2());
        // Redo renames from the old name to the new, and only when a definition under the old name
        // exists.
        if (!newName || !oldName || !FindSymbol(wxString(oldName->GetText()))) return false;
        return ApplySymbolRename(wxString(oldName->GetText()), wxString(newName->GetText())) != 0;
    }
    case UNDO_IMPORT_SYMBOLS:
        return ExchangeImported(*entry, NOTIFY_SYMBOL_IMPORT_REDONE);
    case UNDO_DELETE_SYMBOL: {
        auto* definition = dynamic_cast<TDataGroupSymbol*>(entry->GetPlaced());
        // Redo takes the definition out of the list again and returns it to held, the state
        // DeleteSymbol left it in.
        if (!definition || entry->GetHeld() || !RemoveSymbol(definition)) return false;
        entry->SetPlaced(nullptr);
        entry->SetHeld(definition);
        UpdateSymbolUsers(wxString(definition->GetName()));
        NotifyObservers(definition, NOTIFY_SYMBOL_DELETE_REDONE);
        return true;
    }
    case UNDO_SYMBOL_REFERENCE:
        // The same exchange as in undo, since the swap is its own reverse.
        return ExchangeReference(*entry);
    default:
        return false;
    }
}
