#include "model/data_group.h"

#include <vector>

#include <wx/colour.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "base/command_ids.h"
#include "base/dialog_runners.h"
#include "model/data_view.h"
#include "model/draw_scope.h"
#include "model/draw_work.h"
#include "model/font.h"
#include "model/geometry.h"

#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"

namespace {

// Nesting of the group records being read, and whether a record was found nested too deep.
// The outermost group record clears the refusal when it is done.
thread_local int readDepth = 0;
// Once set, every loop reading members stops, and each group up the chain unwinds.
thread_local bool readTooDeep = false;

// Keeps readDepth right however the scope is left.
struct ReadDepthGuard
{
    ReadDepthGuard() { ++readDepth; }
    ~ReadDepthGuard() { --readDepth; }
    ReadDepthGuard(const ReadDepthGuard&) = delete;
    ReadDepthGuard& operator=(const ReadDepthGuard&) = delete;
};

// The properties a selection passes on to its members.
constexpr uint64_t kSelectionCommands =
    CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_COLOR) |
    CommandBit(COMMAND_BIT_LINE_PROPERTIES) | CommandBit(COMMAND_BIT_FONT) |
    CommandBit(COMMAND_BIT_TITLE_COLOR) | CommandBit(COMMAND_BIT_BORDER_COLOR) |
    CommandBit(COMMAND_BIT_BACKGROUND_COLOR) | CommandBit(COMMAND_BIT_SELECTION_FG_COLOR) |
    CommandBit(COMMAND_BIT_TEXT_ALIGN) | CommandBit(COMMAND_BIT_LAYER);

// What the edit loop drags for a group: the group's rectangle and reference point, whose ghost is
// the members' ghost moved as far as the rectangle has moved. The members stay where they are until
// the drag is accepted, and nothing is cloned or moved at each step, however many they are.
class TDraggedGroup : public TData
{
public:
    explicit TDraggedGroup(TDataGroup& group) : m_group(group), m_startX(group.x1), m_startY(group.y1)
    {
        group.TData::Clone(this, 1);
        SetFlag(DATA_GROUP, false);
        group.GetReference(m_referenceX, m_referenceY);
        m_hasMembers = group.GetChildrenBounds(m_drawn, BOUNDS_ROTATED_WIDE) &&
                       group.GetChildrenBounds(m_rotated, BOUNDS_ROTATED);
    }

    // As the group measures itself, moved with the drag.
    void GetBounds(TRect* out, int mode) const override
    {
        if (!out) return;
        if (mode == BOUNDS_ORIGIN_SIZE) {
            TRect::GetBounds(out, mode);
            // The origin is the reference point, as TDataGroup::GetBounds gives it.
            out->x1 += m_referenceX;
            out->y1 += m_referenceY;
            return;
        }
        if (m_hasMembers && (mode == BOUNDS_ROTATED_WIDE || mode == BOUNDS_ROTATED)) {
            out->SetRect(mode == BOUNDS_ROTATED_WIDE ? m_drawn : m_rotated);
            // Dragged from x1 100 to 130, the bounds measured at the start move 30 to the right.
            out->TRect::MoveBy(x1 - m_startX, y1 - m_startY);
            return;
        }
        TRect::GetBounds(out, mode);
    }

    bool Draw(wxGCDC* dc, int mode, int code, TPage* /*page*/) override
    {
        if (!dc) return false;
        TDrawScope scope(*dc, mode, pen, brush);
        wxGraphicsContext* gc = scope.PushState();
        if (!gc) return false;
        gc->Translate(x1 - m_startX, y1 - m_startY);
        // The page's draw area lies in the page's frame, not in the moved one: the group culls by
        // what the device shows.
        return m_group.Draw(dc, mode, code, nullptr);
    }

private:
    TDataGroup& m_group;
    const int32_t m_startX, m_startY;
    int m_referenceX = 0, m_referenceY = 0;
    bool m_hasMembers = false;
    TRect m_drawn, m_rotated;
};

} // namespace

TDataGroup::TDataGroup()
{
    m_kind = KIND_DATA_GROUP;
    // This flag is one of the class flags that TData::Read keeps.
    SetFlag(DATA_GROUP, true);
}

// Starts from a fresh TData, so the pen, brush, layer, rectangle and other flags are the defaults.
// Only the kind, the group flag, the reference offset and the members list are taken from the
// source.
TDataGroup::TDataGroup(const TDataGroup& source)
    : TData(), referenceX(source.referenceX), referenceY(source.referenceY)
{
    m_kind = source.m_kind;
    SetFlag(DATA_GROUP, source.TestFlag(DATA_GROUP) != 0);
    members.AddAll(source.members);
}

