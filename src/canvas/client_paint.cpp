// Painting of the canvas: the page with its grid and the document's objects, layer by layer.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/region.h>

#include "base/command_ids.h"
#include "canvas/client.h"
#include "model/drawing_resources.h"
#include "canvas/display_list.h"
#include "canvas/graphics_context.h"
#include "canvas/tile_painter.h"
#include "model/data.h"
#include "model/data_manager.h"
#include "model/pen.h"

namespace {

// Smoothing spills a stroke about one device pixel past its geometry.
constexpr int kCoverSmoothingMargin = 1;

} // namespace

void TClient::OnPaint(wxPaintEvent&)
{
    const wxRect update = GetUpdateRegion().GetBox();
    RenewLastPaint(&update);
    wxPaintDC window(this);
    // A ghost on the window stays over the new picture.
    if (m_overlayShown && m_overlayObject && m_overlayObject == m_overlayShownObject) {
        ComposeOverlay(m_overlayObject, m_overlayShownMode, m_overlayShownCode, true);
        window.DrawBitmap(m_overlayPicture, 0, 0);
    } else {
        window.DrawBitmap(m_lastPaint, 0, 0);
        m_overlayShown = false;
    }
    // The start-up benchmark waits for this line: the window has shown its drawing.
    static const bool logPaints = std::getenv("DREVON_PAINT_LOG") != nullptr;
    if (logPaints) {
        TDataManager* document = GetManager();
        std::fprintf(stderr, "paint done: %d objects, window %d x %d\n", document ? document->GetCount() : 0,
                     m_lastPaint.GetWidth(), m_lastPaint.GetHeight());
        std::fflush(stderr);
    }
}

void TClient::BringLastPaintUpToDate()
{
    RenewLastPaint(nullptr);
}

void TClient::Refresh(bool eraseBackground, const wxRect* rect)
{
    // A few dozen areas are kept apart; more would cost more to merge than to paint whole.
    constexpr int kMaxPendingAreas = 48;
    if (!rect || ++m_pendingRepaintCount > kMaxPendingAreas) {
        m_pendingRepaintAll = true;
        m_pendingRepaint.Clear();
    } else if (!m_pendingRepaintAll) {
        m_pendingRepaint.Union(wxRect(CalcUnscrolledPosition(rect->GetPosition()), rect->GetSize()));
    }
    wxScrolled<wxWindow>::Refresh(eraseBackground, rect);
}

void TClient::RenewLastPaint(const wxRect* update)
{
    const wxSize client = GetClientSize();
    const wxSize size(std::max(client.x, 1), std::max(client.y, 1));
    const wxRect whole(size);
    if (!m_lastPaint.IsOk() || m_lastPaint.GetSize() != size) {
        m_lastPaint = wxBitmap(size.x, size.y, 24);
        m_lastPaintValid = false;
    }
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    std::vector<wxRect> areas;
    if (!m_lastPaintValid || m_lastPaintZoom != m_zoomFactor) {
        areas.push_back(whole);
    } else if (origin != m_lastPaintOrigin) {
        // The toolkit may ask for the whole window after a scroll; what the picture lacks is what
        // came into view and what was marked since the last paint.
        if (m_pendingRepaintAll || !MoveLastPaint(m_lastPaintOrigin - origin, areas))
            areas.assign(1, whole);
        else
            AddMarkedAreas(whole, areas);
    } else if (update) {
        // The toolkit also asks for what was only uncovered (a menu or a dialog closed over the
        // window): the picture still holds that. Only what was marked is painted again.
        if (m_pendingRepaintAll)
            areas.push_back(whole);
        else
            AddMarkedAreas(whole, areas);
    } else {
        return; // up to date; what is marked comes with the next paint
    }
    // Forgotten before painting: what the paint itself marks (an automatic text that changed)
    // is painted with the next one.
    m_pendingRepaint.Clear();
    m_pendingRepaintCount = 0;
    m_pendingRepaintAll = false;
    {
        wxMemoryDC buffer(m_lastPaint);
        for (const wxRect& area : areas)
            if (!area.IsEmpty()) PaintArea(buffer, area);
    }
    m_lastPaintOrigin = origin;
    m_lastPaintZoom = m_zoomFactor;
    m_lastPaintValid = true;
    m_overlayPictureValid = false;
}

