// The object edit loop: moving, resizing and turning an object with relative mouse moves while
// the pointer is hidden in the middle of the window, its ghost drawn over the last paint; and the
// relative drag inside an image.
#include <wx/cursor.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "base/command_ids.h"
#include "base/dialog_runners.h"
#include "base/main_window.h"
#include "canvas/client.h"
#include "canvas/input_loop.h"
#include "model/data.h"
#include "model/drawing_resources.h"
#include "model/geometry.h"
#include "shapes/arrow.h"
#include "shapes/dimension.h"
#include "shapes/freehand.h"
#include "shapes/image.h"

namespace {

// Groups the edit mode ids into the few kinds of step that EditStep and EditLoop handle alike.
enum class TEditKind
{
    none,
    move,
    resize,
    rotate,
    rubberBand,
    directResize
};

// Any mode not listed gives none: EditLoop then returns 0 without starting, and EditStep makes no
// step.
TEditKind EditKindOf(int mode)
{
    switch (mode) {
    case ID_POSITION:
        return TEditKind::move;
    case ID_SIZE:
    case ID_ADD_DELETE_POINTS:
    case ID_EDIT_POINTS:
        return TEditKind::resize;
    case ID_ANGLE:
    case ID_ANGLE_START:
    case ID_ANGLE_END:
        return TEditKind::rotate;
    case ID_RUBBER_BAND:
        return TEditKind::rubberBand;
    case ID_RESIZE_DIRECT:
        return TEditKind::directResize;
    default:
        return TEditKind::none;
    }
}

// Shift alone divides mouse moves by this for fine positioning.
constexpr int kSlowMotionDivisor = 8;

// The end that a resize of a two-ended object drags while the other stays: the one to snap.
bool GetDraggedEnd(const TData* object, wxPoint* end)
{
    // Arrows give their tip and dimensions their second end; any other object reports no dragged
    // end, so EditLoop snaps its size instead.
    if (const auto* arrow = dynamic_cast<const TDataFleche*>(object)) {
        *end = arrow->GetTip();
        return true;
    }
    if (const auto* dimension = dynamic_cast<const TDataDim*>(object)) {
        *end = dimension->GetSecondEnd();
        return true;
    }
    return false;
}

void ShowRefusal(const wxString& message)
{
    wxMessageBox(message, _("Error"), wxOK | wxICON_WARNING, nullptr);
}

} // namespace

// Applies one relative mouse move to the object according to the mode's kind. It returns true only
// when the object changed and its new look was drawn. Each kind except the rubber band asks the
// page first through the object's Can* call, so a refused step leaves the object as it was. Only
// resize steps add to resized, which lets a later Space dialog undo them.
bool TClient::EditStep(TData* object, int mode, int dx, int dy, int* carryX, int* carryY, wxSize* resized)
{
    switch (EditKindOf(mode)) {
    case TEditKind::move:
        // With snapping on, SnapDelta may hold the move back in the carries and return false; no
        // step is made then.
        if (IsSnapActive() && !SnapDelta(&dx, &dy, carryX, carryY)) return false;
        if (!object->CanMoveBy(&m_page, dx, dy)) return false;
        object->MoveBy(dx, dy);
        break;
    case TEditKind::resize:
        if (IsSnapActive() && !SnapDelta(&dx, &dy, carryX, carryY)) return false;
        if (!object->CanResizeBy(&m_page, dx, dy)) return false;
        object->ResizeBy(dx, dy);
        resized->x += dx;
        resized->y += dy;
        break;
    case TEditKind::rotate: {
        // The turn is dx - dy, halved. For example, dx=3, dy=-1 gives 4, so the turn is 2 degrees.
        // When dx=2 and dy=2 the difference is 0, so dx alone is used and the turn is 1. When dx=1
        // and dy=0 the result is 0, so there is no step.
        int turn = dx - dy;
        if (turn == 0) turn = dx;
        turn /= 2;
        if (turn == 0) return false;
        // The remainder keeps the sign of the sum: an angle of 10 turned by -15 gives -5.
        const int angle = (object->GetAngle(mode) + turn) % 360;
        if (!object->CanRotate(&m_page, angle, mode)) return false;
        object->SetAngle(angle, mode);
        break;
    }
    case TEditKind::rubberBand: {
        // The dragged corner stays the dragged one after it crossed the fixed one; only the ghost
        // is drawn normalised.
        object->x2 += dx;
        // Only the second corner follows the mouse, and no page check applies to the band.
        object->y2 += dy;
        TRect dragged;
        object->GetBounds(&dragged, BOUNDS_RECT);
        object->Normalize();
        DrawOverlayObject(object, DRAW_GHOST, mode);
        object->SetBounds(dragged, PLACE_COPY);
        return true;
    }
    case TEditKind::directResize: {
        // The directResize case returns true without reaching the shared ghost draw below, because
        // only the new segment is drawn.
        if (!object->CanResizeBy(&m_page, dx, dy)) return false;
        auto* line = dynamic_cast<TDataFreehand*>(object);
        if (!line || line->GetPointCount() == 0) {
            object->ResizeBy(dx, dy);
            break;
        }
        // A captured line only grows at its end: the new piece of its trail is all there is
        // to draw.
        const wxPoint from = line->GetPoint(line->GetPointCount() - 1);
        line->ResizeBy(dx, dy);
        DrawOverlaySegment(from, line->GetPoint(line->GetPointCount() - 1));
        return true;
    }
    case TEditKind::none:
        return false;
    }
    // Move, resize, rotate, and a direct resize of anything but a captured line share this redraw
    // of the ghost.
    DrawOverlayObject(object, DRAW_GHOST, mode);
    return true;
}