TDataGroup::~TDataGroup() = default;

void TDataGroup::Register()
{
    RegisterFactory(KIND_DATA_GROUP, &TDataGroup::Create);
}

// The interactive creation takes the view's active layer; until the canvas exists a group made
// for a view starts on the default layer.
TStreamable* TDataGroup::Create(TClient* /*view*/, const wchar_t* /*option*/)
{
    return new TDataGroup;
}

DStreamIn& TDataGroup::Read(DStreamIn& in)
{
    // Cleared on every read, so that the caller can tell a refused record from a read one.
    readRefused = false;
    const long start = in.Tell();
    // Not a group record: nothing is read.
    if (PeekKind(in) != KIND_DATA_GROUP) return in;
    // Too deep: the record is refused before anything is read, the stream is put back, and every
    // outer group is told to stop.
    if (readDepth >= kMaxReadDepth) {
        readTooDeep = true;
        readRefused = true;
        in.Seek(start);
        return in;
    }
    const bool outermost = readDepth == 0;
    // Members that were there before this read stay; on refusal only those from firstNew on are
    // removed.
    const int firstNew = members.GetCount();
    {
        ReadDepthGuard guard;
        int32_t version = 0;
        ReadRecordHead(in, KIND_DATA_GROUP, version);
        int32_t count = 0;
        in.ReadInt(count);
        // Version 0 holds no reference offset, so the offset keeps its value.
        if (version > 0) in.ReadInt(referenceX).ReadInt(referenceY);
        EndRecordHead(in, version, kVersion);

        // A member that cannot be read or added ends the list early, and the rest of the count is
        // not read.
        for (int32_t i = 0; i < count && !readTooDeep; ++i) {
            TStreamable* object = ReadObject(in);
            if (!object) break;
            TData* member = dynamic_cast<TData*>(object);
            if (!member || !Add(member)) {
                delete object;
                break;
            }
        }
        if (!readTooDeep) {
            // From version 2 on, the group's own object record follows the members. Older records
            // take the rectangle from the members' union instead.
            if (version > 1) {
                TData::Read(in);
            } else {
                TRect bounds;
                if (GetChildrenBounds(bounds, BOUNDS_RECT)) SetRect(bounds);
            }
        }
    }
    if (readTooDeep) {
        // The inner groups read whole own their members until the document takes them.
        while (members.GetCount() > firstNew) {
            TData* member = members.Get(members.GetCount() - 1);
            members.Remove(member);
            DeleteOwned(member);
        }
        readRefused = true;
        in.Seek(start);
        // Only the outermost group clears the flag, after every inner one has unwound, so that the
        // next read starts fresh.
        if (outermost) readTooDeep = false;
    }
    // Runs on a refused read too.
    OnMembersChanged();
    return in;
}

DStreamOut& TDataGroup::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_DATA_GROUP, kVersion);
    // The count, the reference offset, each member record, then the object record: the order Read
    // expects.
    out.PutChar(' ').WriteInt(members.GetCount());
    out.PutChar(' ').WriteInt(referenceX).PutChar(' ').WriteInt(referenceY).PutChar('\n');
    for (int i = 0; i < members.GetCount(); ++i)
        members.Get(i)->Write(out);
    out.PutChar('\t');
    return TData::Write(out);
}

bool TDataGroup::MoveBy(int dx, int dy)
{
    // No move answers false. The members move first, then the group's own rectangle.
    if (dx == 0 && dy == 0) return false;
    for (int i = 0; i < members.GetCount(); ++i) {
        TData* member = members.Get(i);
        if (!member) return false;
        member->MoveBy(dx, dy);
    }
    OnMembersChanged();
    return TRect::MoveBy(dx, dy);
}

bool TDataGroup::ResizeBy(int dw, int dh)
{
    if (dw == 0 && dh == 0) return false;
    for (int i = 0; i < members.GetCount(); ++i) {
        TData* member = members.Get(i);
        if (!member) return false;
        member->ResizeBy(dw, dh);
    }
    OnMembersChanged();
    return TRect::ResizeBy(dw, dh);
}

