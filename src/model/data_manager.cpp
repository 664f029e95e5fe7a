/*
 * Keeps a document's drawing objects in one ordered list, with a spatial index built on demand
 * beside it, plus the observers to tell, the symbol definitions, a clip copy and an optional undo
 * stack. Plain groups never enter the list: every call that takes one works on its leaf members as
 * CollectTargets gathers them, and definitions are kept out. A change goes to the list first, then
 * to the index (update, erase or reorder), then to NotifyObservers; with an undo stack set, an
 * entry records placed and held objects and, through SaveOrder, the list order to go back to. Undo
 * and Redo check that the document still matches an entry before applying it, exchange its held
 * and placed objects and announce the change.
 */
#include "model/data_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <unordered_set>

#include "base/command_ids.h"
#include "model/data.h"
#include "model/data_group.h"
#include "model/data_managed.h"
#include "model/geometry.h"
#include "model/symbol.h"
#include "model/undo.h"

namespace {

// Null until the canvas installs one through SetViewObserverLookup; GetViewObserver answers null
// for every view until then.
TViewObserverLookup viewObserverLookup = nullptr;

// A point picks what lies within this many pixels of the drawn bounds: the hit tests turn points
// with whole-pixel rounding.
constexpr int kPickMargin = 2;

// Below this many steps (objects times list length) a scan per object is cheaper than a table.
constexpr int64_t kDirectScanWork = 4096;

// Symbol definitions are kept out of the object list: CollectTargets skips them and AppendTargets
// refuses them.
bool IsDefinition(const TData* object)
{
    return object->IsKindOf(KIND_DATA_GROUP_SYMBOL);
}

// The area the hit search compares, truncated toward zero.
int32_t TruncatedArea(double area)
{
    // NaN is the one value unequal to itself. It maps to INT32_MAX, so in FindObjectAt any hit
    // with a real area replaces it; alone it is still picked, because the first hit always takes
    // the place.
    if (!(area == area)) return INT32_MAX; // NaN never wins
    return TruncateToInt(area);
}

// Null-safe delivery of a notice with no arguments; the object's answer is ignored.
void SendMessage(TData* object, int code)
{
    if (object) object->HandleMessage(code, 0, 0, nullptr);
}

} // namespace

void SetViewObserverLookup(TViewObserverLookup lookup)
{
    viewObserverLookup = lookup;
}

// Null for a null view as well as before a lookup is installed.
TDataManaged* GetViewObserver(TClient* view)
{
    return view && viewObserverLookup ? viewObserverLookup(view) : nullptr;
}

TDataManager::TDataManager()
    : m_objects(TDataList::kDefaultCapacity, TDataList::kDefaultGrowStep),
      m_observers(TDataList::kDefaultCapacity, TDataList::kDefaultGrowStep),
      m_symbols(TDataList::kDefaultCapacity, TDataList::kDefaultGrowStep)
{
}

// The document owns its listed objects. The index is emptied first so it names no deleted object.
// The clip goes through DeleteOwned because a cloned plain group holds clones of its members. The
// definitions go last.
TDataManager::~TDataManager()
{
    m_index.Clear();
    for (int i = 0; i < m_objects.GetCount(); ++i)
        delete m_objects.Get(i);
    m_objects.Clear();
    DeleteOwned(m_clip);
    m_clip = nullptr;
    DeleteAllSymbols();
}

void TDataManager::DeleteOwned(TData* object)
{
    if (object) TDataGroup::DeleteOwned(object);
}

// Flattens object into the leaf objects the list holds, appending to out without clearing it. A
// plain group gives its members depth-first in member order; null and definition members are
// dropped, and a group nested deeper than kMaxReadDepth gives nothing. Any other object, groups of
// other kinds included, is one target. Example: group {A, group {B, C}, definition D} gives A, B,
// C.
void TDataManager::CollectTargets(TData* object, std::vector<TData*>& out)
{
    struct Walker
    {
        std::vector<TData*>& out;
        void Walk(TData* item, int depth)
        {
            if (!item) return;
            if (TDataGroup* group = TDataGroup::AsPlainGroup(item)) {
                if (depth > TDataGroup::kMaxReadDepth) return;
                for (int i = 0; i < group->GetCount(); ++i)
                    Walk(group->GetChild(i), depth + 1);
            } else if (!IsDefinition(item)) {
                out.push_back(item);
            }
        }
    };
    // The reservation counts only top-level members; nested groups may grow out beyond it.
    if (TDataGroup* group = TDataGroup::AsPlainGroup(object))
        out.reserve(out.size() + size_t(group->GetCount()));
    Walker{out}.Walk(object, 0);
}

