// The document's symbol list: lookup by name, adding, sorting by use, renaming and refitting.
#include <unordered_map>
#include <vector>

#include "base/command_ids.h"
#include "model/data_managed.h"
#include "model/data_manager.h"
#include "model/symbol.h"

namespace {

// Definitions and the definitions their instances use, by index, with names as they would be
// after renaming oldName to newName.
struct SymbolGraph
{
    std::vector<const TDataGroupSymbol*> nodes;
    std::vector<std::vector<int>> uses;

    SymbolGraph(std::vector<const TDataGroupSymbol*> definitions, const wxString& oldName,
                const wxString& newName)
        : nodes(std::move(definitions)), uses(nodes.size())
    {
        auto effective = [&](const wxString& name) -> const wxString& {
            return !oldName.empty() && name == oldName ? newName : name;
        };
        std::unordered_map<wxString, int> first;
        for (size_t i = 0; i < nodes.size(); ++i)
            first.emplace(effective(nodes[i]->GetName()), static_cast<int>(i));
        std::vector<wxString> names;
        for (size_t i = 0; i < nodes.size(); ++i) {
            names.clear();
            nodes[i]->CollectUsedNames(names);
            for (const wxString& name : names) {
                auto found = first.find(effective(name));
                if (found != first.end()) uses[i].push_back(found->second);
            }
        }
    }

    // Post-order of a depth-first walk in list order: every definition after those it uses.
    // hasCycle tells whether some definition reaches itself.
    std::vector<int> DependencyOrder(bool& hasCycle) const
    {
        enum : char
        {
            kNew,
            kOpen,
            kDone
        };
        std::vector<char> state(nodes.size(), kNew);
        std::vector<int> order;
        order.reserve(nodes.size());
        std::vector<std::pair<int, size_t>> stack;
        hasCycle = false;
        for (size_t root = 0; root < nodes.size(); ++root) {
            if (state[root] != kNew) continue;
            stack.emplace_back(static_cast<int>(root), 0);
            state[root] = kOpen;
            while (!stack.empty()) {
                auto& [node, next] = stack.back();
                if (next < uses[node].size()) {
                    const int used = uses[node][next++];
                    if (state[used] == kOpen) hasCycle = true;
                    if (state[used] != kNew) continue;
                    state[used] = kOpen;
                    stack.emplace_back(used, 0);
                } else {
                    state[node] = kDone;
                    order.push_back(node);
                    stack.pop_back();
                }
            }
        }
        return order;
    }
};

std::vector<const TDataGroupSymbol*> Definitions(const TDataManager& manager)
{
    std::vector<const TDataGroupSymbol*> out;
    out.reserve(static_cast<size_t>(manager.GetSymbolCount()) + 1);
    for (int i = 0; i < manager.GetSymbolCount(); ++i)
        out.push_back(manager.GetSymbol(i));
    return out;
}

} // namespace

void TDataManager::RebuildSymbolIndex() const
{
    const uint64_t nameVersion = TDataGroupSymbol::GetNameVersion();
    if (m_indexedListVersion == m_symbolListVersion && m_indexedNameVersion == nameVersion) return;
    m_symbolIndex.clear();
    m_symbolIndex.reserve(static_cast<size_t>(m_symbols.GetCount()));
    for (int i = 0; i < m_symbols.GetCount(); ++i) {
        TDataGroupSymbol* definition = m_symbols.Get(i);
        m_symbolIndex.emplace(definition->GetName(), definition); // the first of a name wins
    }
    m_indexedListVersion = m_symbolListVersion;
    m_indexedNameVersion = nameVersion;
}

TDataGroupSymbol* TDataManager::FindSymbol(const wxString& name) const
{
    if (m_symbols.GetCount() == 0) return nullptr;
    RebuildSymbolIndex();
    auto found = m_symbolIndex.find(name);
    return found == m_symbolIndex.end() ? nullptr : found->second;
}