void TDataGroup::TurnAbout(int turn, const wxPoint& centre)
{
    if (turn % 360 == 0) return;
    // The reference point is taken in page coordinates and turned with the members. Afterwards it
    // is stored again as an offset from the new first corner.
    wxPoint reference(x1 + referenceX, y1 + referenceY);
    RotatePoint(&reference, centre.x, centre.y, turn);
    for (int i = 0; i < members.GetCount(); ++i)
        if (TData* member = members.Get(i)) member->TurnAbout(turn, centre);
    TRect united;
    // The rectangle becomes the union of the turned members; an empty group keeps its own
    // rectangle.
    if (GetChildrenBounds(united, BOUNDS_RECT)) {
        x1 = united.x1;
        y1 = united.y1;
        x2 = united.x2;
        y2 = united.y2;
    }
    SetReference(reference.x - x1, reference.y - y1);
    OnMembersChanged();
}

void TDataGroup::GetBounds(TRect* out, int mode) const
{
    if (!out) return;
    switch (mode) {
    case BOUNDS_ORIGIN_SIZE:
        // The origin is the reference point, not the first corner: x1 100 with referenceX 20 shows
        // X 120. Width and height go through ClampToInt32.
        out->x1 = x1 + referenceX;
        out->y1 = y1 + referenceY;
        out->x2 = ClampToInt32(GetWidth());
        out->y2 = ClampToInt32(GetHeight());
        return;
    case BOUNDS_ROTATED_WIDE:
    case BOUNDS_ROTATED:
        // An empty group has no members to measure: its own rectangle stands in.
        if (GetChildrenBounds(*out, mode)) return;
        break;
    default:
        break;
    }
    TRect::GetBounds(out, mode);
}

void TDataGroup::SetOwner(TClient* view)
{
    TData::SetOwner(view);
    for (int i = 0; i < members.GetCount(); ++i) {
        if (TData* member = members.Get(i)) member->SetOwner(view);
    }
}

bool TDataGroup::Draw(wxGCDC* dc, int mode, int code, TPage* page)
{
    // Ghost drawing goes through DrawGhost, which culls and limits the work; every other mode
    // draws each member.
    if (mode == DRAW_GHOST && dc) return DrawGhost(*dc, code, page);
    for (int i = 0; i < members.GetCount(); ++i) {
        TData* member = members.Get(i);
        if (!member) return false;
        member->Draw(dc, mode, code, page);
    }
    return true;
}

bool TDataGroup::DrawGhost(wxGCDC& dc, int code, TPage* page)
{
    // Only the members that the device shows are drawn; a device that tells nothing draws them all.
    double left = 0, top = 0, right = 0, bottom = 0, perUnit = 1;
    // perUnit is the number of device pixels per drawing unit, so the margin below is two device
    // pixels: 0.5 units at 4 pixels per unit.
    const bool culled = GetVisibleBox(dc, left, top, right, bottom, perUnit);
    // Smoothing reaches a device pixel past a member's bounds.
    const double margin = 2 / perUnit;
    std::vector<TData*> shown;
    uint64_t work = 0;
    for (int i = 0; i < members.GetCount(); ++i) {
        TData* member = members.Get(i);
        if (culled) {
            TRect drawn;
            member->GetBounds(&drawn, BOUNDS_ROTATED_WIDE);
            drawn.Normalize();
            // Members lying wholly outside the box and its margin are skipped and add no work.
            if (drawn.x2 + margin < left || drawn.x1 - margin > right || drawn.y2 + margin < top ||
                drawn.y1 - margin > bottom)
                continue;
        }
        // An instance's ghost is its outline, whatever its definition draws.
        work = AddDrawWork(work,
                           member->IsKindOf(KIND_DATA_SYMBOL) ? kDrawWorkPerObject : member->GetDrawWork());
        // Once the summed work of the shown members passes kMaxGhostDrawWork, none of them is
        // drawn, and the ghost is the group's rectangle alone.
        if (work > kMaxGhostDrawWork) {
            TDrawScope scope(dc, DRAW_GHOST, pen, brush);
            TRect frame(*this);
            frame.Normalize();
            dc.DrawRectangle(frame.x1, frame.y1, frame.GetWidth(), frame.GetHeight());
            return true;
        }
        shown.push_back(member);
    }
    // Drawn only after the whole sum is known, so the ghost is either every shown member or the
    // frame, never part of them.
    for (TData* member : shown)
        member->Draw(&dc, DRAW_GHOST, code, page);
    return true;
}

uint64_t TDataGroup::GetDrawWork() const
{
    uint64_t work = 0;
    for (int i = 0; i < members.GetCount(); ++i) {
        const TData* member = members.Get(i);
        if (!member) break;
        work = AddDrawWork(work, member->GetDrawWork());
    }
    return work;
}

int TDataGroup::HandleMessage(int code, int a, int b, void* data)
{
    // Answers 0 whatever the members answer.
    SendToChildren(code, a, b, data);
    return 0;
}

