// The document's symbol list: lookup by name, adding, sorting by use, renaming and refitting.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/intl.h>

#include "base/command_ids.h"
#include "model/data_managed.h"
#include "model/data_manager.h"
#include "model/draw_work.h"
#include "model/symbol.h"

namespace {

// Definitions and the definitions their instances use, by index, with names as they would be
// after renaming oldName to newName.
struct SymbolGraph
{
    // One entry per definition, in the order the caller passed them; a definition's position here
    // is its node index.
    std::vector<const TDataGroupSymbol*> nodes;
    // uses[i] holds, for each name definition i collects from its instances, the index of the
    // first definition carrying that name; a name with no definition adds no edge, and a name
    // collected twice gives two equal edges.
    std::vector<std::vector<int>> uses;

    SymbolGraph(std::vector<const TDataGroupSymbol*> definitions, const wxString& oldName,
                const wxString& newName)
        : nodes(std::move(definitions)), uses(nodes.size())
    {
        // Applies the rename being tested: with oldName empty every name stands as it is, which is
        // how SortSymbols gets the present graph.
        auto effective = [&](const wxString& name) -> const wxString& {
            return !oldName.empty() && name == oldName ? newName : name;
        };
        // emplace keeps the earliest entry, so of several same-named definitions only the first in
        // the list receives edges, as with the name index lookup.
        std::unordered_map<wxString, int> first;
        for (size_t i = 0; i < nodes.size(); ++i)
            first.emplace(effective(nodes[i]->GetName()), static_cast<int>(i));
        std::vector<wxString> names;
        for (size_t i = 0; i < nodes.size(); ++i) {
            // Cleared so names collected for the previous definition do not carry over.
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
        // kNew: not reached yet; kOpen: on the current path; kDone: all its uses emitted. Reaching
        // a kOpen node means the path loops back.
        std::vector<char> state(nodes.size(), kNew);
        std::vector<int> order;
        order.reserve(nodes.size());
        // Pairs of (node, next edge to follow) replace recursion, so the depth of nesting is
        // limited by the heap and not by the call stack.
        std::vector<std::pair<int, size_t>> stack;
        hasCycle = false;
        for (size_t root = 0; root < nodes.size(); ++root) {
            if (state[root] != kNew) continue;
            stack.emplace_back(static_cast<int>(root), 0);
            state[root] = kOpen;
            while (!stack.empty()) {
                // The reference is not used after emplace_back below, which may reallocate the
                // stack.
                auto& [node, next] = stack.back();
                if (next < uses[node].size()) {
                    const int used = uses[node][next++];
                    // An edge back to a node still on the path is a cycle, including a definition
                    // that uses its own name; that node is not entered again, so the walk still
                    // ends and order still holds every node once.
                    if (state[used] == kOpen) hasCycle = true;
                    if (state[used] != kNew) continue;
                    state[used] = kOpen;
                    stack.emplace_back(used, 0);
                } else {
                    state[node] = kDone;
                    // Emitted only after all its uses: with A using B and B using C, starting at
                    // A, order is C, B, A. Inside a cycle, some definition necessarily comes
                    // before one it uses.
                    order.push_back(node);
                    stack.pop_back();
                }
            }
        }
        return order;
    }
};

// Saturating sum of drawn-object counts: any total past kMaxSymbolExpansion is pinned at
// kMaxSymbolExpansion + 1, which still reads as too large and keeps later sums from wrapping.
uint64_t AddExpansions(uint64_t a, uint64_t b)
{
    return std::min<uint64_t>(a + b, kMaxSymbolExpansion + 1); // both at most the cap: no overflow
}

// Definitions about to join a list, and those already in it, as one graph: each definition
// points to the names its instances use, each name to every definition of that name (so that
// whichever of several same-named definitions an instance finds, the checks hold). Strongly
// connected parts with more than one node are cycles. Tarjan's algorithm gives the parts with
// the used ones first, so the drawn-object counts are summed in the same pass.
class SymbolCheck
{
public:
    // Definitions from index firstCandidate on are the ones being judged; earlier ones are the
    // list already held. Node numbers below the definition count are definitions, and the rest are
    // names, numbered in the order they are first met.
    SymbolCheck(const std::vector<const TDataGroupSymbol*>& definitions, size_t firstCandidate)
        : m_definitionCount(definitions.size()), m_firstCandidate(firstCandidate)
    {
        m_uses.resize(m_definitionCount);
        m_drawn.resize(m_definitionCount);
        std::vector<wxString> used;
        for (size_t i = 0; i < m_definitionCount; ++i)
            m_definitionsOfName[NameNode(definitions[i]->GetName()) - m_definitionCount].push_back(i);
        for (size_t i = 0; i < m_definitionCount; ++i) {
            used.clear();
            // Also fills m_drawn[i], the definition's own count to which FinishPart adds the
            // counts of the names it uses.
            definitions[i]->CollectUsedNames(used, &m_drawn[i]);
            m_uses[i].reserve(used.size());
            for (const wxString& name : used)
                m_uses[i].push_back(NameNode(name));
        }
        Run();
    }