// Gives every symbol instance inside object this manager, looking through groups of any kind
// (DATA_GROUP flag) down to the same depth limit as reading.
void TDataManager::AttachInstances(TData* object)
{
    struct Walker
    {
        TDataManager* manager;
        void Walk(TData* item, int depth)
        {
            if (!item || depth > TDataGroup::kMaxReadDepth) return;
            if (item->IsKindOf(KIND_DATA_SYMBOL)) {
                static_cast<TDataSymbol*>(item)->SetManager(manager);
            } else if (item->TestFlag(DATA_GROUP)) {
                if (auto* group = dynamic_cast<TDataGroup*>(item))
                    for (int i = 0; i < group->GetCount(); ++i)
                        Walk(group->GetChild(i), depth + 1);
            }
        }
    };
    Walker{this}.Walk(object, 0);
}

// For a plain group, a new flat group that refers to its leaf targets without cloning them, so an
// undo entry never holds the caller's group; any other object comes back as itself. Null when
// allocation or an Add fails; deleting the partial copy frees its list only, never the targets.
TData* TDataManager::GroupCopy(TData* object) const
{
    if (!TDataGroup::AsPlainGroup(object)) return object;
    std::vector<TData*> targets;
    CollectTargets(object, targets);
    auto* copy = new (std::nothrow) TDataGroup();
    if (!copy) return nullptr;
    for (TData* target : targets)
        if (!copy->Add(target)) {
            delete copy;
            return nullptr;
        }
    return copy;
}

bool TDataManager::AddToList(TData* object)
{
    return AppendTargets(object, true);
}

// Appends object, or a plain group's leaf targets, to the end of the list and attaches their
// symbol instances. indexed is false only when the caller reorders the index afterwards
// (RestoreOrder). For a group, false means at least one target was refused while the others stay
// added; an empty plain group adds nothing and answers true.
bool TDataManager::AppendTargets(TData* object, bool indexed)
{
    if (!object) return false;
    if (!TDataGroup::AsPlainGroup(object)) {
        if (IsDefinition(object) || !m_objects.Add(object)) return false;
        if (indexed) m_index.Append(object);
        AttachInstances(object);
        return true;
    }
    std::vector<TData*> targets;
    CollectTargets(object, targets);
    if (indexed) m_index.Reserve(targets.size());
    bool all = true;
    for (TData* target : targets) {
        if (m_objects.Add(target)) {
            if (indexed) m_index.Append(target);
            AttachInstances(target);
        } else {
            all = false;
        }
    }
    return all;
}

// Forgets every object without deleting any; the caller keeps them.
void TDataManager::ClearList()
{
    m_objects.Clear();
    m_index.Clear();
}

// Built from the current list by the first query that finds it unbuilt; after that Append, Update,
// Erase and Reorder keep it in step with the list.
const TSpatialIndex& TDataManager::Index() const
{
    if (!m_index.IsBuilt()) m_index.Build(m_objects);
    return m_index;
}

void TDataManager::UpdateIndex(TData* object)
{
    // An unbuilt index has nothing to correct: the next Index call builds it from current bounds.
    if (!object || !m_index.IsBuilt()) return;
    if (!TDataGroup::AsPlainGroup(object)) {
        m_index.Update(object);
        return;
    }
    std::vector<TData*> targets;
    CollectTargets(object, targets);
    for (TData* target : targets)
        m_index.Update(target);
}

// Takes object, or every leaf target of a plain group, out of the list and the index without
// deleting any, and answers true for any non-null object, listed or not. One target is removed
// directly; several go through a single RemoveEach call with a temporary list.
bool TDataManager::RemoveFromList(TData* object)
{
    if (!object) return false;
    if (!TDataGroup::AsPlainGroup(object)) {
        m_objects.Remove(object);
        m_index.Erase(object);
        return true;
    }
    std::vector<TData*> targets;
    CollectTargets(object, targets);
    if (targets.size() == 1) {
        m_objects.Remove(targets[0]);
        m_index.Erase(targets[0]);
        return true;
    }
    TDataList removed(static_cast<int>(targets.size()), TDataList::kDefaultGrowStep);
    for (TData* target : targets)
        removed.Add(target);
    // An absent pointer removes nothing from either.
    m_objects.RemoveEach(removed);
    for (TData* target : targets)
        m_index.Erase(target);
    return true;
}

