/*
 * Implements symbol definitions, named groups whose members are laid out in their own frame, and
 * instances, which find their definition by name through their document manager on each use. An
 * instance draws, measures and explodes the definition's members shifted to its position and
 * turned by its angle about its reference point. A shared depth counter, raised by a scoped guard
 * around each call into a definition, stops nested instances at kMaxSymbolDepth, where they fall
 * back to their outline. Definitions cache their rotated bounds and drawn measure against a shared
 * generation that any change bumps; results that hit the depth cutoff are kept per depth instead.
 */
#include "model/symbol.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "base/command_ids.h"
#include "model/centre_on_page.h"
#include "model/draw_scope.h"
#include "model/draw_work.h"
#include "model/data_managed.h"
#include "model/data_manager.h"
#include "model/data_view.h"
#include "model/geometry.h"
#include "model/page.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"

namespace {

// Rename counter shared by every definition (GUI thread only, but cheap to keep atomic).
std::atomic<uint64_t> nameVersion{1};

// How many instances are being drawn, measured or exploded inside each other right now.
int symbolDepth = 0;

// Raises symbolDepth for its lifetime; instances open one around each call into their definition,
// so TooDeep turns true once kMaxSymbolDepth definitions are open along the current call path.
struct SymbolDepthGuard
{
    SymbolDepthGuard() { ++symbolDepth; }
    ~SymbolDepthGuard() { --symbolDepth; }
    SymbolDepthGuard(const SymbolDepthGuard&) = delete;
    SymbolDepthGuard& operator=(const SymbolDepthGuard&) = delete;
    static bool TooDeep() { return symbolDepth >= kMaxSymbolDepth; }
};

// Bumped by every change that can alter a definition's drawn bounds.
uint64_t symbolGeneration = 1;
// Counts the instances measured as outlines because they lay too deep: bounds measured past the
// depth guard are not kept.
uint64_t depthCutoffs = 0;

// The group kinds whose members draw with the group: plain groups and nested definitions.
const TDataGroup* AsMemberGroup(const TData* member)
{
    // Only these two kinds are cast; any other member, even one derived from TDataGroup, is
    // treated as a leaf.
    const int kind = member->GetKind();
    if (kind != KIND_DATA_GROUP && kind != KIND_DATA_GROUP_SYMBOL) return nullptr;
    return dynamic_cast<const TDataGroup*>(member);
}

// Instances among the members at every depth, nested groups and definitions included; other
// drawn objects go to leaf.
template <class Visit, class Leaf> void ForEachInstance(const TDataGroup& group, Visit&& visit, Leaf&& leaf)
{
    // An instance is handed to visit without entering its definition, so only groups held directly
    // by this definition are walked.
    for (int i = 0; i < group.GetCount(); ++i) {
        const TData* member = group.GetChild(i);
        // Null members are skipped here, though several other loops in this file stop at the first
        // null member.
        if (!member) continue;
        if (member->IsKindOf(KIND_DATA_SYMBOL))
            visit(const_cast<TDataSymbol*>(static_cast<const TDataSymbol*>(member)));
        else if (const TDataGroup* inner = AsMemberGroup(member))
            ForEachInstance(*inner, visit, leaf);
        else
            leaf(member);
    }
}

template <class Visit> void ForEachInstance(const TDataGroup& group, Visit&& visit)
{
    ForEachInstance(group, visit, [](const TData*) {});
}

// Only the two rotated modes are cached, in slots 0 and 1; -1 sends every other mode to the
// uncached group computation.
int BoundsSlot(int mode)
{
    return mode == BOUNDS_ROTATED_WIDE ? 0 : mode == BOUNDS_ROTATED ? 1 : -1;
}

// A plain group is never an object of the page itself: the page takes its members one by one. So a
// piece that is one gives its members at every depth, and the group that held them is let go.
void TakeLeaves(TData* piece, std::vector<TData*>& leaves, int depth)
{
    // A piece that is not a plain group, an instance or a definition included, is kept whole.
    TDataGroup* group = TDataGroup::AsPlainGroup(piece);
    if (!group) {
        leaves.push_back(piece);
        return;
    }
    // Past the read depth limit the whole subtree is freed with DeleteOwned and none of its leaves
    // reach the caller.
    if (depth > TDataGroup::kMaxReadDepth) {
        TDataGroup::DeleteOwned(group);
        return;
    }
    for (int i = 0; i < group->GetCount(); ++i)
        TakeLeaves(group->GetChild(i), leaves, depth + 1);
    // The group's hold on the members just moved to leaves is dropped before the group itself is
    // deleted.
    group->Clear();
    delete group;
}

} // namespace