    bool IsCyclic(size_t definition) const { return m_cyclic[definition]; }
    bool IsTooLarge(size_t definition) const { return m_tooLarge[definition]; }

private:
    // Returns the node of a name, giving a new name the next free number and an empty list of
    // definitions; a name met again keeps its first number.
    size_t NameNode(const wxString& name)
    {
        auto [it, added] = m_nameIndex.emplace(name, m_definitionCount + m_definitionsOfName.size());
        if (added) m_definitionsOfName.emplace_back();
        return it->second;
    }
    // Definitions point to the names they use and names to their definitions, so edges always
    // alternate kinds and any cycle has at least two nodes.
    const std::vector<size_t>& Edges(size_t node) const
    {
        return node < m_definitionCount ? m_uses[node] : m_definitionsOfName[node - m_definitionCount];
    }
    // Only candidates are refused; a definition already in the list still counts toward its name
    // even when it is too large.
    bool Refused(size_t definition) const
    {
        return definition >= m_firstCandidate && (m_cyclic[definition] || m_tooLarge[definition]);
    }

    void Run()
    {
        const size_t count = m_definitionCount + m_definitionsOfName.size();
        constexpr size_t kUnvisited = static_cast<size_t>(-1);
        // index is the visiting order, and low is the smallest index reachable through nodes still
        // on the stack.
        std::vector<size_t> index(count, kUnvisited), low(count, 0);
        std::vector<char> onStack(count, 0);
        std::vector<size_t> stack;
        std::vector<std::pair<size_t, size_t>> calls; // node, next edge
        // Every node starts at 1, the value kept by definitions found in a cycle.
        m_expansion.assign(count, 1);
        m_cyclic.assign(m_definitionCount, false);
        m_tooLarge.assign(m_definitionCount, false);
        size_t next = 0;
        for (size_t root = 0; root < count; ++root) {
            if (index[root] != kUnvisited) continue;
            calls.emplace_back(root, 0);
            index[root] = low[root] = next++;
            stack.push_back(root);
            onStack[root] = 1;
            while (!calls.empty()) {
                auto& [node, edge] = calls.back();
                const std::vector<size_t>& edges = Edges(node);
                if (edge < edges.size()) {
                    const size_t to = edges[edge++];
                    if (index[to] == kUnvisited) {
                        index[to] = low[to] = next++;
                        stack.push_back(to);
                        onStack[to] = 1;
                        // Descends; the caller's frame resumes at its next edge once this node is
                        // finished.
                        calls.emplace_back(to, 0);
                    } else if (onStack[to]) {
                        // A visited node still on the stack belongs to the same part as the
                        // current path; nodes of finished parts are off the stack and ignored.
                        low[node] = std::min(low[node], index[to]);
                    }
                    continue;
                }
                const size_t done = node;
                calls.pop_back();
                // Passes the finished child's low up to the node that descended into it, as the
                // return of a recursive call would.
                if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
                // A node whose low is below its own index belongs to a part rooted further up, and
                // it stays on the stack.
                if (low[done] != index[done]) continue;
                // The part is done plus everything pushed above it: with stack [a, b, c, d] and
                // done = b, first ends at 1 and the part is [b, c, d].
                size_t first = stack.size();
                while (stack[first - 1] != done)
                    --first;
                --first;
                FinishPart(std::vector<size_t>(stack.begin() + first, stack.end()));
                for (size_t i = first; i < stack.size(); ++i)
                    onStack[stack[i]] = 0;
                stack.resize(first);
            }
        }
    }

