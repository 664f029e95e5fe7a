// Selections of objects (a click, a rubber band), the pick cycle through stacked objects, and the
// commands of the Objects menu and the tools that act on them.
#include <vector>

#include <wx/intl.h>
#include <wx/utils.h>

#include "base/command_ids.h"
#include "canvas/client.h"
#include "canvas/input_loop.h"
#include "model/data.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/registry.h"
#include "shapes/rectangle.h"

namespace {

// Restores the input-wait flag when a selection's wait ends, however it ends.
class TInputWaitScope
{
public:
    // The constructor sets the wait flag and keeps the old value, and the destructor puts that
    // value back on any way out of the block.
    explicit TInputWaitScope(TClient* view) : m_view(view), m_old(view->SetInputWait(1)) {}
    ~TInputWaitScope() { m_view->SetInputWait(m_old); }
    TInputWaitScope(const TInputWaitScope&) = delete;
    TInputWaitScope& operator=(const TInputWaitScope&) = delete;

private:
    TClient* m_view;
    int m_old;
};

// The group's reference: corner minus the group's top-left.
void SetReferenceFrom(TDataGroup* group, const TRect& corner)
{
    // For example, a group whose top-left is (100,40) and a corner at (130,60) give a reference of
    // (30,20).
    group->SetReference(corner.x1 - group->x1, corner.y1 - group->y1);
}

} // namespace

uint16_t TClient::GetSelectableLayers() const
{
    // For example, visible layers 0b0111 and protected layers 0b0010 give 0b0101.
    return static_cast<uint16_t>(m_page.GetVisibleLayers() & ~m_page.GetProtectedLayers());
}

int TClient::SelectObjects(TDataGroup* group, const wxString& clickPrompt, const wxString& surroundPrompt,
                           bool startWithClick)
{
    TDataManager* document = GetManager();
    if (!group || !document || document->GetCount() == 0) return 0;
    int result = 0;
    // A result of 2 (SPACE) switches between click and surround and waits again. The first mode is
    // the one startWithClick names, and 0 or 1 ends the loop.
    do {
        result = startWithClick ? SelectByClick(group, clickPrompt, 1, 0)
                                : SelectBySurround(group, surroundPrompt, 1, 0);
        startWithClick = !startWithClick;
    } while (result == 2);
    return result;
}

int TClient::SelectByClick(TDataGroup* group, const wxString& prompt, unsigned short flags, short showCoords)
{
    TDataManager* document = GetManager();
    if (!group || !document || document->GetCount() == 0) return 0;
    TData* found = nullptr;
    // Clicks that hit no selectable object keep the wait going, and so does ENTER (3). Only a
    // cancel or SPACE leaves without a selection.
    while (!found) {
        wxPoint point;
        int result = 0;
        {
            TInputWaitScope wait(this);
            result = WaitPoint(&point, prompt, PickCursor, showCoords, flags);
        }
        if (result == 0 || result == 2) return result;
        if (result != 1) continue;
        found = document->FindObjectAt(point, GetSelectableLayers());
    }
    // If the add is refused, 0 is returned. Otherwise the group's bounds grow to cover the new
    // member together with those it already had; with no earlier members, the new object's rotated
    // bounds alone are used.
    const bool hadMembers = group->GetCount() > 0;
    if (!group->Add(found)) return 0;
    TRect bounds;
    found->GetBounds(&bounds, BOUNDS_ROTATED);
    if (hadMembers) bounds.Union(*group);
    group->PlaceAt(bounds, PLACE_COPY);
    TRect corner;
    found->GetBounds(&corner, BOUNDS_ORIGIN_SIZE);
    // The reference follows the corner of the object clicked last.
    SetReferenceFrom(group, corner);
    return 1;
}

int TClient::SelectBySurround(TDataGroup* group, const wxString& prompt, unsigned short flags,
                              short showCoords)
{
    TDataManager* document = GetManager();
    const uint16_t selectable = GetSelectableLayers();
    // With no selectable layer, a band could select nothing, so the wait is skipped.
    if (!group || !document || document->GetCount() == 0 || selectable == 0) return 0;
    TData band;
    int result = 0;
    {
        TInputWaitScope wait(this);
        result = WaitRubberBand(&band, prompt, flags, showCoords);
    }
    // WaitRubberBand returns only 0, 1 or 2.
    if (result == 0 || result == 2) return result;

    return SelectInside(group, band);
}