// A plain group counts as contained when every leaf target is listed; an empty one always does.
// The method follows the work: 10 targets in a 300-object list are 3000 steps, within
// kDirectScanWork, so each is looked up directly; 100 targets make 30000, so a set of targets is
// emptied in one pass over the list, stopping once all are found.
bool TDataManager::Contains(const TData* object) const
{
    if (!object) return false;
    TData* item = const_cast<TData*>(object);
    if (!TDataGroup::AsPlainGroup(item)) return m_objects.Contains(object);
    std::vector<TData*> targets;
    CollectTargets(item, targets);
    if (targets.empty()) return true;
    if (int64_t(targets.size()) * GetCount() <= kDirectScanWork) {
        for (TData* target : targets)
            if (!m_objects.Contains(target)) return false;
        return true;
    }
    std::unordered_set<const TData*> missing(targets.begin(), targets.end());
    for (int i = 0; i < GetCount() && !missing.empty(); ++i)
        missing.erase(m_objects.Get(i));
    return missing.empty();
}

// Removes only the group's direct members, not nested ones, skipping null; the answer counts the
// members named, listed or not. Neither the group nor its members are deleted.
int TDataManager::RemoveGroupMembers(TDataGroup* group)
{
    if (!group) return 0;
    TDataList removed(std::max(group->GetCount(), 1), TDataList::kDefaultGrowStep);
    for (int i = 0; i < group->GetCount(); ++i)
        if (TData* member = group->GetChild(i)) removed.Add(member);
    m_objects.RemoveEach(removed);
    for (int i = 0; i < removed.GetCount(); ++i)
        m_index.Erase(removed.Get(i));
    return removed.GetCount();
}

// Observers are told in the order they were added; the destructor deletes none of them.
void TDataManager::AddObserver(TDataManaged* observer)
{
    m_observers.Add(observer);
}

void TDataManager::RemoveObserver(TDataManaged* observer)
{
    m_observers.Remove(observer);
}

void TDataManager::NotifyObservers(TData* object, int code)
{
    // A changed object is measured when its change is announced, before the observers look at it.
    // One that entered the list was measured there, and is measured again after the observers: a
    // view that takes an object brings it up to date (an automatic text gets its text), which is
    // the only change an observer makes. The notice before a change and an order change leave
    // every object as the index has it.
    if (code == NOTIFY_AFTER_CHANGE) UpdateIndex(object);
    for (int i = 0; i < m_observers.GetCount(); ++i)
        if (TDataManaged* observer = m_observers.Get(i)) observer->Notify(object, code);
    if (code == NOTIFY_ADDED && m_observers.GetCount() > 0) UpdateIndex(object);
}

// Entries are stamped with moduleId, and Undo and Redo refuse entries of another module, so one
// stack can serve several modules.
void TDataManager::SetUndoModule(DModuleUndo* stack, int moduleId)
{
    m_undo = stack;
    m_moduleId = moduleId;
}

// The undo stack is emptied before the objects go, since its entries refer to listed objects (an
// add entry places the object itself). Definitions and observers are left as they are, no observer
// is told, and the answer is always 1.
int TDataManager::DeleteAll()
{
    if (m_undo) m_undo->Clear();
    DeleteOwned(m_clip);
    m_clip = nullptr;
    m_index.Clear();
    for (int i = 0; i < m_objects.GetCount(); ++i)
        delete m_objects.Get(i);
    m_objects.Clear();
    return 1;
}

// Answers 0 when AddToList refuses. Observers hear of the object before the undo entry is made.
// The entry places a flat copy for a plain group, so it never refers to the caller's group; when
// the copy cannot be made the add stands with no undo record.
int TDataManager::AddObject(TData* object, int notifyCode, bool notify, bool undoable)
{
    if (!object || !AddToList(object)) return 0;
    if (notify) NotifyObservers(object, notifyCode);
    if (undoable && m_undo) {
        if (TData* placed = GroupCopy(object)) {
            auto* entry = new TUndoData(m_moduleId);
            entry->SetType(UNDO_ADD);
            entry->SetPlaced(placed);
            m_undo->Push(entry);
        }
    }
    return 1;
}