void TClient::AddMarkedAreas(const wxRect& window, std::vector<wxRect>& areas) const
{
    for (wxRegionIterator marked(m_pendingRepaint); marked; ++marked) {
        const wxRect area(CalcScrolledPosition(marked.GetRect().GetPosition()), marked.GetRect().GetSize());
        if (window.Intersects(area)) areas.push_back(area.Intersect(window));
    }
}

bool TClient::MoveLastPaint(const wxPoint& shift, std::vector<wxRect>& exposed)
{
    const wxSize size = m_lastPaint.GetSize();
    if (std::abs(shift.x) >= size.x || std::abs(shift.y) >= size.y) return false;
    if (!m_movedPaint.IsOk() || m_movedPaint.GetSize() != size) m_movedPaint = wxBitmap(size.x, size.y, 24);
    const wxRect kept = wxRect(size).Intersect(wxRect(wxPoint(shift.x, shift.y), size));
    {
        wxMemoryDC from(m_lastPaint);
        wxMemoryDC to(m_movedPaint);
        if (!to.Blit(kept.x, kept.y, kept.width, kept.height, &from, kept.x - shift.x, kept.y - shift.y))
            return false;
    }
    std::swap(m_lastPaint, m_movedPaint);
    if (shift.y > 0) exposed.emplace_back(0, 0, size.x, shift.y);
    if (shift.y < 0) exposed.emplace_back(0, size.y + shift.y, size.x, -shift.y);
    if (shift.x > 0) exposed.emplace_back(0, 0, shift.x, size.y);
    if (shift.x < 0) exposed.emplace_back(size.x + shift.x, 0, -shift.x, size.y);
    return true;
}

void TClient::MapPageToClient(wxGCDC& dc) const
{
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    dc.SetDeviceOrigin(-origin.x, -origin.y);
    dc.SetUserScale(m_zoomFactor, m_zoomFactor);
}

TRect TClient::ClientAreaToPageCover(const wxRect& area) const
{
    const wxPoint u = CalcUnscrolledPosition(area.GetPosition());
    const int margin = static_cast<int>(std::ceil(kCoverSmoothingMargin / m_zoomFactor)) + 1;
    TRect cover;
    cover.x1 = static_cast<int32_t>(std::floor(u.x / m_zoomFactor)) - margin;
    cover.y1 = static_cast<int32_t>(std::floor(u.y / m_zoomFactor)) - margin;
    cover.x2 = static_cast<int32_t>(std::ceil((u.x + area.width) / m_zoomFactor)) + margin;
    cover.y2 = static_cast<int32_t>(std::ceil((u.y + area.height) / m_zoomFactor)) + margin;
    return cover;
}

void TClient::PaintArea(wxDC& target, const wxRect& area)
{
    std::unique_ptr<wxGCDC> dc(CreateGCDC(&target));
    if (!dc) return;
    m_lastPaintInTiles = m_paintInTiles && PaintAreaInTiles(*dc, area);
    if (!m_lastPaintInTiles) DrawArea(*dc, area);
}

void TClient::DrawArea(wxGCDC& dc, const wxRect& area)
{
    dc.SetClippingRegion(area);
    dc.SetBackground(wxBrush(m_backgroundColour));
    dc.Clear();
    MapPageToClient(dc);

    const TRect cover = ClientAreaToPageCover(area);
    m_page.SetDrawArea(cover);
    m_cullArea = cover;
    m_cullActive = true;
    DrawPage(&dc, 1);
    DrawObjects(&dc, 1, 0);
    m_cullActive = false;
    m_page.ClearDrawArea();
}