// Runs a modal input loop that edits the object until the user ends it. The result is 0 on cancel
// (right button, Escape, lost capture, ended or abandoned input), 1 on left button up, 3 on Return
// and 4 on Delete. After Space, the result is the dialog's answer.
int TClient::EditLoop(TData* object, int mode, TData* info)
{
    const wxRect clientRect(GetClientSize());
    wxFrame* main = GetMainWindow();
    const TEditKind kind = EditKindOf(mode);
    if (!object || kind == TEditKind::none) return 0;
    TInputLoop loop(m_inputCode);
    if (!loop.IsStarted()) return 0;
    m_activeLoop = &loop;

    // The cursor is restored on every exit after the loop starts, but only if the main window is
    // still the same one.
    const wxCursor savedCursor = main ? main->GetCursor() : wxNullCursor;
    const wxCursor blank(wxCURSOR_BLANK);
    // The start pivot and size are the values that the Space dialogs propose.
    const wxPoint startPivot = object->GetPivot();
    const wxSize startSize = object->GetSize();
    wxPoint target;
    // The target starts at the mouse's page place and follows each applied step; at the end the
    // pointer is warped back to it.
    GetMousePagePosition(&target);
    // What the pointer moved while the command's work ran, since its selection ended: the loop's
    // warp below would lose it.
    wxPoint movedBefore(0, 0);
    if (m_placementFromKept && kind == TEditKind::move) {
        // The move is in screen pixels since m_placementFrom, and the flag is consumed so the next
        // loop does not use it again.
        movedBefore = wxGetMousePosition() - m_placementFrom;
        m_placementFromKept = false;
    }
    const int startAngle = kind == TEditKind::rotate ? object->GetAngle(mode) : 0;
    // Snapping is applied once before the first ghost, so steps start from a snapped place or
    // size.
    if (IsSnapActive()) {
        if (kind == TEditKind::move) {
            wxPoint pivot = startPivot;
            SnapPoint(&pivot);
            object->MoveTo(pivot.x, pivot.y);
        } else if (kind == TEditKind::resize) {
            // The fixed end stays: a two-ended object has its dragged end snapped, any other its
            // size, and only when snapping changes it.
            wxPoint end;
            if (GetDraggedEnd(object, &end)) {
                wxPoint snapped = end;
                SnapPoint(&snapped);
                // For example, an end at (103,47) snapped to (100,50) gives dx=-3 and dy=3.
                const int dx = snapped.x - end.x, dy = snapped.y - end.y;
                if ((dx != 0 || dy != 0) && object->CanResizeBy(&m_page, dx, dy)) object->ResizeBy(dx, dy);
            } else {
                wxSize size = startSize;
                SnapSize(&size);
                if (size != startSize) object->SetSize(size.x, size.y);
            }
        }
    }
    // These fields are set before the first ghost draw and cleared again at the normal end of the
    // loop.
    m_editMode = mode;
    m_recording = 1;
    m_overlayObject = object;
    DrawOverlayObject(object, DRAW_GHOST, mode);
    if (main) main->SetCursor(blank);
    // Each motion is measured from the window's centre and the pointer is put back there, so a
    // drag never stops at the window's edge.
    const wxPoint anchor = clientRect.GetPosition() + wxPoint(clientRect.width / 2, clientRect.height / 2);
    WarpPointer(anchor.x, anchor.y);
    SetFocus();

    // The sum of the resize steps, used to undo them before the polygon dialog.
    wxSize resized(0, 0);
    // Pixels moved with Shift held that are not yet a whole step.
    int remainderX = 0, remainderY = 0;
    // Snap leftovers that SnapDelta keeps between steps.
    int carryX = 0, carryY = 0;
    // The pointer's place already holds these moves: the target does not take them again.
    if (movedBefore != wxPoint(0, 0))
        EditStep(object, mode, movedBefore.x, movedBefore.y, &carryX, &carryY, &resized);
    object->ShowStatus(this, info, mode);
    bool ghostRemoved = false;
    int result = -1;
    while (result < 0) {
        // Input that ends counts as a cancel.
        if (!loop.NextInput()) {
            result = 0;
            break;
        }
        bool stepped = false;
        int dx = 0, dy = 0;
        switch (m_inputCode) {
        case ID_INPUT_CAPTURE_LOST:
        case ID_INPUT_RIGHT_UP:
            result = 0;
            break;
        case ID_INPUT_LEFT_UP:
            result = 1;
            break;
        case ID_INPUT_MOTION: {
            const wxPoint moved = MotionSinceWarp(anchor);
            dx = moved.x;
            dy = moved.y;
            // A motion of zero neither warps the pointer nor makes a step.
            if (dx == 0 && dy == 0) break;
            WarpPointer(anchor.x, anchor.y);
            // Only Shift alone slows the move. For example, three Shift moves of 3 pixels build a
            // remainder of 3, 6 and then 9, which gives a step of 9/8 = 1. Both remainders are
            // then reset to 0, so the extra pixel is dropped.
            if (m_modifiers == wxMOD_SHIFT) {
                remainderX += dx;
                remainderY += dy;
                dx = remainderX / kSlowMotionDivisor;
                dy = remainderY / kSlowMotionDivisor;
                if (dx == 0 && dy == 0) break;
                remainderX = remainderY = 0;
            }
            stepped = EditStep(object, mode, dx, dy, &carryX, &carryY, &resized);
            break;
        }
        case ID_INPUT_CHAR:
            if (m_keyCode == WXK_RETURN) {
                result = 3;
            } else if (m_keyCode == WXK_ESCAPE) {
                result = 0;
            } else if (m_keyCode == WXK_DELETE) {
                result = 4;
            } else if (m_keyCode == WXK_SPACE && kind != TEditKind::rubberBand &&
                       kind != TEditKind::directResize) {
                // The drag gives way to a dialog in which the value is typed.
                DrawOverlayObject(object, 0, 0);
                ghostRemoved = true;
                if (HasCapture()) ReleaseMouse();
                if (main && GetMainWindow() == main) main->SetCursor(savedCursor);
                if (kind == TEditKind::resize) {
                    if (object->TestFlag(DATA_POLYGON)) {
                        // The accumulated resize steps are undone first, so the shift dialog
                        // starts from the object as it was before the drag.
                        object->ResizeBy(-resized.x, -resized.y);
                        result = ShiftObjectPoints(object, wxPoint(0, 0));
                    } else {
                        result = EditObjectSize(object, startSize);
                    }
                } else if (kind == TEditKind::rotate) {
                    result = EditObjectAngle(object, startAngle, mode);
                } else {
                    result = EditObjectPosition(object, startPivot);
                }
                // Ended meanwhile: the dialog's answer is dropped, as for a cancel.
                if (loop.IsAbandoned() || loop.IsEndRequested()) result = 0;
            }
            break;
        default:
            break;
        }
        // An abandoned loop leaves at once, before any further step is taken.
        if (loop.IsAbandoned()) break;
        if (stepped) {
            // The target gets the deltas as measured, not as snapped inside EditStep, and only for
            // steps that were applied.
            target += wxPoint(dx, dy);
            object->ShowStatus(this, info, mode);
        }
    }

    // An abandoned loop returns 0 after restoring only the cursor.
    if (loop.IsAbandoned()) {
        if (main && GetMainWindow() == main) main->SetCursor(savedCursor);
        return 0;
    }
    if (main && GetMainWindow() == main) main->SetCursor(savedCursor);
    if (kind == TEditKind::rubberBand) {
        // The pointer comes back on the corner it dragged, wherever the band began.
        target = wxPoint(object->x2, object->y2);
        // The target is read before Normalize, because Normalize may swap the corners.
        object->Normalize();
    }
    // The Space path has already removed the ghost, so it is not removed a second time.
    if (!ghostRemoved) DrawOverlayObject(object, 0, 0);
    SetStatusText(wxString(), 0);
    m_recording = 0;
    m_editMode = 0;
    m_overlayObject = nullptr;
    m_activeLoop = nullptr;
    // The pointer comes back where the object took it.
    WarpPointerToPagePoint(target);
    return result;
}