// ---- TDataGroupSymbol ----

TDataGroupSymbol::TDataGroupSymbol()
{
    m_kind = KIND_DATA_GROUP_SYMBOL;
}

TDataGroupSymbol::~TDataGroupSymbol()
{
    // Members are freed here before the list is cleared, so the list holds no stale pointers when
    // the base destructor runs.
    for (int i = 0; i < members.GetCount(); ++i)
        DeleteOwned(members.Get(i)); // a definition owns its members, plain groups' ones too
    members.Clear();
}

void TDataGroupSymbol::Register()
{
    // Also registers plain groups, so registering definitions makes both kinds readable.
    RegisterFactory(KIND_DATA_GROUP_SYMBOL, &TDataGroupSymbol::Create);
    TDataGroup::Register();
}

// The canvas gives a definition made for a view its active layer when it attaches it.
TStreamable* TDataGroupSymbol::Create(TClient*, const wchar_t*)
{
    return new TDataGroupSymbol();
}

// Reads nothing unless the next record is a definition; the name is read before the group's own
// record, the order Write produces.
DStreamIn& TDataGroupSymbol::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_DATA_GROUP_SYMBOL, version)) return in;
    EndRecordHead(in, version, kVersion);
    name.Read(in);
    TDataGroup::Read(in);
    // A reread name and new members can change both lookups and bounds, so both the rename counter
    // and the shared generation move.
    ++nameVersion;
    NoteChange();
    // Records older than version 1 get DATA_NO_CROSS on their children, the flag BuildFrom sets on
    // every copy it makes.
    if (version < 1) SetChildrenFlag(DATA_NO_CROSS, true);
    return in;
}

DStreamOut& TDataGroupSymbol::Write(DStreamOut& out) const
{
    // Writes the record head, a space, the name, a tab, then the group record, matching Read's
    // order.
    WriteRecordHead(out, KIND_DATA_GROUP_SYMBOL, kVersion);
    out.PutChar(' ');
    WritePart(out, name);
    out.PutChar('\t');
    return TDataGroup::Write(out);
}

bool TDataGroupSymbol::SetName(const wxString& text)
{
    // An empty name is refused with no counter bumped.
    if (text.empty()) return false;
    name = TString(text);
    ++nameVersion;
    NoteChange();
    return true;
}

// A value that differs from an earlier reading means some definition's name was set or reread
// since.
uint64_t TDataGroupSymbol::GetNameVersion()
{
    return nameVersion.load();
}

// An empty instanceName counts every instance found in this definition's own groups, at every
// depth.
int TDataGroupSymbol::CountInstances(const wxString& instanceName) const
{
    int count = 0;
    ForEachInstance(*this, [&](TDataSymbol* instance) {
        if (instanceName.empty() || instance->HasName(instanceName)) ++count;
    });
    return count;
}

// Names repeat, one per named instance; drawn receives the leaves plus the nameless instances.
void TDataGroupSymbol::CollectUsedNames(std::vector<wxString>& out, uint64_t* drawn) const
{
    uint64_t others = 0;
    ForEachInstance(
        *this,
        [&](TDataSymbol* instance) {
            if (!instance->GetName().empty())
                out.push_back(instance->GetName());
            else
                ++others; // drawn as its outline
        },
        [&](const TData*) { ++others; });
    if (drawn) *drawn = others;
}