int TDataManager::DeleteObject(TData* object)
{
    if (!object) return 0;
    // Only what is in the document is deleted; anything else stays the caller's.
    std::vector<TData*> targets;
    // Targets are gathered before the checks so the same set is deleted at the end; a plain group
    // must have every leaf target listed.
    CollectTargets(object, targets);
    TDataGroup* group = TDataGroup::AsPlainGroup(object);
    if (!group && !m_objects.Contains(object)) return 0;
    if (group && !Contains(group)) return 0;

    TUndoData* entry = nullptr;
    TData* held = nullptr;
    // With undo, the current order is saved before removal and the entry holds the object, or a
    // flat copy of a plain group, instead of deleting it; only held objects receive
    // MSG_REMOVED_FROM_DOCUMENT. If the order or the copy cannot be made, the entry is dropped and
    // the objects are deleted as without undo.
    if (m_undo) {
        entry = new TUndoData(m_moduleId);
        held = entry->SaveOrder(this) ? GroupCopy(object) : nullptr;
        if (!held) {
            delete entry;
            entry = nullptr;
        } else {
            entry->SetType(UNDO_DELETE);
            entry->SetHeld(held);
            SendMessage(held, MSG_REMOVED_FROM_DOCUMENT);
        }
    }
    RemoveFromList(object);
    // Observers are told once the list no longer has the object, while it is still alive.
    NotifyObservers(object, NOTIFY_REMOVED);
    if (entry) {
        // When the stack cannot keep it, the entry deletes the objects with itself.
        m_undo->Push(entry);
    } else {
        // Deletes the leaf targets; a plain group is emptied so it names no deleted member, but
        // the group itself stays the caller's.
        for (TData* target : targets)
            delete target;
        if (group) group->Clear();
    }
    return 1;
}

bool TDataManager::EditObject(TData* object, TDataManaged* observer, int command)
{
    if (!object || !observer) return false;
    // A one-member plain group is edited as that member, so the snapshot and the entry concern the
    // object itself.
    if (TDataGroup* group = TDataGroup::AsPlainGroup(object))
        if (group->GetCount() == 1 && group->GetChild(0)) object = group->GetChild(0);

    // The snapshot is a deep clone and is taken only when an undo stack can keep it.
    TData* before = m_undo ? object->Clone(nullptr, 1) : nullptr;
    const int result = observer->Edit(object, command);
    if (result == 0) {
        DeleteOwned(before);
        return false;
    }
    // Explode: each target puts its pieces into pieces through HandleMessage(ID_EXPLODE), and the
    // targets that added any gather in exploded. Example: targets A and B where only A gives 3
    // pieces: exploded has A alone, so held becomes A itself, A leaves the list and the 3 pieces
    // are appended while B stays.
    if (result == ID_EXPLODE) {
        DeleteOwned(before);
        if (!m_undo) return false; // nothing can keep the exploded object
        auto* entry = new TUndoData(m_moduleId);
        auto* pieces = new TDataGroup();
        if (!entry->SaveOrder(this)) {
            delete pieces;
            delete entry;
            return false;
        }
        // Only the objects that gave pieces leave the document.
        std::vector<TData*> targets;
        CollectTargets(object, targets);
        auto* exploded = new TDataGroup();
        for (TData* target : targets) {
            const int had = pieces->GetCount();
            target->HandleMessage(ID_EXPLODE, 0, 0, pieces);
            if (pieces->GetCount() > had) exploded->Add(target);
        }
        // With no pieces nothing changed; everything made here is discarded and the edit answers
        // false.
        if (pieces->GetCount() == 0 || exploded->GetCount() == 0) {
            pieces->DeleteAll();
            delete pieces;
            delete exploded;
            delete entry;
            return false;
        }
        TData* held = exploded;
        if (exploded->GetCount() == 1) {
            held = exploded->GetChild(0);
            delete exploded;
        }
        // The exploded objects leave and the pieces go to the end of the list; undo gives back the
        // saved order.
        RemoveFromList(held);
        AddToList(pieces);
        entry->SetType(UNDO_EXPLODE);
        entry->SetPlaced(pieces);
        entry->SetHeld(held);
        NotifyObservers(object, NOTIFY_AFTER_CHANGE);
        m_undo->Push(entry);
        return true;
    }
    TUndoData* entry = nullptr;
    // The entry places the edited object (a flat copy for a plain group) and holds the snapshot of
    // its former state.
    if (m_undo && before) {
        if (TData* placed = GroupCopy(object)) {
            entry = new TUndoData(m_moduleId);
            entry->SetType(UNDO_MODIFY);
            entry->SetPlaced(placed);
            entry->SetHeld(before);
        }
    }
    // The snapshot stands for the former state in the before notice, which goes out after the edit
    // has happened; without an entry it is deleted once every observer has seen it, so none may
    // keep it.
    if (before) NotifyObservers(before, NOTIFY_BEFORE_CHANGE);
    NotifyObservers(object, NOTIFY_AFTER_CHANGE);
    if (entry)
        m_undo->Push(entry);
    else
        DeleteOwned(before);
    return true;
}