uint64_t TDataGroup::GetCommandMask() const
{
    uint64_t mask = 0;
    for (int i = 0; i < members.GetCount(); ++i) {
        if (const TData* member = members.Get(i)) mask |= member->GetCommandMask();
    }
    // Only the properties in kSelectionCommands that at least one member offers. Size is never
    // among them.
    return mask & kSelectionCommands;
}

int TDataGroup::DoCommand(TClient* view, int command)
{
    if (command == 0) {
        command = ChooseCommand(view);
        if (command == 0) return 0;
    }
    wxWindow* parent = ViewWindow(view);
    switch (command) {
    case ID_LINE_PROPERTIES: {
        // The dialog starts from a plain black pen. Only its width, style, join and cap reach the
        // members, and each member keeps its own colour.
        TPen newPen(*wxBLACK, 1, wxPENSTYLE_SOLID);
        if (!view || !newPen.RunDialog(parent)) return 0;
        SetChildrenPen(newPen);
        return command;
    }
    case ID_POSITION: {
        TDraggedGroup dragged(*this);
        const int result = ViewEditLoop(view, &dragged, ID_POSITION, nullptr);
        const int dx = dragged.x1 - x1;
        const int dy = dragged.y1 - y1;
        if (result != 0 && (dx != 0 || dy != 0)) {
            for (int i = 0; i < members.GetCount(); ++i)
                if (TData* member = members.Get(i)) member->MoveBy(dx, dy);
            SetRect(dragged);
            OnMembersChanged();
        }
        // Accepted where it started, it is still placed (a paste there is one); the document's view
        // records nothing for a move that changed nothing.
        return result != 0 ? ID_POSITION : 0;
    }
    case ID_COLOR:
    case ID_BACKGROUND_COLOR:
    case ID_TITLE_COLOR:
    case ID_BORDER_COLOR:
    case ID_SELECTION_FOREGROUND_COLOR: {
        static const int kIds[] = {ID_COLOR, ID_BACKGROUND_COLOR, ID_TITLE_COLOR, ID_BORDER_COLOR,
                                   ID_SELECTION_FOREGROUND_COLOR};
        int which = 0;
        while (kIds[which] != command)
            ++which;
        // The dialog starts from a default wxColour, not from any member's colour.
        wxColour colour;
        if (!view || !RunColorDialog(parent, colour, command == ID_BACKGROUND_COLOR)) return 0;
        SetChildrenColour(which, colour);
        return command;
    }
    case ID_LAYER: {
        uint16_t mask = GetLayer();
        if (!view || !RunLayerDialog(parent, &mask)) return 0;
        // The group and each of its members take the chosen layer.
        SetLayer(mask);
        SetChildrenLayer(mask);
        return command;
    }
    case ID_FONT: {
        TFont font;
        if (!view || !font.RunDialog(parent)) return 0;
        SendToChildren(MSG_SET_FONT, 0, 0, &font);
        return command;
    }
    case ID_TEXT_ALIGN: {
        uint16_t alignment = 0;
        if (!view || !RunTextAlignDialog(parent, alignment)) return 0;
        SendToChildren(MSG_SET_TEXT_ALIGN, alignment, 0, nullptr);
        return command;
    }
    default:
        // Any other command is answered back without being run here.
        return command;
    }
}

// A null target gets a new group with a clone of every member. A target that is not a group, or
// this group itself, gets only the plain object values.
TData* TDataGroup::Clone(TData* target, int flag) const
{
    TDataGroup* group = nullptr;
    if (!target) {
        group = new TDataGroup;
        target = group;
    } else {
        group = dynamic_cast<TDataGroup*>(target);
    }
    TData::Clone(target, flag);
    if (!group || group == this) return target;
    group->referenceX = referenceX;
    group->referenceY = referenceY;

    // A target that already has members gets each of its members cloned over by the member at the
    // same index when their kinds match; no member is added or removed.
    if (group->GetCount() > 0) {
        // Writes saved states back into the live objects of a selection.
        for (int i = 0; i < members.GetCount() && i < group->GetCount(); ++i) {
            const TData* member = members.Get(i);
            TData* targetMember = group->GetChild(i);
            if (!member || !targetMember) break;
            if (member->GetKind() == targetMember->GetKind()) member->Clone(targetMember, flag);
        }
        group->OnMembersChanged();
        return target;
    }
    // An empty target gets a new clone of each member, in order. A copy the target refuses is
    // deleted, and copying stops there.
    for (int i = 0; i < members.GetCount(); ++i) {
        const TData* member = members.Get(i);
        if (!member) break;
        TData* copy = member->Clone(nullptr, flag);
        if (!copy) break;
        if (!group->Add(copy)) {
            delete copy;
            break;
        }
    }
    return target;
}

