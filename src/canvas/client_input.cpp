// What the canvas records of the mouse and the keyboard for its waiting loops, snapping to the
// page's snap step, and the pointer in page coordinates.
#include <wx/utils.h>

#include "base/command_ids.h"
#include "canvas/client.h"

void TClient::RecordMouse(int code, const wxMouseEvent& event)
{
    m_inputCode = code;
    m_devicePoint = event.GetPosition();
    m_pagePoint = DeviceToPage(m_devicePoint);
    m_modifiers = event.GetModifiers();
    m_inputFromSystem = event.GetTimestamp() != 0;
}

wxPoint TClient::MotionSinceWarp(const wxPoint& anchor) const
{
    // A motion the system queued before the pointer was last warped still carries the old place;
    // where the pointer is now is what moved since the warp. Events made by the program itself
    // carry no time and are taken as they are.
    const wxPoint at = m_inputFromSystem ? ScreenToClient(wxGetMousePosition()) : m_devicePoint;
    return at - anchor;
}

void TClient::RecordKey(int code, const wxKeyEvent& event)
{
    m_inputCode = code;
    m_keyChar = static_cast<uint16_t>(event.GetUnicodeKey());
    m_keyCode = event.GetKeyCode();
    m_modifiers = event.GetModifiers();
}

// The mouse handlers consume their events: a click on the canvas is an answer, nothing more.
void TClient::OnLeftDown(wxMouseEvent& event)
{
    if (m_recording) RecordMouse(ID_INPUT_LEFT_DOWN, event);
    // Keys go to the canvas that was clicked, so ESC and SPACE reach the loops.
    if (!HasFocus()) SetFocus();
}

void TClient::OnLeftUp(wxMouseEvent& event)
{
    if (m_recording) RecordMouse(ID_INPUT_LEFT_UP, event);
}

void TClient::OnRightDown(wxMouseEvent& event)
{
    if (m_recording) RecordMouse(ID_INPUT_RIGHT_DOWN, event);
}

void TClient::OnRightUp(wxMouseEvent& event)
{
    RecordMouse(ID_INPUT_RIGHT_UP, event);
    // A loop takes the release as its cancel; outside one it opens the property menu.
    if (!IsInLoop()) RightClickAt(DeviceToPage(event.GetPosition()), event.ControlDown());
}

void TClient::OnMotion(wxMouseEvent& event)
{
    if (m_recording) RecordMouse(ID_INPUT_MOTION, event);
}

void TClient::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_inputCode = ID_INPUT_CAPTURE_LOST;
}

// Key events go on, so that the toolkit still makes char events and the frame sees its shortcuts.
void TClient::OnKeyDown(wxKeyEvent& event)
{
    RecordKey(ID_INPUT_KEY_DOWN, event);
    event.Skip();
}

void TClient::OnKeyUp(wxKeyEvent& event)
{
    RecordKey(ID_INPUT_KEY_UP, event);
    if (event.GetKeyCode() == WXK_CONTROL && HasPickedObjects() && !IsInLoop()) ModifyPickedObject();
    event.Skip();
}

void TClient::OnChar(wxKeyEvent& event)
{
    RecordKey(ID_INPUT_CHAR, event);
    event.Skip();
}

namespace {

// The nearest multiple of step, halves away from zero.
int SnapValue(int value, int step)
{
    const int half = step / 2;
    const int64_t shifted = value >= 0 ? int64_t(value) + half : int64_t(value) - half;
    return static_cast<int>(step * (shifted / step));
}

// Whole steps of delta + carry; the rest, with its sign, is carried.
void SnapAxis(int* delta, int* carry, int step)
{
    const int b = *delta + *carry;
    if (step < 2) {
        *delta = b;
        *carry = 0;
        return;
    }
    *delta = step * (b / step);
    *carry = b - *delta;
}

} // namespace

void TClient::SnapXY(int* x, int* y) const
{
    int sx = 0, sy = 0;
    m_page.GetSnapSizeXY(sx, sy);
    if (sx <= 1 || sy <= 1) return;
    if (x) *x = SnapValue(*x, sx);
    if (y) *y = SnapValue(*y, sy);
}

void TClient::SnapPoint(wxPoint* p) const
{
    if (p) SnapXY(&p->x, &p->y);
}

void TClient::SnapSize(wxSize* s) const
{
    if (s) SnapXY(&s->x, &s->y);
}

bool TClient::SnapDelta(int* dx, int* dy, int* carryX, int* carryY) const
{
    int sx = 0, sy = 0;
    m_page.GetSnapSizeXY(sx, sy);
    SnapAxis(dx, carryX, sx);
    SnapAxis(dy, carryY, sy);
    return *dx != 0 || *dy != 0;
}

int TClient::SetInputWait(int flag)
{
    const int previous = m_inputWait;
    m_inputWait = flag;
    return previous;
}

void TClient::SetOriginAtMouse()
{
    wxPoint p;
    GetMousePagePosition(&p);
    if (m_page.HitTestPoint(p)) SetOrigin(p);
}

int TClient::GetMousePagePosition(wxPoint* out) const
{
    wxPoint client;
    GetMouseClientPosition(&client);
    if (out) *out = DeviceToPage(client);
    return 1;
}

void TClient::GetMouseClientPosition(wxPoint* out) const
{
    if (out) *out = wxGetMousePosition() - ClientToScreen(wxPoint(0, 0));
}

void TClient::WarpPointerToPagePoint(const wxPoint& p)
{
    const wxPoint device = PageToDevice(p);
    WarpPointer(device.x, device.y);
}