int TDataManager::BringToTop(TData* object, bool noUndo)
{
    return MoveObjects(object, noUndo, UNDO_TO_TOP);
}

int TDataManager::Raise(TData* object, bool noUndo)
{
    return MoveObjects(object, noUndo, UNDO_RAISE);
}

int TDataManager::Lower(TData* object, bool noUndo)
{
    return MoveObjects(object, noUndo, UNDO_LOWER);
}

int TDataManager::BringToBottom(TData* object, bool noUndo)
{
    return MoveObjects(object, noUndo, UNDO_TO_BOTTOM);
}

// Computes the list order after moving targets and answers whether it differs from the current
// one. False with fewer than two objects, no targets, a single target that is not listed, or an
// unknown type; with several targets, unlisted ones are ignored.
bool TDataManager::MovedOrder(const std::vector<TData*>& targets, int type, std::vector<TData*>& out) const
{
    const int count = GetCount();
    if (count <= 1 || targets.empty()) return false;
    std::vector<char> selected(static_cast<size_t>(count), 0);
    if (targets.size() == 1) {
        const int index = m_objects.IndexOf(targets[0]);
        if (index < 0) return false;
        selected[index] = 1;
    } else {
        std::unordered_set<const TData*> marks(targets.begin(), targets.end());
        for (int i = 0; i < count; ++i)
            selected[i] = marks.count(m_objects.Get(i)) ? 1 : 0;
    }
    out.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[i] = m_objects.Get(i);
    switch (type) {
    case UNDO_TO_TOP:
    // Example: list A B C D with B and D moved: to top gives A C B D, to bottom B D A C. Only for
    // bottom does pass 0 take the moved objects.
    case UNDO_TO_BOTTOM: {
        // The moved objects go to one end in their order; the others keep theirs.
        const bool selectedFirst = type == UNDO_TO_BOTTOM;
        std::vector<TData*> moved;
        moved.reserve(out.size());
        for (int pass = 0; pass < 2; ++pass) {
            const char wanted = (pass == 0) == selectedFirst ? 1 : 0;
            for (int i = 0; i < count; ++i)
                if (selected[i] == wanted) moved.push_back(out[i]);
        }
        out.swap(moved);
        break;
    }
    // Going from the end toward the start lets a run of moved objects cross one unmoved object as
    // a block. Example: A B C D with B and C moved: i=2 swaps C and D, then i=1 swaps B and D,
    // giving A D B C. With C and D moved nothing changes and the answer is false.
    case UNDO_RAISE:
        // Each moved object steps over the next object that is not moved.
        for (int i = count - 2; i >= 0; --i)
            if (selected[i] && !selected[i + 1]) {
                std::swap(out[i], out[i + 1]);
                std::swap(selected[i], selected[i + 1]);
            }
        break;
    // The mirror of raise, going from the start: each moved object steps below the previous
    // unmoved one.
    case UNDO_LOWER:
        for (int i = 1; i < count; ++i)
            if (selected[i] && !selected[i - 1]) {
                std::swap(out[i], out[i - 1]);
                std::swap(selected[i], selected[i - 1]);
            }
        break;
    default:
        return false;
    }
    // Only an order that really changed is applied and recorded.
    for (int i = 0; i < count; ++i)
        if (out[i] != m_objects.Get(i)) return true;
    return false;
}

// The new order is computed first, so a move that changes nothing records and changes nothing. The
// undo entry is made while the list still has the old order, which SaveOrder keeps. noUndo also
// silences the notice: Redo passes true and sends its own.
int TDataManager::MoveObjects(TData* object, bool noUndo, int type)
{
    if (!object) return 0;
    std::vector<TData*> targets;
    CollectTargets(object, targets);
    std::vector<TData*> order;
    if (!MovedOrder(targets, type, order)) return 0;
    if (!noUndo) RecordOrderUndo(object, TDataGroup::AsPlainGroup(object), type);
    m_objects.Clear();
    for (TData* item : order)
        m_objects.Add(item); // within the capacity the list already has
    m_index.Reorder(m_objects);
    if (!noUndo) NotifyObservers(object, NOTIFY_ORDER_CHANGED);
    return 1;
}