int TClient::SelectInside(TDataGroup* group, const TRect& band)
{
    TDataManager* document = GetManager();
    const uint16_t selectable = GetSelectableLayers();
    if (!group || !document) return 0;
    // The index answers only what lies in the band, in list order.
    std::vector<TData*> inside;
    document->FindObjectsInside(band, inside);
    const uint16_t protectedLayers = m_page.GetProtectedLayers();
    TRect bounds;
    TRect reference;
    bool any = false;
    int bestSum = 0;
    for (TData* object : inside) {
        const uint16_t layers = object->GetLayer();
        if (!(layers & selectable) || (layers & protectedLayers)) continue;
        // The first refused add stops the scan. The objects added before it stay in the group and
        // are placed.
        if (!group->Add(object)) break;
        TRect objectBounds;
        object->GetBounds(&objectBounds, BOUNDS_ROTATED);
        TRect corner;
        object->GetBounds(&corner, BOUNDS_ORIGIN_SIZE);
        if (!any) {
            bounds = objectBounds;
            reference = corner;
            bestSum = corner.x1 + corner.y1;
            any = true;
        } else {
            bounds.Union(objectBounds);
            // The reference is the corner with the smallest x1 + y1. For example, corners (10,50)
            // and (30,20) sum to 60 and 50, so the second wins; on a tie, the earlier object in
            // list order keeps it.
            if (corner.x1 + corner.y1 < bestSum) {
                reference = corner;
                bestSum = corner.x1 + corner.y1;
            }
        }
    }
    // If nothing selectable lies in the band, 0 is returned and the group is not placed.
    if (!any) return 0;
    group->PlaceAt(bounds, PLACE_COPY);
    SetReferenceFrom(group, reference);
    return 1;
}

int TClient::WaitRubberBand(TData* rect, const wxString& prompt, unsigned short flags, short showCoords)
{
    if (!rect) return 0;
    wxPoint point;
    const int result = WaitPoint(&point, prompt, SurroundCursor, showCoords, flags);
    if (result == 0 || result == 2) return result;
    if (result != 1) return 0;
    // A band of 10 x 10 from the clicked point; the user drags its far corner.
    rect->SetRect(TRect(point.x, point.y, 10, 10));
    if (TrackRectangle(rect, ID_RUBBER_BAND) == 0) return 0;
    rect->Normalize();
    return 1;
}

int TClient::TrackRectangle(TData* rect, int mode)
{
    // Only the position, size and rubber-band modes are accepted. The caller's rectangle is edited
    // through a temporary rectangle on the active layer.
    if (!rect || (mode != ID_POSITION && mode != ID_SIZE && mode != ID_RUBBER_BAND)) return 0;
    TDataRectangle temporary(rect->x1, rect->y1, rect->GetWidth(), rect->GetHeight());
    temporary.SetCorner(0);
    temporary.SetLayer(GetActiveLayer());
    const int result = EditLoop(&temporary, mode, nullptr);
    // Only a completed edit writes back. On 0, the caller's rectangle keeps its starting value.
    if (result != 0) {
        TRect bounds;
        temporary.GetBounds(&bounds, BOUNDS_RECT);
        rect->SetRect(bounds);
    }
    return result;
}

int TClient::CollectObjectsAt(const wxPoint& point, uint16_t layerMask)
{
    TDataManager* document = GetManager();
    if (!document) return 0;
    m_pickGroup.Clear();
    // The pick group is rebuilt from scratch each time. With no hit, the index becomes -1 and no
    // ghost is shown.
    if (document->CollectObjectsAt(&m_pickGroup, point, layerMask) == 0 || m_pickGroup.GetCount() == 0) {
        m_pickIndex = -1;
        return 0;
    }
    m_pickIndex = 0;
    return ShowPickedObject(0);
}

int TClient::ShowPickedObject(int index)
{
    const int count = m_pickGroup.GetCount();
    TData* object = index >= 0 && index < count ? m_pickGroup.GetChild(index) : nullptr;
    // The current overlay object is drawn with mode 0 before the new ghost. An index out of range
    // leaves no overlay object, and 1 is returned in every case.
    if (m_overlayObject) DrawOverlayObject(m_overlayObject, 0, 0);
    m_overlayObject = object;
    if (object) {
        DrawOverlayObject(object, DRAW_GHOST, 0);
        // For example, index 1 of 5 reads "Object 2 of 5" after the type name.
        SetStatusText(object->GetTypeName() + _(" : Object ") + wxString::Format("%d", index + 1) +
                          _(" of ") + wxString::Format("%d", count),
                      0);
    }
    return 1;
}

