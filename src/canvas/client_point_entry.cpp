// Point entry: the waiting loop that answers one point, SPACE or ENTER from the mouse and keys
// recorded on the canvas.
#include <wx/frame.h>
#include <wx/statusbr.h>

#include "base/command_ids.h"
#include "base/main_window.h"
#include "canvas/client.h"
#include "canvas/input_loop.h"
#include "model/drawing_resources.h"

namespace {

void ShowMainPrompt(wxFrame* main, const wxString& text)
{
    if (main && main->GetStatusBar()) main->SetStatusText(text, 0);
}

} // namespace

// The result is 0 when the wait is cancelled (right release, lost capture, ESC, the loop ending,
// or no loop or main frame at the start). It is 1 for a left release inside the window on a point
// the page's hit test accepts, 2 for SPACE when bit 1 of flags is set, and 3 for ENTER when bit 2
// is set. Every other input keeps the loop waiting.
int TClient::WaitPoint(wxPoint* out, const wxString& prompt, wxCursor* cursor, short showCoords,
                       unsigned short flags)
{
    wxFrame* main = GetMainWindow();
    if (!main) return 0;
    TInputLoop loop(m_inputCode);
    if (!loop.IsStarted()) return 0;
    m_activeLoop = &loop;

    const wxCursor savedCursor = main->GetCursor();
    if (cursor) main->SetCursor(*cursor);
    ShowMainPrompt(main, prompt);
    m_recording = 1;
    // The old wait value is kept and put back after a normal end, so a wait started inside another
    // leaves the outer one's flag as it found it.
    const int previousWait = SetInputWait(1);
    SetFocus();

    int result = -1;
    while (result < 0) {
        if (!loop.NextInput()) {
            result = 0;
            break;
        }
        switch (m_inputCode) {
        case ID_INPUT_LEFT_UP:
            // A release outside the client area, or on a point the page refuses, is ignored, and
            // the loop keeps waiting for another.
            if (wxRect(GetClientSize()).Contains(m_devicePoint) && m_page.HitTestPoint(m_pagePoint))
                result = 1;
            break;
        case ID_INPUT_RIGHT_UP:
        case ID_INPUT_CAPTURE_LOST:
            result = 0;
            break;
        case ID_INPUT_CHAR:
            if (m_keyChar == WXK_SPACE && (flags & 1))
                result = 2;
            else if (m_keyChar == WXK_RETURN && (flags & 2))
                result = 3;
            else if (m_keyChar == WXK_ESCAPE)
                result = 0;
            break;
        case ID_INPUT_MOTION:
            // While coordinates are shown, each motion rewrites the prompt with the pointer's page
            // position. The status field is emptied when the wait ends.
            if (showCoords) SetStatusText(prompt + " " + FormatPosition(m_pagePoint), 0);
            break;
        default:
            break;
        }
    }

    // The canvas went away during the wait: only the main frame is left to restore.
    if (loop.IsAbandoned()) {
        // The main frame is fetched again because it may have changed during the wait. The saved
        // cursor is put back only on the frame it was taken from.
        if (GetMainWindow() == main) {
            main->SetCursor(savedCursor);
            ShowMainPrompt(main, wxString());
        }
        return 0;
    }
    SetInputWait(previousWait);
    m_recording = 0;
    m_activeLoop = nullptr;
    // Only a point answer writes to out, so SPACE, ENTER and a cancel leave *out as it was. An
    // active snap moves the point in place.
    if (result == 1 && out) {
        *out = m_pagePoint;
        if (IsSnapActive()) SnapPoint(out);
    }
    if (GetMainWindow() == main) {
        main->SetCursor(savedCursor);
        ShowMainPrompt(main, wxString());
    }
    return result;
}

int TClient::WaitPointWithDialog(wxPoint* out, const wxString& prompt, const wxString& dialogTitle,
                                 wxCursor* cursor, short showCoords, unsigned short flags)
{
    // SPACE is always allowed here (flags | 1), but it opens the X/Y dialog instead of being
    // returned. ENTER still returns 3 when the caller's flags allow it.
    const int result = WaitPoint(out, prompt, cursor, showCoords, static_cast<unsigned short>(flags | 1));
    if (result != 2) return result;
    // A typed point is relative to the page origin and is not snapped.
    wxPoint typed(0, 0);
    if (!RunXYDialog(typed, dialogTitle, wxS("X :"), wxS("Y :"))) return 0;
    // For example, a page origin of (100,50) and a typed (20,30) give (120,80).
    if (out) *out = GetOrigin() + typed;
    return 1;
}

int TClient::WaitPosition(wxPoint* out)
{
    // Flags 1 lets SPACE open the typed-position dialog, and showCoords 1 shows the pointer's
    // position while waiting.
    return WaitPointWithDialog(out, _("Position object or ESC to cancel..."), _("Position"), PlaceCursor, 1,
                               1);
}

bool TClient::EditPointXY(wxPoint& inout, const wxString& title, const wxString& labelX,
                          const wxString& labelY)
{
    // The dialog edits a copy, so a cancelled dialog leaves inout untouched.
    wxPoint copy = inout;
    if (!RunXYDialog(copy, title, labelX, labelY)) return false;
    inout = copy;
    return true;
}
