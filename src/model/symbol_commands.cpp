// The symbol operations the user runs from the Symbols menu and the document window: choosing,
// naming, deleting, renaming and importing definitions, and the undo of their entries.
#include <algorithm>
#include <memory>
#include <vector>

#include <wx/choicdlg.h>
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
constexpr int kMaxSymbolNameLength = 40;

std::vector<TDataGroupSymbol*> Members(TData* group)
{
    std::vector<TDataGroupSymbol*> out;
    auto* plain = dynamic_cast<TDataGroup*>(group);
    if (!plain) return out;
    for (int i = 0; i < plain->GetCount(); ++i)
        if (auto* definition = dynamic_cast<TDataGroupSymbol*>(plain->GetChild(i))) out.push_back(definition);
    return out;
}
} // namespace

TDataGroupSymbol* TDataManager::ChooseSymbol()
{
    wxArrayString names;
    if (!GetSymbolNames(names) || names.empty()) {
        wxMessageBox(_("There is no symbol available.\nYou must first create or import symbols.\nGo to the "
                       "menu 'Symbols' to do so."),
                     _("Symbol Object"), wxOK | wxICON_INFORMATION);
        return nullptr;
    }
    names.Sort([](const wxString& a, const wxString& b) { return a.compare(b); });
    const wxString chosen = wxGetSingleChoice(_("Symbol Name"), _("Choose Symbol"), names, 0, nullptr);
    if (chosen.empty()) return nullptr;
    return FindSymbol(chosen);
}