int TClient::NextPickedObject()
{
    if (!HasPickedObjects() || m_pickGroup.GetCount() < 2) return m_pickIndex;
    // The cycle wraps around: with 3 picks, index 2 goes to 0. With fewer than two picks, the
    // index is not changed.
    m_pickIndex = (m_pickIndex + 1) % m_pickGroup.GetCount();
    ShowPickedObject(m_pickIndex);
    return m_pickIndex;
}

void TClient::ModifyPickedObject()
{
    // The cycle state is cleared before the edit, since the commands refuse to run while a pick
    // cycle is on.
    TData* object = m_overlayObject;
    m_pickGroup.Clear();
    m_overlayObject = nullptr;
    m_pickIndex = -1;
    SetStatusText(wxString(), 0);
    if (!object) return;
    DrawOverlayObject(object, 0, 0);
    if (TDataManager* document = GetManager()) document->EditObject(object, this, 0);
}

bool TClient::CanOpenPropertyMenu() const
{
    return !IsInputWait() && m_editMode == 0 && !TInputLoop::IsAnyRunning() && GetManager() &&
           GetSelectableLayers() != 0;
}

void TClient::RightClickAt(const wxPoint& pagePoint, bool control)
{
    if (!CanOpenPropertyMenu()) return;
    // A Ctrl+right click starts a pick cycle at the point, or moves an existing one to its next
    // object.
    if (control) {
        if (HasPickedObjects())
            NextPickedObject();
        else
            CollectObjectsAt(pagePoint, GetSelectableLayers());
        return;
    }
    // A plain right click during a cycle ends it first, so no ghost stays behind.
    if (HasPickedObjects()) {
        if (m_overlayObject) DrawOverlayObject(m_overlayObject, 0, 0);
        m_pickGroup.Clear();
        m_overlayObject = nullptr;
        m_pickIndex = -1;
    }
    TDataManager* document = GetManager();
    // A plain right click edits the object found at the point on a selectable layer, if there is
    // one.
    if (TData* object = document->FindObjectAt(pagePoint, GetSelectableLayers()))
        document->EditObject(object, this, 0);
}

int TClient::RunObjectCommand(TData* object, const wxString& clickPrompt, const wxString& surroundPrompt,
                              const std::function<int(TDataManager&, TData*)>& operation)
{
    TDataManager* document = GetManager();
    // Nothing runs while an input loop is running or a pick cycle is on. A given object goes
    // straight to the operation, without a selection.
    if (!document || TInputLoop::IsAnyRunning() || HasPickedObjects()) return 0;
    if (object) return operation(*document, object);
    TDataGroup selection;
    // The selection starts with a surround, and SPACE switches it to a click.
    if (!SelectObjects(&selection, clickPrompt, surroundPrompt, false)) return 0;
    // Inside a placement scope, the pointer's screen position at the end of the selection is kept
    // for the drag that follows.
    if (m_placementWanted) {
        m_placementFrom = wxGetMousePosition();
        m_placementFromKept = true;
    }
    // The document may have changed under a nested event; the selection's members are its own.
    const int result = operation(*document, &selection);
    // Clear only empties the local group, as in PasteObject, where DeleteAll is what removes
    // members.
    selection.Clear();
    return result;
}

int TClient::ModifyObjects(TData* object)
{
    return RunObjectCommand(object, _("Click on object to modify. Press SPACE for a group."),
                            _("Surround objects to modify. Press SPACE to select only one."),
                            [this](TDataManager& d, TData* o) { return d.EditObject(o, this, 0) ? 1 : 0; });
}

namespace {

// While it lives, the drag that places the selection of the command takes the pointer's moves made
// since the selection ended.
class TPlacementScope
{
public:
    // The constructor turns the placement wish on, and the destructor turns off both the wish and
    // the kept position.
    TPlacementScope(bool& wanted, bool& kept) : m_wanted(wanted), m_kept(kept) { m_wanted = true; }
    ~TPlacementScope() { m_wanted = m_kept = false; }
    TPlacementScope(const TPlacementScope&) = delete;
    TPlacementScope& operator=(const TPlacementScope&) = delete;

private:
    bool& m_wanted;
    bool& m_kept;
};

} // namespace

