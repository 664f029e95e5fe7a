// The canvas overlay: objects under interactive change drawn over a kept picture of the last
// paint, so that a mouse move repaints neither the page nor the other objects. Nothing is read
// back from the window.
#include <algorithm>
#include <memory>

#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>

#include "base/command_ids.h"
#include "base/events.h"
#include "base/int_range_assert_guard.h"
#include "canvas/client.h"
#include "render/graphics_context.h"
#include "model/data.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "model/pen.h"

namespace {

// Smoothing spills a stroke about one device pixel past its geometry.
constexpr int kSmoothingMargin = 2;

} // namespace

wxRect TClient::PageAreaToDevice(const TRect& area) const
{
    TRect normal(area);
    normal.Normalize();
    wxRect device = PageEdgesToDevice(normal.x1, normal.y1, int64_t(normal.x2) - normal.x1 + 1,
                                      int64_t(normal.y2) - normal.y1 + 1);
    device.Inflate(kSmoothingMargin + static_cast<int>(m_zoomFactor));
    return device;
}

wxRect TClient::DrawnDeviceRect(TData* object) const
{
    TRect drawn;
    object->GetBounds(&drawn, BOUNDS_ROTATED_WIDE);
    return PageAreaToDevice(drawn);
}

void TClient::RefreshObject(TData* object, bool update)
{
    if (!object) return;
    RefreshRect(DrawnDeviceRect(object), true);
    if (update) Update();
}

wxRect TClient::OverlayAreaOf(TData* first, bool withHighlight) const
{
    wxRect area;
    if (first) area.Union(DrawnDeviceRect(first));
    if (withHighlight && m_highlightObject) area.Union(DrawnDeviceRect(m_highlightObject));
    return area;
}

void TClient::ShowPictureArea(const wxRect& area)
{
    const wxRect shown = area.Intersect(wxRect(m_overlayPicture.GetSize()));
    if (shown.IsEmpty()) return;
    wxMemoryDC picture(m_overlayPicture);
    wxClientDC window(this);
    window.Blit(shown.x, shown.y, shown.width, shown.height, &picture, shown.x, shown.y);
}

bool TClient::ShowOverlay(TData* first, int mode, int code, bool withHighlight)
{
    BringLastPaintUpToDate();
    const wxRect before = m_overlayDrawnArea;
    const bool result = ComposeOverlay(first, mode, code, withHighlight);
    wxRect shown = m_overlayDrawnArea;
    if (!before.IsEmpty()) shown.Union(before);
    ShowPictureArea(shown);
    m_overlayShown = true;
    return result;
}

bool TClient::ComposeOverlay(TData* first, int mode, int code, bool withHighlight)
{
    const wxRect whole(m_lastPaint.GetSize());
    if (!m_overlayPicture.IsOk() || m_overlayPicture.GetSize() != m_lastPaint.GetSize()) {
        m_overlayPicture = wxBitmap(m_lastPaint.GetWidth(), m_lastPaint.GetHeight(), 24);
        m_overlayPictureValid = false;
    }
    // Only where the previous drawing was and where the new one goes is renewed from the last
    // paint, so a drag step costs the ghost's size, not the window's or the page's.
    const wxRect drawn = OverlayAreaOf(first, withHighlight).Intersect(whole);
    wxRect renew = m_overlayPictureValid ? drawn : whole;
    if (!m_overlayDrawnArea.IsEmpty()) renew.Union(m_overlayDrawnArea);
    renew.Intersect(whole);
    bool result = false;
    {
        wxMemoryDC picture(m_overlayPicture);
        if (!renew.IsEmpty()) {
            wxMemoryDC lastPaint(m_lastPaint);
            picture.Blit(renew.x, renew.y, renew.width, renew.height, &lastPaint, renew.x, renew.y);
        }
        std::unique_ptr<wxGCDC> dc(drawn.IsEmpty() ? nullptr : CreateGCDC(&picture));
        if (dc) {
            dc->SetClippingRegion(drawn);
            MapPageToClient(*dc);
            // As in the paint: the DC reckons what an object drew in int device pixels.
            const TIntRangeAssertGuard farObjects;
            if (first) result = first->Draw(dc.get(), mode, code, &m_page);
            if (withHighlight && m_highlightObject)
                m_highlightObject->Draw(dc.get(), DRAW_GHOST, ID_DRAW_OVERLAY, &m_page);
        }
    }
    m_overlayPictureValid = true;
    m_overlayDrawnArea = drawn;
    m_overlayShownObject = first;
    m_overlayShownMode = mode;
    m_overlayShownCode = code;
    return result;
}