// Saves the present order and places the moved object (a flat copy for a plain group); answers
// whether the stack took the entry. A failed SaveOrder or copy drops the entry and records
// nothing.
bool TDataManager::RecordOrderUndo(TData* object, TDataGroup* plainGroup, int type)
{
    if (!m_undo || !object) return false;
    auto* entry = new TUndoData(m_moduleId);
    TData* placed = entry->SaveOrder(this) ? (plainGroup ? GroupCopy(plainGroup) : object) : nullptr;
    if (!placed) {
        delete entry;
        return false;
    }
    entry->SetType(type);
    entry->SetPlaced(placed);
    return m_undo->Push(entry) > 0;
}

// Of the objects hit at point on a layer in layerMask, the one with the smallest truncated area
// wins, so a small object inside a larger one is picked: areas 100 and 5000 give the 100 one. Ties
// keep the earlier candidate in the index's order, as only a strictly smaller area replaces.
TData* TDataManager::FindObjectAt(const wxPoint& point, uint16_t layerMask) const
{
    if (GetCount() == 0) return nullptr;
    std::vector<TData*> candidates;
    Index().Query(TRect(point, point), kPickMargin, candidates);
    TData* best = nullptr;
    int32_t bestArea = 0;
    for (TData* object : candidates) {
        const uint16_t layer = object->GetLayer();
        if (!object->HitTest(point.x, point.y) || !(layer & layerMask)) continue;
        const int32_t area = TruncatedArea(object->GetArea());
        if (!best || area < bestArea) {
            best = object;
            bestArea = area;
        }
    }
    return best;
}

// Adds every hit on an allowed layer to out, which only refers to them; the count includes only
// the objects out accepted.
int TDataManager::CollectObjectsAt(TDataGroup* out, const wxPoint& point, uint16_t layerMask) const
{
    if (!out || GetCount() == 0) return 0;
    std::vector<TData*> candidates;
    Index().Query(TRect(point, point), kPickMargin, candidates);
    int found = 0;
    for (TData* object : candidates) {
        const uint16_t layer = object->GetLayer();
        if (object->HitTest(point.x, point.y) && (layer & layerMask) && out->Add(object)) ++found;
    }
    return found;
}

// Clears out first. When the index reports that the normalized area covers it, the whole list is
// returned in list order with no query; otherwise the index answers with no margin.
int TDataManager::FindObjectsInArea(const TRect& area, std::vector<TData*>& out) const
{
    out.clear();
    if (GetCount() == 0) return 0;
    const TSpatialIndex& index = Index();
    TRect normal(area);
    normal.Normalize();
    if (index.Covers(normal)) {
        out.reserve(static_cast<size_t>(GetCount()));
        for (int i = 0; i < GetCount(); ++i)
            out.push_back(m_objects.Get(i));
    } else {
        index.Query(normal, 0, out);
    }
    return static_cast<int>(out.size());
}

// Starts from the area search's objects and keeps those whose rotated bounds pass IsInside against
// the band.
int TDataManager::FindObjectsInside(const TRect& band, std::vector<TData*>& out) const
{
    TRect normal(band);
    normal.Normalize();
    FindObjectsInArea(normal, out);
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&normal](const TData* object) {
                                 TRect bounds;
                                 object->GetBounds(&bounds, BOUNDS_ROTATED);
                                 return !bounds.IsInside(normal);
                             }),
              out.end());
    return static_cast<int>(out.size());
}

// Counts the listed objects that answered non-zero, while a definition's answer is added as its
// value. flagMask 0xFFFF reaches every listed object, any other mask only those whose TestFlag on
// it is true.
int TDataManager::BroadcastMessage(uint16_t flagMask, int code, int a, int b, void* data)
{
    int answered = 0;
    auto deliver = [&](TData* object) {
        if (object->HandleMessage(code, a, b, data) != 0) ++answered;
        // The message may have changed what the object draws (an automatic text its text).
        m_index.Update(object);
    };
    if (flagMask == DATA_FIELD_TEXT && m_index.IsBuilt()) {
        // Sent before every paint: only the automatic texts, found without a look at the others.
        // An index that is not there yet is not built for it: an export needs none.
        std::vector<TData*> fields;
        Index().FieldObjects(fields);
        for (TData* object : fields)
            deliver(object);
    } else {
        for (int i = 0; i < GetCount(); ++i) {
            TData* object = m_objects.Get(i);
            if (object && (flagMask == 0xFFFF || object->TestFlag(flagMask))) deliver(object);
        }
    }
    for (int i = 0; i < GetSymbolCount(); ++i)
        if (TDataGroupSymbol* definition = m_symbols.Get(i))
            answered += definition->HandleMessage(code, a, b, data);
    return answered;
}