int TClient::MoveObjects(TData* object)
{
    TPlacementScope placement(m_placementWanted, m_placementFromKept);
    return RunObjectCommand(
        object, _("Click on object to move. Press SPACE for a group."),
        _("Surround objects to move. Press SPACE to select only one."),
        [this](TDataManager& d, TData* o) { return d.EditObject(o, this, ID_POSITION) ? 1 : 0; });
}

int TClient::CopyObjects(TData* object)
{
    return RunObjectCommand(object, _("Click on object to copy. Press SPACE for a group."),
                            _("Surround objects to copy. Press SPACE to select only one."),
                            [](TDataManager& d, TData* o) { return d.SetClipObject(o); });
}

int TClient::BringToTop(TData* object)
{
    return RunObjectCommand(object, _("Click on object to bring to top. Press SPACE for a group."),
                            _("Surround objects to bring to top. Press SPACE to select only one."),
                            [](TDataManager& d, TData* o) { return d.BringToTop(o, false); });
}

int TClient::RaiseObjects(TData* object)
{
    return RunObjectCommand(object, _("Click on object to raise. Press SPACE for a group."),
                            _("Surround objects to raise. Press SPACE to select only one."),
                            [](TDataManager& d, TData* o) { return d.Raise(o, false); });
}

int TClient::LowerObjects(TData* object)
{
    return RunObjectCommand(object, _("Click on object to lower. Press SPACE for a group."),
                            _("Surround objects to lower. Press SPACE to select only one."),
                            [](TDataManager& d, TData* o) { return d.Lower(o, false); });
}

int TClient::BringToBottom(TData* object)
{
    return RunObjectCommand(object, _("Click on object to bring to bottom. Press SPACE for a group."),
                            _("Surround objects to bring to bottom. Press SPACE to select only one."),
                            [](TDataManager& d, TData* o) { return d.BringToBottom(o, false); });
}

int TClient::DeleteObjects(TData* object)
{
    return RunObjectCommand(object, _("Click on object to delete. Press SPACE for a group."),
                            _("Surround objects to delete. Press SPACE to select only one."),
                            [](TDataManager& d, TData* o) { return d.DeleteObject(o); });
}

int TClient::PasteObject()
{
    TDataManager* document = GetManager();
    if (!document || !document->GetClipObject() || TInputLoop::IsAnyRunning()) return 0;
    TData* copy = document->GetClipObject()->Clone(nullptr, 0);
    if (!copy) return 0;
    // The copy is placed by its own position command, and 0 means the placement was cancelled.
    int added = copy->DoCommand(this, ID_POSITION);
    if (added) added = document->AddObject(copy, NOTIFY_ADDED, true, true);
    TDataGroup* group = TDataGroup::AsPlainGroup(copy);
    if (added) {
        // The members now belong to the document; the container goes.
        if (group) {
            group->Clear();
            delete group;
        }
        return 1;
    }
    // If the add fails, a plain group's members are deleted along with the copy.
    if (group) group->DeleteAll();
    delete copy;
    return 0;
}

int TClient::CopyPasteObjects(TData* object)
{
    TPlacementScope placement(m_placementWanted, m_placementFromKept);
    // The paste runs only when the copy returned nonzero. The placement scope covers both steps.
    return CopyObjects(object) ? PasteObject() : 0;
}

int TClient::AddObject(int toolId, const wxChar* variant)
{
    TDataManager* document = GetManager();
    if (!document || TInputLoop::IsAnyRunning() || HasPickedObjects()) return 0;
    // The rounded tools make their base kind with the creation option "Spline".
    if (toolId == ID_TOOL_ROUNDED_POLYGON || toolId == ID_TOOL_ROUNDED_MULTILINE) {
        toolId = toolId == ID_TOOL_ROUNDED_POLYGON ? ID_TOOL_POLYGON : ID_TOOL_MULTILINE;
        variant = wxS("Spline");
    }
    TStreamable* created = CreateObjectForCommand(toolId, this, variant);
    if (!created) return 0;
    // A created object that is not a TData, or one the document refuses, is deleted.
    TData* object = created->IsKindOf(KIND_DATA) ? dynamic_cast<TData*>(created) : nullptr;
    if (object && document->AddObject(object, NOTIFY_ADDED, true, true)) return 1;
    delete created;
    return 0;
}

int TClient::AddObjectsRepeatedly(int toolId, const wxChar* variant)
{
    int count = 0;
    // This repeats until one creation fails or is cancelled. For example, three objects placed
    // followed by ESC give 3.
    while (AddObject(toolId, variant) == 1)
        ++count;
    return count;
}