bool TDataGroup::PlaceAt(const TRect& target, int mode)
{
    // PLACE_MOVE puts the reference point on the target's first corner: x1 100, referenceX 20 and
    // target x1 200 give a move of 80.
    if (mode == PLACE_MOVE) return MoveBy(target.x1 - x1 - referenceX, target.y1 - y1 - referenceY);
    // Other modes set only the group's own rectangle, not the members.
    TRect::SetBounds(target, mode);
    return true;
}

void TDataGroup::SetChildrenColour(int which, const wxColour& colour)
{
    for (int i = 0; i < members.GetCount(); ++i) {
        if (TData* member = members.Get(i)) member->SetColour(which, colour);
    }
    OnMembersChanged();
}

void TDataGroup::SetChildrenPen(const TPen& newPen)
{
    for (int i = 0; i < members.GetCount(); ++i) {
        TData* member = members.Get(i);
        if (!member) continue;
        // Each member keeps its own colour.
        TPen memberPen = member->GetPen();
        memberPen.SetWidth(newPen.GetWidth());
        memberPen.SetStyle(newPen.GetStyle());
        memberPen.SetJoin(newPen.GetJoin());
        memberPen.SetCap(newPen.GetCap());
        member->SetPen(memberPen);
    }
    OnMembersChanged();
}

void TDataGroup::SetChildrenBrush(const TBrush& newBrush)
{
    for (int i = 0; i < members.GetCount(); ++i) {
        if (TData* member = members.Get(i)) member->SetBrush(newBrush);
    }
    OnMembersChanged();
}

void TDataGroup::SetChildrenLayer(uint16_t mask)
{
    for (int i = 0; i < members.GetCount(); ++i) {
        if (TData* member = members.Get(i)) member->SetLayer(mask);
    }
    OnMembersChanged();
}

uint16_t TDataGroup::GetChildrenLayers() const
{
    uint16_t layers = 0;
    for (int i = 0; i < members.GetCount(); ++i) {
        if (const TData* member = members.Get(i)) layers = static_cast<uint16_t>(layers | member->GetLayer());
    }
    return layers;
}

bool TDataGroup::Add(TData* member)
{
    // Refuses null and the group itself, and also whatever members.Add refuses.
    if (!member || member == this) return false;
    if (!members.Add(member)) return false;
    OnMembersChanged();
    return true;
}

void TDataGroup::DeleteAll()
{
    // Deletes each member object, then empties the list.
    for (int i = 0; i < members.GetCount(); ++i)
        delete members.Get(i);
    Clear();
}

TDataGroup* TDataGroup::AsPlainGroup(TData* object)
{
    // Only objects of exactly the KIND_DATA_GROUP kind; derived group kinds give null.
    if (!object || object->GetKind() != KIND_DATA_GROUP) return nullptr;
    return dynamic_cast<TDataGroup*>(object);
}

void TDataGroup::DeleteOwned(TData* object)
{
    // Members are deleted depth first, and the list is cleared before the group itself is deleted.
    if (TDataGroup* group = AsPlainGroup(object)) {
        for (int i = 0; i < group->GetCount(); ++i)
            DeleteOwned(group->GetChild(i));
        group->Clear();
    }
    delete object;
}

bool TDataGroup::GetChildrenBounds(TRect& out, int mode) const
{
    // An empty group has no bounds: it answers false and leaves out untouched.
    if (members.GetCount() == 0) return false;
    for (int i = 0; i < members.GetCount(); ++i) {
        const TData* member = members.Get(i);
        if (!member) return false;
        // The first member's bounds start the union, and each other member's bounds in the same
        // mode are added to it.
        if (i == 0) {
            member->GetBounds(&out, mode);
        } else {
            TRect bounds;
            member->GetBounds(&bounds, mode);
            out.Union(bounds);
        }
    }
    return true;
}

int TDataGroup::SendToChildren(int code, int a, int b, void* data)
{
    int answered = 0;
    for (int i = 0; i < members.GetCount(); ++i) {
        TData* member = members.Get(i);
        // Counts the members that answered something other than 0.
        if (member && member->HandleMessage(code, a, b, data) != 0) ++answered;
    }
    return answered;
}

void TDataGroup::SetChildrenFlag(uint16_t mask, bool on)
{
    // Sets or clears the flags on the members only, not on the group itself.
    for (int i = 0; i < members.GetCount(); ++i) {
        if (TData* member = members.Get(i)) member->SetFlag(mask, on);
    }
}