// The clone is made before the old clip is deleted, so passing the current clip object keeps it
// readable while it is cloned. Null empties the clip; the answer is always 1.
int TDataManager::SetClipObject(const TData* object)
{
    TData* copy = object ? object->Clone(nullptr, 1) : nullptr;
    DeleteOwned(m_clip);
    m_clip = copy;
    return 1;
}

// ---- Undo and redo ----

bool TDataManager::RestoreOrder(TUndoData& entry)
{
    // Refills the list from the entry's saved order with no per-object index work, then lets the
    // index follow the new order in one Reorder. The saved group is emptied afterwards; it only
    // referred to the objects.
    TDataGroup* order = entry.GetOrderGroup();
    if (!order) return false;
    m_objects.Clear();
    AppendTargets(order, false);
    order->Clear();
    m_index.Reorder(m_objects);
    return true;
}

bool TDataManager::OrderMatchesList(TDataGroup* order) const
{
    // The saved order may be restored only when it names as many objects as are listed and each of
    // them is listed.
    if (!order || order->GetCount() != GetCount()) return false;
    return Contains(order);
}

// Whether restoring the saved order gives back the document with the entering objects in and
// the leaving ones out, so that nothing is lost or doubled.
bool TDataManager::OrderFits(const TDataManager& manager, TDataGroup* order, TData* entering, TData* leaving)
{
    // Example: list {A, B}, undoing the delete of C with saved order {A, C, B}: nothing leaves, C
    // enters and was absent, and {A, B, C} has the 3 members of the order, so it fits. A plain
    // group's members count one level deep.
    if (!order || order->GetCount() == 0) return false;
    std::unordered_set<const TData*> present;
    present.reserve(static_cast<size_t>(manager.GetCount()));
    for (int i = 0; i < manager.GetCount(); ++i)
        present.insert(manager.GetObject(i));
    auto members = [](TData* object, std::vector<const TData*>& out) {
        if (!object) return;
        if (TDataGroup* group = TDataGroup::AsPlainGroup(object)) {
            for (int i = 0; i < group->GetCount(); ++i)
                if (group->GetChild(i)) out.push_back(group->GetChild(i));
        } else {
            out.push_back(object);
        }
    };
    std::vector<const TData*> in, out;
    members(entering, in);
    members(leaving, out);
    for (const TData* object : out)
        if (!present.erase(object)) return false;
    for (const TData* object : in)
        if (!present.insert(object).second) return false;
    if (static_cast<int>(present.size()) != order->GetCount()) return false;
    for (int i = 0; i < order->GetCount(); ++i)
        if (!present.count(order->GetChild(i))) return false;
    return true;
}

bool TDataManager::Undo(TUndoData* entry)
{
    // An entry of another module is left to the manager it belongs to.
    if (!entry || entry->GetModuleId() != m_moduleId) return false;
    TData* held = entry->GetHeld();
    TData* placed = entry->GetPlaced();
    switch (entry->GetType()) {
    case UNDO_ADD:
    case UNDO_ADD_OLD:
        // Undo of an add: the object must still be listed and nothing held. It leaves the list,
        // and after the exchange the entry holds it for redo.
        if (!placed || held || !Contains(placed)) return false;
        RemoveFromList(placed);
        entry->ExchangeHeldAndPlaced();
        SendMessage(placed, MSG_REMOVED_FROM_DOCUMENT);
        NotifyObservers(placed, NOTIFY_REMOVED);
        return true;
    case UNDO_DELETE:
    case UNDO_DELETE_OLD:
        // Undo of a delete: the held object enters through the restored order, which puts it back
        // where it stood rather than at the end.
        if (!held || placed || !OrderFits(*this, entry->GetOrderGroup(), held, nullptr)) return false;
        SendMessage(held, MSG_ADDED_TO_DOCUMENT);
        RestoreOrder(*entry);
        entry->ExchangeHeldAndPlaced();
        NotifyObservers(held, NOTIFY_ADDED);
        return true;
    case UNDO_MODIFY: {
        if (!held || !placed || !Contains(placed)) return false;
        // Undo of a modify: the present state is cloned into after, the held snapshot is copied
        // into the placed object, and after becomes the held snapshot so redo can return. Without
        // a clone nothing changes.
        TData* after = placed->Clone(nullptr, 1);
        if (!after) return false;
        held->Clone(placed, 0);
        NotifyObservers(after, NOTIFY_BEFORE_CHANGE);
        NotifyObservers(placed, NOTIFY_AFTER_CHANGE);
        entry->DeleteHeld();
        entry->SetHeld(after);
        return true;
    }
    case UNDO_TO_TOP:
    case UNDO_RAISE:
    case UNDO_LOWER:
    case UNDO_TO_BOTTOM:
        // The saved order must name exactly the listed objects, since moving adds or removes none.
        if (!placed || !entry->HasOrder() || !OrderMatchesList(entry->GetOrderGroup())) return false;
        RestoreOrder(*entry);
        NotifyObservers(placed, NOTIFY_ORDER_CHANGED);
        return true;
    case UNDO_EXPLODE:
        // Undo of an explode: the held originals enter and the placed pieces leave through the
        // saved order; after the exchange the entry holds the pieces and places the originals.
        if (!held || !placed || !OrderFits(*this, entry->GetOrderGroup(), held, placed)) return false;
        SendMessage(held, MSG_ADDED_TO_DOCUMENT);
        RestoreOrder(*entry);
        entry->ExchangeHeldAndPlaced();
        NotifyObservers(held, NOTIFY_BEFORE_CHANGE);
        NotifyObservers(placed, NOTIFY_AFTER_CHANGE);
        return true;
    default:
        return UndoSymbolRecord(entry);
    }
}