// Repeats the dialog until the typed size fits on the page or the user cancels. It returns 1 when
// the size is set and 0 on cancel.
int TClient::EditObjectSize(TData* object, wxSize size)
{
    if (!object) return 0;
    wxPoint value(size.x, size.y);
    while (EditPointXY(value, _("Set Size"), _("Width :"), _("Height :"))) {
        if (object->CanSetSize(&m_page, value.x, value.y)) {
            object->SetSize(value.x, value.y);
            return 1;
        }
        ShowRefusal(_("This size is too large,\nthe object would overflow the page"));
    }
    return 0;
}

// The typed shift is applied through ResizeBy, with the same page check and repeat as the size
// dialog.
int TClient::ShiftObjectPoints(TData* object, wxPoint shift)
{
    if (!object) return 0;
    while (EditPointXY(shift, _("Shift Point(s)"), _("Horizontal Shift :"), _("Vertical Shift :"))) {
        if (object->CanResizeBy(&m_page, shift.x, shift.y)) {
            object->ResizeBy(shift.x, shift.y);
            return 1;
        }
        ShowRefusal(_("This value is too large,\nthe object would overflow the page"));
    }
    return 0;
}

// Repeats the dialog until the object fits on the page at the typed place, or the user cancels.
int TClient::EditObjectPosition(TData* object, wxPoint position)
{
    if (!object) return 0;
    // Absolute page coordinates here, not relative to the origin.
    while (RunXYDialog(position, _("Set Position"), wxS("X :"), wxS("Y :"))) {
        if (object->CanMoveTo(&m_page, position.x, position.y)) {
            object->MoveTo(position.x, position.y);
            return 1;
        }
        ShowRefusal(_("This position is too far,\nthe object would overflow the page"));
    }
    return 0;
}