// Cached per generation: a change anywhere clears both slots. When measuring passed through a
// depth cutoff, depthCutoffs changed during the call and the result goes to the entry for the
// current depth instead, since the same definition met at another depth is cut at another point.
// Example: A holds an instance of B; measured at depth 0 with nothing cut, A's bounds go to its
// slot; if an instance three levels down was measured as an outline, they go to KeptAtDepth for
// depth 0.
void TDataGroupSymbol::GetBounds(TRect* out, int mode) const
{
    const int slot = BoundsSlot(mode);
    if (!out || slot < 0) {
        TDataGroup::GetBounds(out, mode);
        return;
    }
    if (m_boundsGeneration != symbolGeneration) {
        m_kept[0] = m_kept[1] = false;
        m_boundsGeneration = symbolGeneration;
    }
    if (m_kept[slot]) {
        *out = m_keptBounds[slot];
        return;
    }
    const uint64_t generation = symbolGeneration;
    // Reading a depth-kept value counts as a cutoff too, so every enclosing definition also keeps
    // its result per depth.
    if (m_keptAtDepth && KeptAtDepth().boundsGeneration[slot] == generation) {
        // Measured past the guard: whoever uses it is cut short too.
        ++depthCutoffs;
        *out = KeptAtDepth().bounds[slot];
        return;
    }
    const uint64_t cutoffs = depthCutoffs;
    TDataGroup::GetBounds(out, mode);
    // When the generation moved during the measurement, the result is returned but kept nowhere.
    if (symbolGeneration != generation) return;
    if (cutoffs == depthCutoffs) {
        m_keptBounds[slot] = *out;
        m_kept[slot] = true;
    } else {
        KeptAtDepth().bounds[slot] = *out;
        KeptAtDepth().boundsGeneration[slot] = generation;
    }
}

// Counts drawn objects and drawing work with the same generation and per-depth scheme as
// GetBounds: leaves add one object and their own draw work, instances add their own measure.
TDataGroupSymbol::TDrawnMeasure TDataGroupSymbol::GetDrawnMeasure() const
{
    if (m_countGeneration == symbolGeneration) return m_drawn;
    const uint64_t generation = symbolGeneration;
    if (m_keptAtDepth && KeptAtDepth().countGeneration == generation) {
        ++depthCutoffs;
        return KeptAtDepth().drawn;
    }
    const uint64_t cutoffs = depthCutoffs;
    TDrawnMeasure total;
    auto add = [&total](uint64_t objects, uint64_t work) {
        total.objects = AddDrawWork(total.objects, objects);
        total.work = AddDrawWork(total.work, work);
    };
    ForEachInstance(
        *this,
        [&](TDataSymbol* instance) {
            const TDrawnMeasure drawn = instance->GetDrawnMeasure();
            add(drawn.objects, drawn.work);
        },
        [&](const TData* leaf) { add(1, leaf->GetDrawWork()); });
    if (symbolGeneration != generation) return total;
    if (cutoffs == depthCutoffs) {
        m_drawn = total;
        m_countGeneration = generation;
    } else {
        KeptAtDepth().drawn = total;
        KeptAtDepth().countGeneration = generation;
    }
    return total;
}

TDataGroupSymbol::TKeptAtDepth& TDataGroupSymbol::KeptAtDepth() const
{
    // Allocated on first use with one entry per depth from 0 to kMaxSymbolDepth; the current depth
    // is clamped into that range.
    if (!m_keptAtDepth) m_keptAtDepth = std::make_unique<TKeptAtDepth[]>(kMaxSymbolDepth + 1);
    return m_keptAtDepth[std::clamp(symbolDepth, 0, kMaxSymbolDepth)];
}

// The generation is shared, so one change invalidates every definition's cached bounds and
// measure.
void TDataGroupSymbol::NoteChange()
{
    ++symbolGeneration;
}

void TDataGroupSymbol::OnMembersChanged()
{
    NoteChange();
}

// Renames this definition when its name matches oldName and retargets matching instances in its
// groups; answers true even when nothing matched, false only for an empty newName.
bool TDataGroupSymbol::RenameSymbol(const wxString& oldName, const wxString& newName)
{
    if (newName.empty()) return false;
    if (name == oldName) SetName(newName);
    ForEachInstance(*this, [&](TDataSymbol* instance) { instance->Rename(oldName, newName); });
    NoteChange();
    return true;
}