bool TDataManager::GetSymbolNames(wxArrayString& names) const
{
    if (m_symbols.GetCount() == 0) return false;
    for (int i = 0; i < m_symbols.GetCount(); ++i)
        names.Add(m_symbols.Get(i)->GetName());
    return true;
}

bool TDataManager::WouldHaveSymbolCycle(const TDataGroupSymbol* extra, const wxString& oldName,
                                        const wxString& newName) const
{
    std::vector<const TDataGroupSymbol*> definitions = Definitions(*this);
    if (extra) definitions.push_back(extra);
    bool hasCycle = false;
    SymbolGraph(std::move(definitions), oldName, newName).DependencyOrder(hasCycle);
    return hasCycle;
}

bool TDataManager::AddSymbol(TDataGroupSymbol* definition)
{
    if (!definition || m_symbols.Contains(definition)) return false;
    if (WouldHaveSymbolCycle(definition, wxString(), wxString())) return false;
    NotifyObservers(definition, NOTIFY_SYMBOL_ADDED);
    if (!m_symbols.Add(definition)) return false;
    AttachInstances(definition);
    InvalidateSymbolIndex();
    return true;
}

bool TDataManager::RemoveSymbol(TDataGroupSymbol* definition)
{
    if (!definition || !m_symbols.Contains(definition)) return false;
    m_symbols.Remove(definition);
    InvalidateSymbolIndex();
    return true;
}

int TDataManager::DeleteAllSymbols()
{
    for (int i = 0; i < m_symbols.GetCount(); ++i)
        delete m_symbols.Get(i);
    m_symbols.Clear();
    InvalidateSymbolIndex();
    return 1;
}

bool TDataManager::SortSymbols()
{
    const int count = m_symbols.GetCount();
    if (count == 0) return false;
    if (count == 1) return true;
    bool hasCycle = false;
    const SymbolGraph graph(Definitions(*this), wxString(), wxString());
    const std::vector<int> order = graph.DependencyOrder(hasCycle);
    std::vector<TDataGroupSymbol*> sorted;
    sorted.reserve(order.size());
    for (int index : order)
        sorted.push_back(m_symbols.Get(index));
    m_symbols.Clear();
    for (TDataGroupSymbol* definition : sorted)
        m_symbols.Add(definition); // within the capacity the list already has
    InvalidateSymbolIndex();
    return true;
}

int TDataManager::UpdateSymbolUsers(const wxString& name)
{
    SortSymbols();
    for (int i = 0; i < m_symbols.GetCount(); ++i)
        m_symbols.Get(i)->UpdateInstances(name);
    void* data = const_cast<wchar_t*>(name.wc_str());
    for (int i = 0; i < GetCount(); ++i) {
        TData* object = m_objects.Get(i);
        if (!object->IsKindOf(KIND_DATA_SYMBOL)) continue;
        NotifyObservers(object, NOTIFY_BEFORE_CHANGE);
        if (object->HandleMessage(MSG_SYMBOL_CHANGED, 0, 0, data) != 0)
            NotifyObservers(object, NOTIFY_AFTER_CHANGE);
    }
    return 1;
}

int TDataManager::ApplySymbolRename(const wxString& oldName, const wxString& newName)
{
    if (newName.empty() || oldName.empty()) return 0;
    if (WouldHaveSymbolCycle(nullptr, oldName, newName)) return 0;
    for (int i = 0; i < m_symbols.GetCount(); ++i)
        m_symbols.Get(i)->RenameSymbol(oldName, newName);
    for (int i = 0; i < GetCount(); ++i) {
        TData* object = m_objects.Get(i);
        if (object->IsKindOf(KIND_DATA_SYMBOL)) static_cast<TDataSymbol*>(object)->Rename(oldName, newName);
    }
    InvalidateSymbolIndex();
    UpdateSymbolUsers(newName);
    NotifyObservers(m_symbols.Get(m_symbols.GetCount() - 1), NOTIFY_SYMBOL_RENAMED);
    return 1;
}