// Repeats the angle dialog until CanRotate accepts the angle for this mode, or the user cancels.
int TClient::EditObjectAngle(TData* object, int angle, int mode)
{
    if (!object) return 0;
    while (RunAngleDialog(this, angle)) {
        if (object->CanRotate(&m_page, angle, mode)) {
            object->SetAngle(angle, mode);
            return 1;
        }
        ShowRefusal(_("This angle would push the object outside of the page\ntry a different angle"));
    }
    return 0;
}

// The incoming *dx and *dy are the point the wait starts from. On success they become the chosen
// point's offset from x1,y1, measured with the object unrotated. On cancel both are set to 0 and
// the method returns 0.
int TClient::AskReferencePoint(TData* object, int* dx, int* dy, bool tell)
{
    if (!object || !dx || !dy) return 0;
    const wxPoint pivot = object->GetPivot();
    const int angle = object->GetAngle(0);
    wxPoint point(*dx, *dy);
    if (tell) wxMessageBox(_("Now, give the reference point"), wxString(), wxOK | wxICON_INFORMATION, this);
    if (!WaitPoint(&point, _("Reference Point"), PlaceCursor, 1, 0)) {
        *dx = *dy = 0;
        return 0;
    }
    // Into the object's unrotated frame.
    if (angle != 0) RotatePoint(&point, pivot.x, pivot.y, -angle);
    *dx = point.x - object->x1;
    *dy = point.y - object->y1;
    return 1;
}

// Uses the same centre-and-warp scheme as EditLoop, but hands each nonzero move to the image's
// HandleMessage instead of editing an object. Left button up or Return gives 1 and right button up
// gives 0; other keys are ignored.
int TClient::DragInImage(TImage* image, int mode)
{
    if (!image) return 0;
    TInputLoop loop(m_inputCode);
    if (!loop.IsStarted()) return 0;
    m_activeLoop = &loop;
    wxFrame* main = GetMainWindow();
    const wxCursor savedCursor = main ? main->GetCursor() : wxNullCursor;
    if (main) main->SetCursor(wxCursor(wxCURSOR_BLANK));
    const wxRect clientRect(GetClientSize());
    const wxPoint anchor(clientRect.width / 2, clientRect.height / 2);
    WarpPointer(anchor.x, anchor.y);
    SetFocus();
    m_editMode = mode;
    m_recording = 1;

    int result = -1;
    while (result < 0) {
        if (!loop.NextInput()) {
            result = 0;
            break;
        }
        switch (m_inputCode) {
        case ID_INPUT_LEFT_UP:
            result = 1;
            break;
        case ID_INPUT_RIGHT_UP:
            result = 0;
            break;
        case ID_INPUT_MOTION: {
            const wxPoint moved = MotionSinceWarp(anchor);
            const int dx = moved.x;
            const int dy = moved.y;
            if (dx == 0 && dy == 0) break;
            WarpPointer(anchor.x, anchor.y);
            // The image receives the raw move; there is no snapping or Shift slowdown here.
            image->HandleMessage(mode, dx, dy, this);
            break;
        }
        case ID_INPUT_CHAR:
            if (m_keyCode == WXK_RETURN) result = 1;
            break;
        default:
            break;
        }
        if (loop.IsAbandoned()) break;
    }
    // The cursor comes back before the abandoned check, so both exits restore it.
    if (main && GetMainWindow() == main) main->SetCursor(savedCursor);
    if (loop.IsAbandoned()) return 0;
    m_recording = 0;
    m_editMode = 0;
    m_activeLoop = nullptr;
    return result;
}