// Only instances held directly as members are refitted; nested groups are not searched, and the
// loop stops at the first null member. TDataSymbol's handler refits without looking at the name,
// so every direct instance refits.
bool TDataGroupSymbol::UpdateInstances(const wxString& changedName)
{
    NoteChange();
    int instances = 0;
    for (int i = 0; i < members.GetCount(); ++i) {
        TData* member = members.Get(i);
        if (!member) break;
        if (!member->IsKindOf(KIND_DATA_SYMBOL)) continue;
        member->HandleMessage(MSG_SYMBOL_CHANGED, 0, 0, const_cast<wchar_t*>(changedName.wc_str()));
        ++instances;
    }
    if (instances == 0) return true;
    TRect united;
    if (!GetChildrenBounds(united, BOUNDS_RECT)) return true;
    // Keeps the frame's top-left fixed: with x1 0 and the members' union starting at -5, dx is 5,
    // so members and reference both move right by 5.
    const int dx = x1 - united.x1;
    const int dy = y1 - united.y1;
    united.MoveBy(dx, dy);
    PlaceAt(united, PLACE_COPY);
    if (dx != 0 || dy != 0) {
        SetReference(referenceX + dx, referenceY + dy);
        for (int i = 0; i < members.GetCount(); ++i) {
            TData* member = members.Get(i);
            if (!member) break;
            member->MoveBy(dx, dy);
        }
    }
    return true;
}

// Sizes the definition from the selection, keeping its x1 and y1, and copies each member moved so
// the selection's top-left becomes the origin: a member at (210, 60) in a selection at (200, 50)
// lands at (10, 10). Stops at the first null member, failed clone or refused Add, and returns how
// many copies were added.
int TDataGroupSymbol::BuildFrom(const TDataGroup* selection)
{
    if (!selection) return 0;
    x2 = ClampToInt32(x1 + selection->GetWidth());
    y2 = ClampToInt32(y1 + selection->GetHeight());
    int appended = 0;
    for (int i = 0; i < selection->GetCount(); ++i) {
        const TData* member = selection->GetChild(i);
        if (!member) break;
        TData* copy = member->Clone(nullptr, 0);
        if (!copy) break;
        copy->MoveBy(-selection->x1, -selection->y1);
        if (!Add(copy)) {
            delete copy;
            break;
        }
        copy->SetFlag(DATA_NO_CROSS, true);
        ++appended;
    }
    return appended;
}

// ---- TDataSymbol ----

namespace {
// Constructors raise it and the destructor lowers it; GetLiveCount reads it.
std::atomic<int> liveInstances{0};
} // namespace

TDataSymbol::TDataSymbol()
{
    m_kind = KIND_DATA_SYMBOL;
    ++liveInstances;
}

// Starts as a 1 by 1 rectangle at (x, y); Refit gives it the definition's size and reference, and
// without a definition it stays 1 by 1.
TDataSymbol::TDataSymbol(TDataManager* owningManager, int x, int y, const wxString& symbolName)
    : name(symbolName), manager(owningManager)
{
    m_kind = KIND_DATA_SYMBOL;
    ++liveInstances;
    x1 = x;
    y1 = y;
    x2 = x + 1;
    y2 = y + 1;
    Refit();
}

TDataSymbol::~TDataSymbol()
{
    --liveInstances;
}

int TDataSymbol::GetLiveCount()
{
    return liveInstances;
}

void TDataSymbol::Register()
{
    RegisterFactory(KIND_DATA_SYMBOL, &TDataSymbol::Create);
    TDataGroupSymbol::Register();
}

// Without a view a blank instance is made for reading. Otherwise the document picks a definition;
// no manager, no choice, or a position command that returns 0 leaves nothing created.
TStreamable* TDataSymbol::Create(TClient* view, const wchar_t*)
{
    if (!view) return new TDataSymbol();
    TDataManager* document = ViewManager(view);
    if (!document) return nullptr;
    TDataGroupSymbol* definition = document->ChooseSymbol();
    if (!definition) return nullptr;
    auto* instance = new TDataSymbol(document, 0, 0, wxString(definition->GetName()));
    PlaceOnView(instance, view);
    // Under the pointer when it is over the canvas (not over the toolbar button that started the
    // tool), else at the page's centre; with its centre on the page, as the drag keeps it.
    const TRect* page = ViewPage(view);
    wxPoint start;
    if (!ViewMousePagePosition(view, &start) && page) start = page->GetCentre();
    // PLACE_MOVE puts the instance's reference point on start.
    instance->PlaceAt(TRect(start.x, start.y, 1, 1), PLACE_MOVE);
    KeepCentreOnPage(*instance, page);
    if (instance->DoCommand(view, ID_POSITION) == 0) {
        delete instance;
        return nullptr;
    }
    return instance;
}

uint64_t TDataSymbol::GetCommandMask() const
{
    // Each allowed command is one bit of the mask.
    return CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_ANGLE) | CommandBit(COMMAND_BIT_CENTER) |
           CommandBit(COMMAND_BIT_EXPLODE) | CommandBit(COMMAND_BIT_REFERENCE_POINT);
}