    // Every part a node of this one uses is finished already.
    void FinishPart(const std::vector<size_t>& part)
    {
        // Since edges alternate kinds there are no self-loops, so a part of one node is never a
        // cycle and a part of several always is.
        const bool cycle = part.size() > 1;
        for (size_t node : part) {
            if (node >= m_definitionCount) continue;
            if (cycle) {
                m_cyclic[node] = true;
                continue; // an old cycle draws only to the depth guard
            }
            // A single-node part: every name it uses lies in an earlier part, so those counts are
            // final. For example, drawing 3 objects itself with used names {B, B}, where B counts
            // 4, gives 3 + 4 + 4 = 11.
            uint64_t total = m_drawn[node];
            for (size_t name : m_uses[node])
                total = AddExpansions(total, m_expansion[name]);
            m_expansion[node] = total;
            m_tooLarge[node] = total > kMaxSymbolExpansion;
        }
        // Names are handled after definitions so that a name sharing a part with its definitions
        // reads the cyclic flags just set.
        for (size_t node : part) {
            if (node < m_definitionCount) continue;
            uint64_t largest = 0;
            bool found = false;
            for (size_t definition : m_definitionsOfName[node - m_definitionCount]) {
                // A name counts as its largest usable definition, since an instance may find any
                // of them; cyclic definitions and refused candidates are skipped. For example, an
                // old definition counting 5 and a too-large candidate give the name 5, so
                // candidates using it are judged on 5.
                if (Refused(definition) || m_cyclic[definition]) continue;
                largest = std::max(largest, m_expansion[definition]);
                found = true;
            }
            m_expansion[node] = found ? largest : 1; // an instance without definition draws its outline
        }
    }

