// The canvas overlay: objects under interactive change drawn over a kept picture of the last
// paint, so that a mouse move repaints neither the page nor the other objects. Nothing is read
// back from the window.
#include <memory>

#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>

#include "base/command_ids.h"
#include "base/events.h"
#include "canvas/client.h"
#include "canvas/graphics_context.h"
#include "model/data.h"

namespace {

// Smoothing spills a stroke about one device pixel past its geometry.
constexpr int kSmoothingMargin = 2;

} // namespace

wxRect TClient::DrawnDeviceRect(TData* object) const
{
    TRect drawn;
    object->GetBounds(&drawn, BOUNDS_ROTATED_WIDE);
    drawn.Normalize();
    wxRect device = PageRectToDevice(wxRect(drawn.x1, drawn.y1, drawn.GetWidth() + 1, drawn.GetHeight() + 1));
    device.Inflate(kSmoothingMargin + static_cast<int>(m_zoomFactor));
    return device;
}

void TClient::RefreshObject(TData* object, bool update)
{
    if (!object) return;
    RefreshRect(DrawnDeviceRect(object), true);
    if (update) Update();
}

bool TClient::ShowOverlay(TData* first, int mode, int code, bool withHighlight)
{
    BringLastPaintUpToDate();
    if (!m_overlayPicture.IsOk() || m_overlayPicture.GetSize() != m_lastPaint.GetSize())
        m_overlayPicture = wxBitmap(m_lastPaint.GetWidth(), m_lastPaint.GetHeight(), 24);
    bool result = false;
    {
        wxMemoryDC picture(m_overlayPicture);
        picture.DrawBitmap(m_lastPaint, 0, 0);
        std::unique_ptr<wxGCDC> dc(CreateGCDC(&picture));
        if (dc) {
            MapPageToClient(*dc);
            if (first) result = first->Draw(dc.get(), mode, code, &m_page);
            if (withHighlight && m_highlightObject)
                m_highlightObject->Draw(dc.get(), DRAW_GHOST, ID_DRAW_OVERLAY, &m_page);
        }
    }
    wxClientDC window(this);
    window.DrawBitmap(m_overlayPicture, 0, 0);
    m_overlayShown = true;
    return result;
}

bool TClient::DrawOverlayObject(TData* object, int mode, int code)
{
    if (!object) return false;
    if (mode == 0) {
        // Back to the last paint: the overlay drawing disappears.
        BringLastPaintUpToDate();
        wxClientDC window(this);
        window.DrawBitmap(m_lastPaint, 0, 0);
        m_overlayShown = false;
        return false;
    }
    return ShowOverlay(object, mode, code, true);
}

void TClient::SetHighlightObject(TData* object)
{
    if (object) {
        m_highlightObject = nullptr;
        DrawOverlayObject(object, DRAW_GHOST, ID_DRAW_OVERLAY);
        m_highlightObject = object;
    } else if (m_highlightObject) {
        DrawOverlayObject(m_highlightObject, 0, 0);
        m_highlightObject = nullptr;
    }
}

bool TClient::DrawObjectDirect(TData* object, int mode, int code)
{
    if (!object) return false;
    const bool result = ShowOverlay(object, mode, code, false);
    // Not an overlay drawing: the next overlay drawing starts from the last paint again.
    m_overlayShown = false;
    return result;
}

void TClient::OnScrollWin(wxScrollWinEvent& event)
{
    if (m_overlayObject || m_highlightObject) {
        if (m_overlayShown && m_lastPaintValid) {
            wxClientDC window(this);
            window.DrawBitmap(m_lastPaint, 0, 0);
        }
        m_overlayShown = false;
        QueueEvent(new wxCommandEvent(EVT_OVERLAY_REDRAW, ID_OVERLAY_REDRAW));
    }
    event.Skip();
}

void TClient::OnOverlayRedraw(wxCommandEvent&)
{
    if (!m_overlayObject && !m_highlightObject) return;
    Update();
    if (m_overlayObject)
        ShowOverlay(m_overlayObject, DRAW_GHOST, ID_DRAW_OVERLAY, true);
    else
        ShowOverlay(nullptr, DRAW_GHOST, ID_DRAW_OVERLAY, true);
}