// Command 0 asks the user first. ID_EXPLODE is handed back to the caller, whose explode request
// arrives through HandleMessage; the reference point is changed by the manager and answers 0.
int TDataSymbol::DoCommand(TClient* view, int command)
{
    if (command == 0) {
        command = ChooseCommand(view);
        if (command == 0) return 0;
    }
    if (command == ID_EXPLODE) return ID_EXPLODE;
    if (command == ID_REFERENCE_POINT) {
        if (manager) manager->ChangeSymbolReference(this, view);
        return 0;
    }
    return TData::DoCommand(view, command);
}

DStreamIn& TDataSymbol::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_DATA_SYMBOL, version)) return in;
    // The reference point is stored only from version 1; Refit then replaces it with the
    // definition's when one is found.
    if (version > 0) in.ReadInt(referenceX).ReadInt(referenceY);
    EndRecordHead(in, version, kVersion);
    name.Read(in);
    TData::Read(in);
    Refit();
    return in;
}

DStreamOut& TDataSymbol::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA_SYMBOL, kVersion);
    // Writes the reference pair and a line break before the name, the order Read takes them in.
    out.PutChar(' ').WriteInt(referenceX).PutChar(' ').WriteInt(referenceY).PutChar('\n');
    WritePart(out, name);
    out.PutChar('\t');
    return TData::Write(out);
}

bool TDataSymbol::IsKindOf(int kind) const
{
    return kind == KIND_DATA_SYMBOL || TData::IsKindOf(kind);
}

namespace {

// How far a point lies outside the limit, squared; 0 on it.
int64_t SquaredDistanceOutside(const TRect& limit, const wxPoint& p)
{
    // Distances are taken in 64 bits so points near the int limits cannot overflow.
    const auto outside = [](int64_t v, int64_t low, int64_t high) {
        return v < low ? low - v : v > high ? v - high : 0;
    };
    // Corners may be stored in either order, so the ranges are normalised with min and max.
    const int64_t dx = outside(p.x, std::min(limit.x1, limit.x2), std::max(limit.x1, limit.x2));
    const int64_t dy = outside(p.y, std::min(limit.y1, limit.y2), std::max(limit.y1, limit.y2));
    return dx * dx + dy * dy;
}

} // namespace

// When the plain check refuses, the move is still allowed if it brings the drawn centre nearer the
// limit: a centre 50 units right of it may move by dx -10 (to 40) but not by +10.
bool TDataSymbol::CanMoveBy(const TRect* limit, int dx, int dy) const
{
    if (!limit || TData::CanMoveBy(limit, dx, dy)) return true;
    // An instance whose centre lies off the page may still be brought back to it.
    wxPoint centre = GetCentre();
    const wxPoint pivot = GetPivot();
    // The centre is turned with the instance about its reference point, giving where it is drawn.
    RotatePoint(&centre, pivot.x, pivot.y, angle);
    const wxPoint moved(ClampToInt32(int64_t(centre.x) + dx), ClampToInt32(int64_t(centre.y) + dy));
    return SquaredDistanceOutside(*limit, moved) < SquaredDistanceOutside(*limit, centre);
}

wxPoint TDataSymbol::GetPivot() const
{
    // The reference point in page coordinates, about which the instance turns.
    return wxPoint(x1 + referenceX, y1 + referenceY);
}

void TDataSymbol::GetBounds(TRect* out, int mode) const
{
    if (!out) return;
    // Answers without consulting the definition, so it works at any depth.
    if (mode == BOUNDS_ORIGIN_SIZE) {
        // The reference point, then the width and height, as every other object answers.
        out->x1 = x1 + referenceX;
        out->y1 = y1 + referenceY;
        out->x2 = ClampToInt32(GetWidth());
        out->y2 = ClampToInt32(GetHeight());
        return;
    }
    // Counting the cutoff keeps enclosing definitions from caching bounds measured past the guard.
    if (SymbolDepthGuard::TooDeep()) ++depthCutoffs;
    const TDataGroupSymbol* definition = SymbolDepthGuard::TooDeep() ? nullptr : GetDefinition();
    if (!definition) {
        TRect::GetBounds(out, mode);
        return;
    }
    TRect bounds;
    {
        SymbolDepthGuard guard;
        definition->GetBounds(&bounds, mode);
    }
    // Definition bounds lie in its own frame, so they are shifted to the instance before turning
    // about the pivot.
    bounds.MoveBy(x1, y1);
    if (angle != 0) {
        const wxPoint pivot = GetPivot();
        GetRotatedBounds(out, bounds, angle, pivot.x, pivot.y);
    } else {
        out->SetRect(bounds);
    }
}