    size_t m_definitionCount;
    // Index of the first definition being added; see Refused.
    size_t m_firstCandidate;
    std::unordered_map<wxString, size_t> m_nameIndex;
    // Definitions of each name, indexed by the name node minus m_definitionCount.
    std::vector<std::vector<size_t>> m_definitionsOfName;
    // Name nodes used by each definition, one per collected name.
    std::vector<std::vector<size_t>> m_uses;
    // Objects each definition draws itself, as reported by CollectUsedNames.
    std::vector<uint64_t> m_drawn;
    // Per node: drawn objects including everything reached through instances, capped at
    // kMaxSymbolExpansion + 1 by AddExpansions.
    std::vector<uint64_t> m_expansion;
    // Indexed by definition only; name nodes carry no flags.
    std::vector<bool> m_cyclic;
    std::vector<bool> m_tooLarge;
};

// The manager's definitions in list order, so vector index i is symbol i; the spare slot leaves
// room for the extra definition that WouldHaveSymbolCycle appends.
std::vector<const TDataGroupSymbol*> Definitions(const TDataManager& manager)
{
    std::vector<const TDataGroupSymbol*> out;
    out.reserve(static_cast<size_t>(manager.GetSymbolCount()) + 1);
    for (int i = 0; i < manager.GetSymbolCount(); ++i)
        out.push_back(manager.GetSymbol(i));
    return out;
}

} // namespace

// Counts each object as 1, except instances, which count what they draw; the total sticks at
// UINT64_MAX instead of wrapping.
uint64_t TDataManager::CountDrawnObjects() const
{
    uint64_t total = 0;
    for (int i = 0; i < m_objects.GetCount(); ++i) {
        const TData* object = m_objects.Get(i);
        const uint64_t drawn =
            object->IsKindOf(KIND_DATA_SYMBOL) ? static_cast<const TDataSymbol*>(object)->GetDrawnCount() : 1;
        total = drawn > UINT64_MAX - total ? UINT64_MAX : total + drawn;
    }
    return total;
}

// Walks the page in list order against a budget of most. Objects that fit are charged in full.
// Past the budget, instances go into framed at a fixed charge per pass, and, when bounded is
// given, objects that draw within their bound get a share of what is left.
void TDataManager::BoundPageDrawing(uint16_t visibleLayers, uint64_t most, std::vector<const TData*>& framed,
                                    std::vector<TObjectDrawBound>* bounded) const
{
    framed.clear();
    if (bounded) bounded->clear();
    // Only instances are drawn as their frames: a page without any, asked for nothing else, draws
    // what it holds.
    if (TDataSymbol::GetLiveCount() == 0 && !bounded) return;
    uint64_t total = 0;
    // A reserve shared by all bounded objects of this call, used to top up small shares; it only
    // shrinks.
    uint64_t pastBound = kPastBoundDrawWork;
    for (int i = 0; i < m_objects.GetCount(); ++i) {
        const TData* object = m_objects.Get(i);
        if (!object) continue;
        const uint16_t layers = object->GetLayer() & visibleLayers;
        uint64_t passes = 0;
        // Counts visible layers by clearing the lowest set bit each turn: layer 0b1011 with
        // visible 0b0011 leaves 0b0011, giving 2 passes, one drawing per layer.
        for (uint16_t bits = layers; bits; bits &= static_cast<uint16_t>(bits - 1))
            ++passes;
        if (!passes) continue;
        const uint64_t work = object->GetDrawWork();
        // Saturating product, so large work on several layers reads as UINT64_MAX instead of
        // wrapping to a small number.
        const uint64_t drawn = work > UINT64_MAX / passes ? UINT64_MAX : work * passes;
        // The budget still free; it is 0 once total reaches most, after which every later instance
        // is framed.
        const uint64_t left = most - std::min(total, most);
        if (drawn > left && object->IsKindOf(KIND_DATA_SYMBOL)) {
            framed.push_back(object);
            total = AddDrawWork(total, kDrawWorkPerObject * passes);
        } else if (drawn > left && bounded && object->DrawsWithinItsBound()) {
            // The free budget split over the passes: 10 left over 2 passes gives 5 each.
            uint64_t each = left / passes;
            if (each < kMinObjectDrawWork) {
                // Tops the share up from the reserve, never taking more than it holds for all
                // passes, so pastBound cannot go below zero; each then gets at least
                // kDrawWorkPerObject.
                const uint64_t added = std::min(kMinObjectDrawWork - each, pastBound / passes);
                pastBound -= added * passes;
                each = std::max(each + added, kDrawWorkPerObject);
            }
            bounded->push_back({object, each});
            total = AddDrawWork(total, each * passes);
        } else {
            total = AddDrawWork(total, drawn);
        }
    }
    // framed ends sorted by pointer value, not in page order; bounded follows TObjectDrawBound's
    // own ordering.
    std::sort(framed.begin(), framed.end());
    if (bounded) std::sort(bounded->begin(), bounded->end());
}

void TDataManager::InvalidateSymbolIndex()
{
    // Bumping the list version makes the next RebuildSymbolIndex start over.
    ++m_symbolListVersion;
    TDataGroupSymbol::NoteChange();
}

void TDataManager::RebuildSymbolIndex() const
{
    const uint64_t nameVersion = TDataGroupSymbol::GetNameVersion();
    // Rebuilds only when the list or the name version shared by all definitions has changed since
    // the last build.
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
    // An empty list answers null before the index is consulted.
    if (m_symbols.GetCount() == 0) return nullptr;
    RebuildSymbolIndex();
    auto found = m_symbolIndex.find(name);
    return found == m_symbolIndex.end() ? nullptr : found->second;
}

// Appends to names without clearing it; with no definitions it returns false and leaves names as
// they were.
bool TDataManager::GetSymbolNames(wxArrayString& names) const
{
    if (m_symbols.GetCount() == 0) return false;
    for (int i = 0; i < m_symbols.GetCount(); ++i)
        names.Add(m_symbols.Get(i)->GetName());
    return true;
}

// Tests the list plus extra, with oldName read as newName everywhere, on the first-definition
// graph, so only the definition a name finds first is followed.
bool TDataManager::WouldHaveSymbolCycle(const TDataGroupSymbol* extra, const wxString& oldName,
                                        const wxString& newName) const
{
    std::vector<const TDataGroupSymbol*> definitions = Definitions(*this);
    if (extra) definitions.push_back(extra);
    bool hasCycle = false;
    SymbolGraph(std::move(definitions), oldName, newName).DependencyOrder(hasCycle);
    return hasCycle;
}

bool TDataManager::AddSymbol(TDataGroupSymbol* definition, wxString* reason)
{
    // Null and already listed definitions are turned away here without a reason.
    if (!definition || m_symbols.Contains(definition)) return false;
    wxArrayString reasons;
    if (!AddSymbols({definition}, &reasons).empty()) {
        // Only the first reason is passed on; a refusal from the list's own Add carries none and
        // leaves reason as it was.
        if (reason && !reasons.empty()) *reason = reasons[0];
        return false;
    }
    return true;
}

std::vector<TDataGroupSymbol*> TDataManager::AddSymbols(const std::vector<TDataGroupSymbol*>& definitions,
                                                        wxArrayString* reasons)
{
    std::vector<const TDataGroupSymbol*> all = Definitions(*this);
    const size_t firstCandidate = all.size();
    // seen drops nulls, definitions already listed and repeats within the request; these are
    // neither added nor reported as refused.
    std::unordered_set<const TDataGroupSymbol*> seen(all.begin(), all.end());
    std::vector<TDataGroupSymbol*> candidates;
    candidates.reserve(definitions.size());
    for (TDataGroupSymbol* definition : definitions)
        if (definition && seen.insert(definition).second) candidates.push_back(definition);
    // Nothing new: returns before the index is invalidated.
    if (candidates.empty()) return {};
    all.insert(all.end(), candidates.begin(), candidates.end());

    // All candidates are judged together with the list, so a candidate may use a name that only
    // another candidate defines.
    const SymbolCheck check(all, firstCandidate);
    std::vector<TDataGroupSymbol*> refused;
    for (size_t i = 0; i < candidates.size(); ++i) {
        TDataGroupSymbol* definition = candidates[i];
        const size_t node = firstCandidate + i;
        wxString reason;
        if (check.IsCyclic(node))
            reason = wxString::Format(
                _("The symbol \"%s\" contains itself through its instances; it was left out."),
                wxString(definition->GetName()));
        else if (check.IsTooLarge(node))
            reason =
                wxString::Format(_("The symbol \"%s\" would draw more than %s objects; it was left out."),
                                 wxString(definition->GetName()),
                                 wxString::Format("%llu", (unsigned long long)kMaxSymbolExpansion));
        // Observers are notified before the list takes the definition; if the list's Add fails,
        // the definition lands in refused with no reason.
        if (reason.empty()) {
            NotifyObservers(definition, NOTIFY_SYMBOL_ADDED);
            if (m_symbols.Add(definition)) {
                AttachInstances(definition);
                continue;
            }
        }
        if (reasons && !reason.empty()) reasons->Add(reason);
        refused.push_back(definition);
    }
    // Runs even when every candidate was refused.
    InvalidateSymbolIndex();
    return refused;
}

bool TDataManager::RemoveSymbol(TDataGroupSymbol* definition)
{
    if (!definition || !m_symbols.Contains(definition)) return false;
    // UndoMakeSymbol keeps a definition removed this way in its undo entry.
    m_symbols.Remove(definition);
    InvalidateSymbolIndex();
    return true;
}

std::vector<TDataGroupSymbol*> TDataManager::TakeSymbols()
{
    // Hands back every definition in list order and empties the list.
    std::vector<TDataGroupSymbol*> taken;
    taken.reserve(static_cast<size_t>(m_symbols.GetCount()));
    for (int i = 0; i < m_symbols.GetCount(); ++i)
        taken.push_back(m_symbols.Get(i));
    m_symbols.Clear();
    InvalidateSymbolIndex();
    return taken;
}

int TDataManager::DeleteAllSymbols()
{
    // Deletes each definition before emptying the list; the result is always 1.
    for (int i = 0; i < m_symbols.GetCount(); ++i)
        delete m_symbols.Get(i);
    m_symbols.Clear();
    InvalidateSymbolIndex();
    return 1;
}

bool TDataManager::SortSymbols()
{
    const int count = m_symbols.GetCount();
    // No definitions gives false; a single one gives true with nothing changed.
    if (count == 0) return false;
    if (count == 1) return true;
    bool hasCycle = false;
    // Empty old name: the graph of names as they stand now.
    const SymbolGraph graph(Definitions(*this), wxString(), wxString());
    const std::vector<int> order = graph.DependencyOrder(hasCycle);
    std::vector<TDataGroupSymbol*> sorted;
    sorted.reserve(order.size());
    // Dependency order: with A using B and the list [A, B], the result is [B, A]. A cycle does not
    // stop the sort; its members keep the order the walk gave them.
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
    TDataGroupSymbol::NoteChange(); // a definition was edited in place
    // After the sort every definition comes after those it uses, so UpdateInstances runs on used
    // definitions first.
    SortSymbols();
    for (int i = 0; i < m_symbols.GetCount(); ++i)
        m_symbols.Get(i)->UpdateInstances(name);
    // Each instance receives the name's wide characters as the message data.
    void* data = const_cast<wchar_t*>(name.wc_str());
    for (int i = 0; i < GetCount(); ++i) {
        TData* object = m_objects.Get(i);
        if (!object->IsKindOf(KIND_DATA_SYMBOL)) continue;
        NotifyObservers(object, NOTIFY_BEFORE_CHANGE);
        // Every instance gets the before-change note; the after-change note follows only when its
        // handler returns non-zero.
        if (object->HandleMessage(MSG_SYMBOL_CHANGED, 0, 0, data) != 0)
            NotifyObservers(object, NOTIFY_AFTER_CHANGE);
    }
    return 1;
}

int TDataManager::ApplySymbolRename(const wxString& oldName, const wxString& newName)
{
    // Either name empty: nothing is renamed, and the result is 0.
    if (newName.empty() || oldName.empty()) return 0;
    // A rename that would close a cycle among first-found definitions is refused before anything
    // changes.
    if (WouldHaveSymbolCycle(nullptr, oldName, newName)) return 0;
    for (int i = 0; i < m_symbols.GetCount(); ++i)
        m_symbols.Get(i)->RenameSymbol(oldName, newName);
    for (int i = 0; i < GetCount(); ++i) {
        TData* object = m_objects.Get(i);
        if (object->IsKindOf(KIND_DATA_SYMBOL)) static_cast<TDataSymbol*>(object)->Rename(oldName, newName);
    }
    InvalidateSymbolIndex();
    // Re-sorts the list and updates users under the new name, so the last definition notified
    // below is the last in dependency order.
    UpdateSymbolUsers(newName);
    NotifyObservers(m_symbols.Get(m_symbols.GetCount() - 1), NOTIFY_SYMBOL_RENAMED);
    return 1;
}