bool TClient::PaintAreaInTiles(wxGCDC& dc, const wxRect& area)
{
    return DrawInTiles(
        dc, area, [&](wxGCDC& recording) { DrawArea(recording, area); }, m_displayList);
}

void TClient::DrawPage(wxGCDC* dc, int)
{
    if (!dc) return;
    const wxPen savedPen = dc->GetPen();
    const wxBrush savedBrush = dc->GetBrush();

    const TRect pageRect = m_page.GetPageRect();
    dc->SetBrush(wxBrush(m_page.GetBackgroundColour()));
    dc->SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc->DrawRectangle(pageRect.x1, pageRect.y1, pageRect.GetWidth(), pageRect.GetHeight());

    if (m_page.IsGridShown() && GridPen) {
        int gx = 0, gy = 0;
        m_page.GetGridSizeXY(gx, gy);
        if (gx > 0 && gy > 0) {
            dc->SetPen(GridPen->ToolkitPen());
            // Lines lie on multiples of the step from coordinate 0; only those that can be seen.
            const int64_t fromX = m_cullActive ? std::max<int64_t>(m_cullArea.x1, 0) : 0;
            const int64_t toX = m_cullActive ? std::min<int64_t>(m_cullArea.x2, pageRect.x2) : pageRect.x2;
            for (int64_t x = std::max<int64_t>(gx, (fromX + gx - 1) / gx * gx); x < pageRect.x2 && x <= toX;
                 x += gx)
                dc->DrawLine(static_cast<int>(x), pageRect.y1 + 1, static_cast<int>(x), pageRect.y2 - 2);
            const int64_t fromY = m_cullActive ? std::max<int64_t>(m_cullArea.y1, 0) : 0;
            const int64_t toY = m_cullActive ? std::min<int64_t>(m_cullArea.y2, pageRect.y2) : pageRect.y2;
            for (int64_t y = std::max<int64_t>(gy, (fromY + gy - 1) / gy * gy); y < pageRect.y2 && y <= toY;
                 y += gy)
                dc->DrawLine(pageRect.x1 + 1, static_cast<int>(y), pageRect.x2 - 2, static_cast<int>(y));
        }
    }

    dc->SetPen(savedPen);
    dc->SetBrush(savedBrush);
}

void TClient::CollectDrawable(TDataManager* document, int count, uint16_t visibleLayers)
{
    m_drawList.clear();
    // The document's index answers what meets the area, in list order.
    if (m_cullActive) {
        document->FindObjectsInArea(m_cullArea, m_inArea);
    } else {
        m_inArea.clear();
        for (int i = 0; i < count; ++i)
            if (TData* object = document->GetObject(i)) m_inArea.push_back(object);
    }
    for (TData* object : m_inArea)
        if (const uint16_t layers = object->GetLayer() & visibleLayers)
            m_drawList.push_back({object, layers});
}

void TClient::DrawObjects(wxGCDC* dc, int, int code)
{
    TDataManager* document = GetManager();
    if (!dc || !document) return;
    const int count = document->GetCount();
    if (count <= 0) return;
    // Automatic texts bring their text up to date before every drawing.
    document->BroadcastMessage(DATA_FIELD_TEXT, ID_UPDATE_FIELDS, 0, 0, nullptr);

    const uint16_t visibleLayers = m_page.GetVisibleLayers();
    CollectDrawable(document, count, visibleLayers);
    const uint16_t savedLayer = m_page.GetActiveLayer();
    // Layer 8 first, layer 1 last and so on top; list order within a layer.
    for (uint16_t layer = LAYER_8; layer != 0; layer >>= 1) {
        if (!(visibleLayers & layer)) continue;
        m_page.SetActiveLayer(layer);
        for (const TDrawEntry& entry : m_drawList)
            if (entry.layers & layer) entry.object->Draw(dc, DRAW_NORMAL, code, &m_page);
    }
    m_page.SetActiveLayer(savedLayer);
}