// The manager follows the view's observer; an observer without a manager leaves the previous one
// in place.
void TDataSymbol::SetOwner(TClient* view)
{
    TData::SetOwner(view);
    if (!view) {
        manager = nullptr;
        return;
    }
    if (TDataManaged* observer = GetViewObserver(view))
        if (observer->GetManager()) manager = observer->GetManager();
}

void TDataSymbol::DrawOutline(wxGCDC* dc, bool withName)
{
    // Drawn in the frame the draw scope placed, so (0, 0) is the instance's top-left.
    dc->GetGraphicsContext()->DrawRectangle(0, 0, GetWidth(), GetHeight());
    if (withName) {
        wxGraphicsContext* gc = dc->GetGraphicsContext();
        // Falls back to the normal font when the device has none set.
        const wxFont font = dc->GetFont().IsOk() ? dc->GetFont() : *wxNORMAL_FONT;
        gc->SetFont(font, dc->GetTextForeground());
        DrawTextAt(*gc, name, 4.0, 4.0);
    }
}

bool TDataSymbol::Draw(wxGCDC* dc, int mode, int code, TPage* page)
{
    return DrawAs(dc, mode, code, page, false);
}

bool TDataSymbol::DrawFrame(wxGCDC* dc, int mode, TPage* page)
{
    return DrawAs(dc, mode, 0, page, true);
}

// A ghost draws its outline and reference cross; a frame request, a missing definition or too
// great a depth draws the outline with the name. Answers false only without a graphics context or
// when culled.
bool TDataSymbol::DrawAs(wxGCDC* dc, int mode, int code, TPage* page, bool asFrame)
{
    wxGraphicsContext* gc = dc ? dc->GetGraphicsContext() : nullptr;
    if (!gc) return false;
    // Culled once by the instance's own drawn bounds: the members lie in the definition's frame,
    // where the page's draw area means nothing, so they are drawn without a page.
    if (page && !IsInDrawArea(page)) return false;
    TDrawScope scope(*dc, mode, pen, brush);
    scope.Place(x1, y1, angle, wxPoint(referenceX, referenceY));

    if (mode == DRAW_GHOST) {
        DrawOutline(dc, false);
        DrawReferenceCross(dc, referenceX, referenceY, 8);
    } else {
        TDataGroupSymbol* definition = SymbolDepthGuard::TooDeep() || asFrame ? nullptr : GetDefinition();
        if (definition) {
            SymbolDepthGuard guard;
            // A definition may draw a million objects: the drawing's stop does not wait for them.
            for (int i = 0; i < definition->GetCount() && !IsDrawingToStop(page); ++i)
                if (TData* member = definition->GetChild(i)) member->Draw(dc, mode, code, nullptr);
        } else {
            DrawOutline(dc, true);
        }
    }
    return true;
}

int TDataSymbol::HandleMessage(int code, int a, int b, void* data)
{
    // data must be the group the pieces go into; without it nothing is exploded and 0 is returned.
    if (code == ID_EXPLODE) return data ? Explode(static_cast<TDataGroup*>(data)) : 0;
    if (code == MSG_SYMBOL_CHANGED) {
        Refit();
        return 1;
    }
    return TData::HandleMessage(code, a, b, data);
}

void TDataSymbol::SetLayer(uint16_t newLayer)
{
    // Stored only; GetLayer ignores it while the definition can be found.
    layer = newLayer;
}

uint16_t TDataSymbol::GetLayer() const
{
    if (const TDataGroupSymbol* definition = GetDefinition()) return definition->GetLayer();
    // No view to ask for its active layer here: the instance's own layer stands in.
    return layer;
}