bool TDataManager::AskSymbolName(wxString& name)
{
    for (;;) {
        if (!AskText(nullptr, name, _("Symbol"), _("Symbol Name"), kMaxSymbolNameLength)) return false;
        if (!FindSymbol(name)) return true;
        wxMessageBox(_("This name is already in use !\nYou must give a different name."), _("Symbol"),
                     wxOK | wxICON_EXCLAMATION);
    }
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
    RemoveSymbol(definition);
    UpdateSymbolUsers(name);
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
    for (;;) {
        if (!AskSymbolName(newName)) return false;
        if (ApplySymbolRename(oldName, newName)) break;
        wxMessageBox(_("The symbol cannot take this name: it would contain itself through its instances."),
                     _("Symbol"), wxOK | wxICON_EXCLAMATION);
    }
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
    if (!FindDocumentSection(in, kSymbolsSectionName)) return 0;
    int32_t unused = 0;
    int32_t count = 0;
    in.ReadInt(unused).ReadInt(count);
    // Everything is read before anything changes, so that a damaged file leaves the document as
    // it was.
    std::vector<TDataGroupSymbol*> read;
    for (int i = 0; i < count && in.IsOk(); ++i) {
        TStreamable* record = ReadSymbolRecord(in);
        if (!record) break;
        read.push_back(static_cast<TDataGroupSymbol*>(record));
    }
    if (!in.IsOk() || count < 0 || static_cast<int>(read.size()) < count) {
        for (TDataGroupSymbol* definition : read)
            DeleteReadObject(definition);
        if (failure)
            *failure = wxString::Format(_("The symbols of this file could not be read: %d of %d definitions "
                                          "were found before the file ended or was damaged. Nothing was "
                                          "imported."),
                                        static_cast<int>(read.size()), std::max(count, 0));
        return 0;
    }

    auto* added = new TDataGroup();
    auto* replaced = new TDataGroup();
    std::vector<TDataGroupSymbol*> addedHere;
    bool askedReplaceAll = false;
    size_t next = 0;
    wxArrayString refusals;
    for (; next < read.size(); ++next) {
        TDataGroupSymbol* definition = read[next];
        if (definition->GetName().empty()) {
            DeleteReadObject(definition);
            continue;
        }
        // A definition added earlier in this import clashes like one of the document.
        TDataGroupSymbol* existing = FindSymbol(wxString(definition->GetName()));
        if (existing) {
            int answer = wxYES;
            if (!replaceAll) {
                answer = wxMessageBox(wxString(definition->GetName()) +
                                          _("\n\nA symbol with this name exists\nreplace-it ?"),
                                      _("Symbol"), wxYES_NO | wxCANCEL | wxICON_EXCLAMATION);
                if (answer == wxYES && !askedReplaceAll) {
                    askedReplaceAll = true;
                    if (wxMessageBox(_("Replace all symbols ?"), _("Symbol"),
                                     wxYES_NO | wxCANCEL | wxICON_QUESTION) == wxYES)
                        replaceAll = true;
                }
            }
            if (answer == wxCANCEL) break;
            if (answer == wxNO) {
                const int keep = wxMessageBox(_("Do you want to keep this symbol\nunder a different name ?"),
                                              _("Symbol"), wxYES_NO | wxCANCEL | wxICON_QUESTION);
                if (keep == wxCANCEL) break;
                wxString name(definition->GetName());
                if (keep != wxYES || !AskSymbolName(name)) {
                    DeleteReadObject(definition);
                    continue;
                }
                definition->SetName(name);
                existing = nullptr;
            }
        }
        if (existing) RemoveSymbol(existing);
        wxString reason;
        if (!AddSymbol(definition, &reason)) {
            // The definition replaced stays.
            if (existing) AddSymbol(existing);
            if (!reason.empty()) refusals.Add(reason);
            DeleteReadObject(definition);
            continue;
        }
        if (existing) {
            auto mine = std::find(addedHere.begin(), addedHere.end(), existing);
            if (mine != addedHere.end()) {
                // Replacing a definition this import added: it was never the document's.
                addedHere.erase(mine);
                added->Remove(existing);
                delete existing;
            } else {
                replaced->Add(existing);
            }
        }
        added->Add(definition);
        addedHere.push_back(definition);
    }
    // What a Cancel left unread.
    for (; next < read.size(); ++next)
        DeleteReadObject(read[next]);
    if (!refusals.empty()) wxMessageBox(wxJoin(refusals, '\n'), _("Symbol"), wxOK | wxICON_EXCLAMATION);

    const int taken = static_cast<int>(addedHere.size());
    if (taken > 0) NotifyObservers(nullptr, NOTIFY_SYMBOLS_IMPORTED);
    if (m_undo && m_undo->GetCapacity() > 0 && (taken > 0 || replaced->GetCount() > 0)) {
        auto* entry = new TUndoData(m_moduleId);
        entry->SetType(UNDO_IMPORT_SYMBOLS);
        entry->SetPlaced(added);
        entry->SetHeld(replaced);
        m_undo->Push(entry);
    } else {
        // The added definitions live in the list; the replaced ones are nobody's any more.
        while (added->GetCount() > 0)
            added->Remove(added->GetChild(0));
        delete added;
        while (replaced->GetCount() > 0) {
            TData* old = replaced->GetChild(0);
            replaced->Remove(old);
            delete old;
        }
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
    for (TDataGroupSymbol* definition : leaving)
        if (!m_symbols.Contains(definition)) return false;
    for (TDataGroupSymbol* definition : coming)
        if (m_symbols.Contains(definition)) return false;
    for (TDataGroupSymbol* definition : leaving)
        RemoveSymbol(definition);
    const std::vector<TDataGroupSymbol*> refused = AddSymbols(coming);
    if (!refused.empty()) {
        for (TDataGroupSymbol* definition : coming)
            RemoveSymbol(definition);
        AddSymbols(leaving);
        return false;
    }
    entry.ExchangeHeldAndPlaced();
    NotifyObservers(notice == NOTIFY_SYMBOL_IMPORT_UNDONE ? entry.GetHeld() : entry.GetPlaced(), notice);
    return true;
}

bool TDataManager::ExchangeReference(TUndoData& entry)
{
    auto* definition = dynamic_cast<TDataGroupSymbol*>(entry.GetPlaced());
    TData* held = entry.GetHeld();
    if (!definition || !held || !m_symbols.Contains(definition)) return false;
    int x = 0;
    int y = 0;
    definition->GetReference(x, y);
    definition->SetReference(held->x1, held->y1);
    held->x1 = x;
    held->y1 = y;
    TDataGroupSymbol::NoteChange();
    UpdateSymbolUsers(wxString(definition->GetName()));
    return true;
}

bool TDataManager::UndoSymbolRecord(TUndoData* entry)
{
    if (!entry || entry->GetModuleId() != m_moduleId) return false;
    switch (entry->GetType()) {
    case UNDO_MAKE_SYMBOL:
        return UndoMakeSymbol(*entry);
    case UNDO_RENAME_SYMBOL: {
        auto* newName = dynamic_cast<TDataString*>(entry->GetHeld());
        auto* oldName = dynamic_cast<TDataString*>(entry->GetHeld2());
        if (!newName || !oldName || !FindSymbol(wxString(newName->GetText()))) return false;
        return ApplySymbolRename(wxString(newName->GetText()), wxString(oldName->GetText())) != 0;
    }
    case UNDO_IMPORT_SYMBOLS:
        return ExchangeImported(*entry, NOTIFY_SYMBOL_IMPORT_UNDONE);
    case UNDO_DELETE_SYMBOL: {
        auto* definition = dynamic_cast<TDataGroupSymbol*>(entry->GetHeld());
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
        if (!newName || !oldName || !FindSymbol(wxString(oldName->GetText()))) return false;
        return ApplySymbolRename(wxString(oldName->GetText()), wxString(newName->GetText())) != 0;
    }
    case UNDO_IMPORT_SYMBOLS:
        return ExchangeImported(*entry, NOTIFY_SYMBOL_IMPORT_REDONE);
    case UNDO_DELETE_SYMBOL: {
        auto* definition = dynamic_cast<TDataGroupSymbol*>(entry->GetPlaced());
        if (!definition || entry->GetHeld() || !RemoveSymbol(definition)) return false;
        entry->SetPlaced(nullptr);
        entry->SetHeld(definition);
        UpdateSymbolUsers(wxString(definition->GetName()));
        NotifyObservers(definition, NOTIFY_SYMBOL_DELETE_REDONE);
        return true;
    }
    case UNDO_SYMBOL_REFERENCE:
        return ExchangeReference(*entry);
    default:
        return false;
    }
}