bool TDataManager::Redo(TUndoData* entry)
{
    if (!entry || entry->GetModuleId() != m_moduleId) return false;
    TData* held = entry->GetHeld();
    TData* placed = entry->GetPlaced();
    switch (entry->GetType()) {
    case UNDO_ADD:
    case UNDO_ADD_OLD:
        if (!held || placed) return false;
        SendMessage(held, MSG_ADDED_TO_DOCUMENT);
        // Redo of an add appends the held object at the end of the list through AddToList.
        AddToList(held);
        entry->ExchangeHeldAndPlaced();
        NotifyObservers(held, NOTIFY_ADDED);
        return true;
    case UNDO_DELETE:
    case UNDO_DELETE_OLD:
        // The order is saved before removal so a later undo puts the object back where it stands
        // now.
        if (!placed || held || !Contains(placed) || !entry->SaveOrder(this)) return false;
        RemoveFromList(placed);
        SendMessage(placed, MSG_REMOVED_FROM_DOCUMENT);
        entry->ExchangeHeldAndPlaced();
        NotifyObservers(placed, NOTIFY_REMOVED);
        return true;
    case UNDO_MODIFY: {
        if (!held || !placed || !Contains(placed)) return false;
        // Mirror of undo: the present state becomes the held snapshot once the old one is copied
        // in; here the before notice goes out with the object itself, ahead of the copy.
        TData* before = placed->Clone(nullptr, 1);
        if (!before) return false;
        NotifyObservers(placed, NOTIFY_BEFORE_CHANGE);
        held->Clone(placed, 0);
        NotifyObservers(placed, NOTIFY_AFTER_CHANGE);
        entry->DeleteHeld();
        entry->SetHeld(before);
        return true;
    }
    case UNDO_TO_TOP:
    case UNDO_RAISE:
    case UNDO_LOWER:
    case UNDO_TO_BOTTOM:
        // MoveObjects with noUndo records nothing and sends no notice, so the order is saved here
        // and the notice is sent below.
        if (!placed || !Contains(placed) || !entry->SaveOrder(this)) return false;
        MoveObjects(placed, true, entry->GetType());
        NotifyObservers(placed, NOTIFY_ORDER_CHANGED);
        return true;
    case UNDO_EXPLODE:
        // Redo of an explode: the originals that undo placed leave, the held pieces are appended,
        // and the exchange makes the entry place the pieces again.
        if (!held || !placed || !Contains(placed) || !entry->SaveOrder(this)) return false;
        RemoveFromList(placed);
        AddToList(held);
        SendMessage(placed, MSG_REMOVED_FROM_DOCUMENT);
        entry->ExchangeHeldAndPlaced();
        NotifyObservers(held, NOTIFY_BEFORE_CHANGE);
        NotifyObservers(placed, NOTIFY_AFTER_CHANGE);
        return true;
    default:
        return RedoSymbolRecord(entry);
    }
}

bool TDataManager::UndoLast()
{
    if (!m_undo) return false;
    // Entries of other types fail the cast and count as not applied.
    return m_undo->ApplyUndo([this](DUndoObj& entry) {
        auto* data = dynamic_cast<TUndoData*>(&entry);
        return data && Undo(data);
    });
}

bool TDataManager::RedoNext()
{
    if (!m_undo) return false;
    return m_undo->ApplyRedo([this](DUndoObj& entry) {
        auto* data = dynamic_cast<TUndoData*>(&entry);
        return data && Redo(data);
    });
}