TData* TDataSymbol::Clone(TData* target, int flag) const
{
    TDataSymbol* copy = nullptr;
    if (!target) {
        const wxPoint reference = GetPivot();
        // A new copy starts at this instance's pivot; base fields, reference and name are then
        // copied over it.
        copy = new TDataSymbol(manager, reference.x, reference.y, name);
    } else {
        copy = dynamic_cast<TDataSymbol*>(target);
        // A target of another type gets only the base fields.
        if (!copy) return TData::Clone(target, flag);
    }
    TData::Clone(copy, flag);
    copy->referenceX = referenceX;
    copy->referenceY = referenceY;
    copy->name = name;
    return copy;
}

void TDataSymbol::PlaceAt(const TRect& target, int mode)
{
    // Moves so the reference point lands on target's top-left: x1 10, referenceX 5 and target.x1
    // 100 give a move of 85, leaving the pivot at 100.
    if (mode == PLACE_MOVE)
        MoveBy(target.x1 - x1 - referenceX, target.y1 - y1 - referenceY);
    else
        SetBounds(target, mode);
}

bool TDataSymbol::SetName(const wxString& text)
{
    // Unlike a definition's SetName, this neither bumps the rename counter nor refits.
    if (text.empty()) return false;
    name = TString(text);
    return true;
}

void TDataSymbol::Rename(const wxString& oldName, const wxString& newName)
{
    // Only an exact match is replaced.
    if (name == oldName) name = TString(newName);
}

TDataGroupSymbol::TDrawnMeasure TDataSymbol::GetDrawnMeasure() const
{
    // An outline counts as one object with a plain object's work.
    const TDataGroupSymbol::TDrawnMeasure outline{1, kDrawWorkPerObject};
    if (SymbolDepthGuard::TooDeep()) {
        ++depthCutoffs;
        return outline;
    }
    const TDataGroupSymbol* definition = GetDefinition();
    if (!definition) return outline;
    SymbolDepthGuard guard;
    TDataGroupSymbol::TDrawnMeasure drawn = definition->GetDrawnMeasure();
    // The instance's own share: its state and placing cost what a plain object's drawing does.
    drawn.work = AddDrawWork(kDrawWorkPerObject, drawn.work);
    return drawn;
}

TDataGroupSymbol* TDataSymbol::GetDefinition() const
{
    // Looked up by name on every call, so a renamed or removed definition is seen at once.
    return manager ? manager->FindSymbol(name) : nullptr;
}

void TDataSymbol::Refit()
{
    // Keeps the pivot fixed while adopting the definition's size and reference: x1 10 with
    // reference 5 has pivot 15; width 40 and reference 20 give x1 -5 and x2 35, pivot still 15.
    const TDataGroupSymbol* definition = GetDefinition();
    if (!definition) return;
    TRect::MoveBy(referenceX, referenceY);
    x2 = ClampToInt32(x1 + definition->GetWidth());
    y2 = ClampToInt32(y1 + definition->GetHeight());
    definition->GetReference(referenceX, referenceY);
    TRect::MoveBy(-referenceX, -referenceY);
}

// Each definition member is cloned into the instance's place and flattened to leaves in out; the
// instance itself is untouched. On a refused Add the remaining leaves are deleted and the loop
// stops; the count added is returned.
int TDataSymbol::Explode(TDataGroup* out)
{
    if (!out || SymbolDepthGuard::TooDeep()) return 0;
    TDataGroupSymbol* definition = GetDefinition();
    if (!definition) return 0;
    SymbolDepthGuard guard;
    // Each piece goes where the instance draws it: moved into the instance's frame, then turned
    // with it about its reference point.
    const wxPoint pivot = GetPivot();
    int appended = 0;
    for (int i = 0; i < definition->GetCount(); ++i) {
        const TData* member = definition->GetChild(i);
        if (!member) break;
        TData* piece = member->Clone(nullptr, 0);
        if (!piece) break;
        piece->MoveBy(x1, y1);
        // Whole turns are skipped, so an angle of 360 leaves the piece as it is.
        if (angle % 360 != 0) piece->TurnAbout(angle, pivot);
        // Exploded pieces lose DATA_NO_CROSS.
        piece->SetFlag(DATA_NO_CROSS, false);
        std::vector<TData*> leaves;
        TakeLeaves(piece, leaves, 0);
        size_t added = 0;
        while (added < leaves.size() && out->Add(leaves[added]))
            ++added;
        appended += static_cast<int>(added);
        if (added < leaves.size()) {
            for (size_t left = added; left < leaves.size(); ++left)
                delete leaves[left];
            break;
        }
    }
    return appended;
}
