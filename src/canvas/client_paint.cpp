// Painting of the canvas: the page with its grid and the document's objects, layer by layer.
#include <algorithm>
#include <bitset>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/msgdlg.h>
#include <wx/region.h>

#include "base/command_ids.h"
#include "base/int_range_assert_guard.h"
#include "base/work_progress.h"
#include "canvas/draw_pass.h"
#include "canvas/client.h"
#include "canvas/paint_log.h"
#include "model/drawing_resources.h"
#include "render/display_list.h"
#include "render/graphics_context.h"
#include "render/tile_painter.h"
#include "model/data.h"
#include "model/data_manager.h"
#include "model/draw_work.h"
#include "model/pen.h"
#include "model/symbol.h"

namespace {

// Smoothing spills a stroke about one device pixel past its geometry.
constexpr int kCoverSmoothingMargin = 1;

} // namespace

void TClient::OnPaint(wxPaintEvent&)
{
    const wxRect update = GetUpdateRegion().GetBox();
    RenewLastPaint(&update);
    wxPaintDC window(this);
    LetGoOfLostDirectObject();
    // A ghost on the window stays over the new picture.
    if (m_overlayShown && m_overlayObject && m_overlayObject == m_overlayShownObject) {
        ComposeOverlay(m_overlayObject, m_overlayShownMode, m_overlayShownCode, true);
        window.DrawBitmap(m_overlayPicture, 0, 0);
    } else {
        window.DrawBitmap(m_lastPaint, 0, 0);
        m_overlayShown = false;
    }
    if (PaintLogOn()) {
        TDataManager* document = GetManager();
        LogPaintDone(document ? document->GetCount() : 0, m_lastPaint.GetSize());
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
    // An area outside the window brings no paint.
    if (!rect || rect->Intersects(wxRect(GetClientSize()))) LogShowAsked("refresh");
    wxScrolled<wxWindow>::Refresh(eraseBackground, rect);
}

void TClient::ScrollWindow(int dx, int dy, const wxRect* rect)
{
    if (dx || dy) LogShowAsked("scroll");
    wxScrolled<wxWindow>::ScrollWindow(dx, dy, rect);
}

void TClient::TakeMarks()
{
    for (TPagePicture* picture : {&m_pagePicture, &m_otherZoomPicture}) {
        if (m_pendingRepaintAll) {
            picture->MarkAllStale();
        } else {
            for (wxRegionIterator marked(m_pendingRepaint); marked; ++marked)
                picture->MarkStale(marked.GetRect(), m_zoomFactor);
        }
    }
    m_pendingRepaint.Clear();
    m_pendingRepaintCount = 0;
    m_pendingRepaintAll = false;
}

void TClient::RenewLastPaint(const wxRect* update)
{
    const wxSize client = GetClientSize();
    const wxSize size(std::max(client.x, 1), std::max(client.y, 1));
    if (!m_lastPaint.IsOk() || m_lastPaint.GetSize() != size) {
        m_lastPaint = wxBitmap(size.x, size.y, 24);
        m_lastPaintValid = false;
    }
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    // A scroll, a new size or zoom shows the window whole from the page picture; the toolkit also
    // asks for what was only uncovered (a menu or a dialog closed over the window), which the last
    // paint still holds: then only what was marked is shown again.
    const bool showWhole =
        !m_lastPaintValid || m_lastPaintZoom != m_zoomFactor || origin != m_lastPaintOrigin;
    if (!showWhole && !update) return; // up to date; what is marked comes with the next paint

    // Taken before painting: what the paint itself marks (an automatic text that changed) is
    // painted with the next one.
    TakeMarks();
    // The picture of the zoom shown before is kept beside this one, so that going back to it shows
    // what it still holds.
    if (m_pagePicture.GetZoom() != m_zoomFactor) {
        std::swap(m_pagePicture, m_otherZoomPicture);
        m_otherZoomPicture.ReleaseSpare();
    }

    const wxRect window(origin, size);
    m_pagePicture.Cover(window, wxRect(GetVirtualSize()), m_zoomFactor);
    const wxRect pictureArea = m_pagePicture.GetArea();
    const std::vector<wxRect> stale = m_pagePicture.StaleIn(window);
    if (!stale.empty()) {
        if (PaintLogOn()) {
            TDataManager* document = GetManager();
            LogPaintBegun(document ? document->GetCount() : 0);
        }
        wxMemoryDC picture(m_pagePicture.GetBitmap());
        for (const wxRect& area : stale) {
            // A paint cut short is not kept as drawn: the next paint draws it again.
            if (PaintAreaAt(picture, wxRect(area.GetPosition() - pictureArea.GetPosition(), area.GetSize()),
                            pictureArea.GetPosition()))
                m_pagePicture.MarkDrawn(area);
        }
    }
    {
        wxMemoryDC from(m_pagePicture.GetBitmap());
        wxMemoryDC to(m_lastPaint);
        const auto show = [&](const wxRect& area) {
            to.Blit(area.x - origin.x, area.y - origin.y, area.width, area.height, &from,
                    area.x - pictureArea.x, area.y - pictureArea.y);
        };
        if (showWhole) {
            show(window);
        } else {
            for (const wxRect& area : stale)
                show(area);
        }
    }
    m_lastPaintOrigin = origin;
    m_lastPaintZoom = m_zoomFactor;
    m_lastPaintValid = true;
    m_overlayPictureValid = false;
}

void TClient::MapPageToClient(wxGCDC& dc) const
{
    MapPageToTarget(dc, CalcUnscrolledPosition(wxPoint(0, 0)));
}

void TClient::MapPageToTarget(wxGCDC& dc, const wxPoint& origin) const
{
    dc.SetDeviceOrigin(-origin.x, -origin.y);
    dc.SetUserScale(m_zoomFactor, m_zoomFactor);
}

TRect TClient::TargetAreaToPageCover(const wxRect& area, const wxPoint& origin) const
{
    const wxPoint u = area.GetPosition() + origin;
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
    PaintAreaAt(target, area, CalcUnscrolledPosition(wxPoint(0, 0)));
}

bool TClient::PaintAreaAt(wxDC& target, const wxRect& area, const wxPoint& origin)
{
    std::unique_ptr<wxGCDC> dc(CreateGCDC(&target));
    if (!dc) return true;
    bool complete = false;
    m_lastPaintInTiles =
        m_paintInTiles &&
        DrawInTiles(
            *dc, area, [&](wxGCDC& recording) { complete = DrawArea(recording, area, origin); },
            m_displayList);
    if (!m_lastPaintInTiles) complete = DrawArea(*dc, area, origin);
    return complete;
}

bool TClient::DrawArea(wxGCDC& dc, const wxRect& area, const wxPoint& origin)
{
    dc.SetClippingRegion(area);
    dc.SetBackground(wxBrush(m_backgroundColour));
    dc.Clear();
    MapPageToTarget(dc, origin);

    TDrawPass pass(m_page, 0);
    pass.CullTo(TargetAreaToPageCover(area, origin));
    DrawPage(dc, pass);
    DrawObjects(dc, pass);
    return pass.IsComplete();
}

void TClient::DrawPage(wxGCDC* dc, int)
{
    if (dc) DrawPage(*dc, TDrawPass(m_page, 0));
}

void TClient::DrawPage(wxGCDC& dc, const TDrawPass& pass)
{
    const wxPen savedPen = dc.GetPen();
    const wxBrush savedBrush = dc.GetBrush();

    const TRect pageRect = m_page.GetPageRect();
    dc.SetBrush(wxBrush(m_page.GetBackgroundColour()));
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(pageRect.x1, pageRect.y1, pageRect.GetWidth(), pageRect.GetHeight());

    if (m_page.IsGridShown() && GridPen) {
        int gx = 0, gy = 0;
        m_page.GetGridSizeXY(gx, gy);
        if (gx > 0 && gy > 0) {
            dc.SetPen(GridPen->ToolkitPen());
            // Lines lie on multiples of the step from coordinate 0; only those that can be seen.
            const bool culled = pass.IsCulled();
            const TRect& area = pass.GetCullArea();
            const int64_t fromX = culled ? std::max<int64_t>(area.x1, 0) : 0;
            const int64_t toX = culled ? std::min<int64_t>(area.x2, pageRect.x2) : pageRect.x2;
            for (int64_t x = std::max<int64_t>(gx, (fromX + gx - 1) / gx * gx); x < pageRect.x2 && x <= toX;
                 x += gx)
                dc.DrawLine(static_cast<int>(x), pageRect.y1 + 1, static_cast<int>(x), pageRect.y2 - 2);
            const int64_t fromY = culled ? std::max<int64_t>(area.y1, 0) : 0;
            const int64_t toY = culled ? std::min<int64_t>(area.y2, pageRect.y2) : pageRect.y2;
            for (int64_t y = std::max<int64_t>(gy, (fromY + gy - 1) / gy * gy); y < pageRect.y2 && y <= toY;
                 y += gy)
                dc.DrawLine(pageRect.x1 + 1, static_cast<int>(y), pageRect.x2 - 2, static_cast<int>(y));
        }
    }

    dc.SetPen(savedPen);
    dc.SetBrush(savedBrush);
}

void TClient::CollectDrawable(TDataManager& document, TDrawPass& pass)
{
    pass.m_entries.clear();
    // The document's index answers what meets the area, in list order.
    if (pass.m_culled) {
        document.FindObjectsInArea(pass.m_cullArea, pass.m_inArea);
    } else {
        pass.m_inArea.clear();
        const int count = document.GetCount();
        for (int i = 0; i < count; ++i)
            if (TData* object = document.GetObject(i)) pass.m_inArea.push_back(object);
    }
    for (TData* object : pass.m_inArea)
        if (const uint16_t layers = object->GetLayer() & pass.m_visibleLayers)
            pass.m_entries.push_back({object, layers});
    std::vector<TData*>().swap(pass.m_inArea);
}

void TClient::DrawObjects(wxGCDC* dc, int, int code)
{
    if (!dc) return;
    TDrawPass pass(m_page, code);
    DrawObjects(*dc, pass);
}

bool TClient::DrawObjects(wxGCDC& dc, TDrawPass& pass, uint64_t work)
{
    if (pass.m_over) return true;
    TDataManager* document = GetManager();
    TWorkProgress* progress = pass.m_progress;
    if (!pass.m_begun) {
        pass.m_begun = true;
        if (!document || document->GetCount() <= 0) {
            pass.m_over = true;
            return true;
        }
        // Automatic texts bring their text up to date before every drawing.
        document->BroadcastMessage(DATA_FIELD_TEXT, ID_UPDATE_FIELDS, 0, 0, nullptr);
        pass.m_visibleLayers = pass.m_page.GetVisibleLayers();
        // Counted over the whole page, so that every part of it and every export show the same frames;
        // what this drawing draws as frames is its own.
        document->BoundPageDrawing(pass.m_visibleLayers, kMaxPageDrawWork, pass.m_framed, &pass.m_bounded);
        if (!pass.m_framed.empty() || !pass.m_bounded.empty()) TellPageTooComplex(!pass.m_bounded.empty());
        CollectDrawable(*document, pass);
        pass.m_layer = LAYER_8;
        pass.m_next = 0;
        if (progress)
            progress->SetTotal(uint64_t(pass.m_entries.size()) *
                               uint64_t(std::bitset<16>(pass.m_visibleLayers).count()));
    }
    const std::vector<TDrawPass::TEntry>& entries = pass.m_entries;
    const std::vector<const TData*>& framed = pass.m_framed;
    const std::vector<TObjectDrawBound>& bounded = pass.m_bounded;
    TPage* page = &pass.m_page;
    uint64_t drawn = 0;
    // Layer 8 first, layer 1 last and so on top; list order within a layer.
    for (; pass.m_layer != 0; pass.m_layer >>= 1, pass.m_next = 0) {
        if (!(pass.m_visibleLayers & pass.m_layer)) continue;
        // So that an object can tell which layer's pass draws it.
        page->SetActiveLayer(pass.m_layer);
        while (pass.m_next < entries.size()) {
            // The session's end, or the drawing's own stop: what was drawn so far is not all.
            if (IsDrawingToStop(page)) {
                pass.m_over = pass.m_cutShort = true;
                return true;
            }
            if (drawn >= work) return false;
            const TDrawPass::TEntry& entry = entries[pass.m_next++];
            ++pass.m_done;
            if (!(entry.layers & pass.m_layer)) continue;
            // The DC reckons what an object drew in int device pixels, past which a far object
            // reaches at a high zoom; the drawing itself is made in doubles and cut to the device.
            const TIntRangeAssertGuard farObjects;
            // An object past the bound draws within what is left for it.
            const auto bound =
                std::lower_bound(bounded.begin(), bounded.end(), TObjectDrawBound{entry.object});
            const bool isBounded = bound != bounded.end() && bound->object == entry.object;
            const uint64_t most = isBounded ? bound->most : kMaxPageDrawWork;
            page->SetObjectDrawBound(most);
            const bool asFrame =
                !framed.empty() && std::binary_search(framed.begin(), framed.end(), entry.object);
            if (asFrame)
                static_cast<TDataSymbol*>(entry.object)->DrawFrame(&dc, DRAW_NORMAL, page);
            else
                entry.object->Draw(&dc, DRAW_NORMAL, pass.m_code, page);
            // A drawing in slices measures each by the work its objects draw.
            if (work != UINT64_MAX)
                drawn += asFrame ? kDrawWorkPerObject : std::min(most, entry.object->GetDrawWork());
            if (progress) progress->SetDone(pass.m_done);
        }
    }
    pass.m_over = true;
    pass.m_cutShort = IsDrawingToStop(page);
    return true;
}

void TClient::TellPageTooComplex(bool objectsBounded)
{
    if (m_toldPageTooComplex || !wxTheApp) return;
    m_toldPageTooComplex = true;
    wxString message;
    if (objectsBounded)
        message =
            _("This page is too complex to be drawn in full: it would draw more than one paint can draw in a "
              "moment. The symbols past that are drawn as their frames, and the lines and polygons as much "
              "of them as can be shown with what is left.");
    else
        message =
            _("This page is too complex to be drawn in full: its symbols would draw more than one paint can "
              "draw in a moment. The symbols past that are drawn as their frames.");
    const wxString title = objectsBounded ? _("Page") : _("Symbols");
    // Told once the paint is over, not from inside it.
    wxTheApp->CallAfter(
        [message, title] { wxMessageBox(message, title, wxOK | wxICON_INFORMATION, nullptr); });
}