bool TClient::DrawOverlayObject(TData* object, int mode, int code)
{
    if (!object) return false;
    if (mode == 0) {
        // Back to the last paint where the overlay drawing was: it disappears.
        BringLastPaintUpToDate();
        const wxRect area = wxRect(m_overlayDrawnArea).Intersect(wxRect(m_lastPaint.GetSize()));
        if (!area.IsEmpty()) {
            wxMemoryDC lastPaint(m_lastPaint);
            if (m_overlayPictureValid && m_overlayPicture.IsOk()) {
                wxMemoryDC picture(m_overlayPicture);
                picture.Blit(area.x, area.y, area.width, area.height, &lastPaint, area.x, area.y);
            }
            wxClientDC window(this);
            window.Blit(area.x, area.y, area.width, area.height, &lastPaint, area.x, area.y);
        }
        m_overlayDrawnArea = wxRect();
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
    if (mode == 0 && object == m_keptDirectObject) {
        // The question about the object has ended: its drawing goes, the page shows it as it is.
        EndKeptDirectDrawing();
        return false;
    }
    // Outside a waiting loop the drawing is what a question asks about while it is up: it is the
    // overlay's object, so repaints keep it, until it is drawn again with mode 0. A loop draws its
    // own again at every step.
    if (mode != 0 && !IsInLoop() && !m_overlayObject) {
        m_overlayObject = object;
        m_keptDirectObject = object;
    }
    return ShowOverlay(object, mode, code, false);
}

void TClient::EndKeptDirectDrawing()
{
    TData* object = m_keptDirectObject;
    if (!object) return;
    m_keptDirectObject = nullptr;
    if (m_overlayObject == object) m_overlayObject = nullptr;
    DrawOverlayObject(object, 0, 0);
}

void TClient::LetGoOfLostDirectObject()
{
    if (!m_keptDirectObject || m_overlayObject != m_keptDirectObject) return;
    // While the question is up the document may lose the objects (a file handed over and read
    // again): they are drawn no more. The end of the question still finds the pointer and draws nothing.
    const TDataManager* document = GetManager();
    if (!document || !document->Contains(m_keptDirectObject)) m_overlayObject = nullptr;
}

bool TClient::DrawOverlaySegment(const wxPoint& from, const wxPoint& to)
{
    BringLastPaintUpToDate();
    if (!m_overlayPictureValid || !m_overlayPicture.IsOk() ||
        m_overlayPicture.GetSize() != m_lastPaint.GetSize()) {
        // No picture to add to: the whole drawing, once.
        return m_overlayObject && ShowOverlay(m_overlayObject, DRAW_GHOST, m_editMode, true);
    }
    const int penWidth = GhostPen ? std::max(1, GhostPen->GetWidth()) : 1;
    const int left = std::min(from.x, to.x);
    const int top = std::min(from.y, to.y);
    wxRect area = PageEdgesToDevice(left, top, int64_t(std::max(from.x, to.x)) - left + 1,
                                    int64_t(std::max(from.y, to.y)) - top + 1);
    area.Inflate(kSmoothingMargin + static_cast<int>(penWidth * m_zoomFactor) + 1);
    area.Intersect(wxRect(m_overlayPicture.GetSize()));
    if (area.IsEmpty()) return true;
    {
        wxMemoryDC picture(m_overlayPicture);
        std::unique_ptr<wxGCDC> dc(CreateGCDC(&picture));
        if (!dc) return false;
        dc->SetClippingRegion(area);
        MapPageToClient(*dc);
        if (GhostPen) dc->SetPen(GhostPen->ToolkitPen());
        dc->DrawLine(from, to);
    }
    m_overlayDrawnArea.Union(area);
    ShowPictureArea(area);
    m_overlayShown = true;
    return true;
}

void TClient::OnScrollWin(wxScrollWinEvent& event)
{
    if (m_overlayObject || m_highlightObject) {
        if (m_overlayShown && m_lastPaintValid) {
            wxClientDC window(this);
            window.DrawBitmap(m_lastPaint, 0, 0);
        }
        m_overlayShown = false;
        m_overlayDrawnArea = wxRect();
        m_overlayPictureValid = false;
        QueueEvent(new wxCommandEvent(EVT_OVERLAY_REDRAW, ID_OVERLAY_REDRAW));
    }
    event.Skip();
}

void TClient::OnOverlayRedraw(wxCommandEvent&)
{
    LetGoOfLostDirectObject();
    if (!m_overlayObject && !m_highlightObject) return;
    Update();
    if (m_overlayObject)
        ShowOverlay(m_overlayObject, DRAW_GHOST, ID_DRAW_OVERLAY, true);
    else
        ShowOverlay(nullptr, DRAW_GHOST, ID_DRAW_OVERLAY, true);
}
