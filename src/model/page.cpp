/*
 * Keeps a page's bounds, the TRect base, together with its unit, snap, grid, layer, background and
 * print-setup settings. The constructor and InitDefaults set the defaults. The copy constructor
 * and assignment copy the values, the layer names and the print setup, but not the drawing
 * progress, while CopyFrom copies only what CopyValuesFrom lists. The size is either set directly,
 * which makes it custom, or derived from the paper by FitToPaper; AcceptPageSetup refits only
 * pages sized from the paper. IsDrawingToStop lets long drawing work check for a session end or a
 * stopped progress.
 */
#include "model/page.h"

#include <cmath>
#include <utility>

#include <wx/printdlg.h>

#include "base/session_end_asked.h"
#include "base/work_progress.h"
#include "units/unit.h"

TPage::TPage(int width, int height) : TRect(0, 0, width, height)
{
    m_kind = KIND_PAGE;
    m_backgroundColour = *wxWHITE;
    InitDefaults();
    m_pageSetupData.EnableMargins(true);
    m_pageSetupData.EnableOrientation(true);
    m_pageSetupData.EnablePaper(true);
    m_pageSetupData.EnablePrinter(true);
}

// The drawing's progress stays with the copy the drawing made: a copy of that one outlives no progress.
TPage::TPage(const TPage& other) : TRect(other), m_pageSetupData(other.m_pageSetupData)
{
    m_kind = KIND_PAGE;
    CopyValuesFrom(other);
    for (int i = 0; i < LAYER_COUNT; ++i)
        m_layerNames[i] = other.m_layerNames[i];
}

TPage& TPage::operator=(const TPage& other)
{
    // Guards self-assignment, so a page is never copied over itself.
    if (this == &other) return *this;
    TRect::operator=(other);
    m_kind = KIND_PAGE;
    CopyValuesFrom(other);
    // CopyValuesFrom leaves out the print setup and the layer names, so they are assigned here.
    m_pageSetupData = other.m_pageSetupData;
    for (int i = 0; i < LAYER_COUNT; ++i)
        m_layerNames[i] = other.m_layerNames[i];
    return *this;
}

TPage::~TPage() = default;

void TPage::InitDefaults()
{
    m_resolution = 100;
    m_ratio = 1.0;
    m_decimals = 0;
    m_unitType = 1;
    m_snapEnabled = 0;
    m_snapSize = wxSize(10, 10);
    m_gridShown = 0;
    m_gridSize = wxSize(10, 10);
    // All bits are set, so every layer starts visible.
    m_visibleLayers = 0xFFFF;
    m_activeLayer = LAYER_DEFAULT;
    m_protectedLayers = 0;
    m_sizeMode = PAGE_SIZE_NOT_SET;
    for (int i = 0; i < LAYER_COUNT; ++i)
        m_layerNames[i] = wxString() << (i + 1);
    m_pageSetupData.SetMarginTopLeft(wxPoint(10, 10));
    m_pageSetupData.SetMarginBottomRight(wxPoint(10, 10));
}

void TPage::CopyValuesFrom(const TPage& other)
{
    // Copies the bounds too, which CopyFrom relies on because it does no base assignment of its
    // own.
    SetRect(other);
    m_resolution = other.m_resolution;
    m_ratio = other.m_ratio;
    m_decimals = other.m_decimals;
    m_unitType = other.m_unitType;
    m_snapEnabled = other.m_snapEnabled;
    m_snapSize = other.m_snapSize;
    m_gridShown = other.m_gridShown;
    m_gridSize = other.m_gridSize;
    m_origin = other.m_origin;
    m_drawArea = other.m_drawArea;
    m_objectDrawBound = other.m_objectDrawBound;
    m_backgroundColour = other.m_backgroundColour;
    m_visibleLayers = other.m_visibleLayers;
    m_activeLayer = other.m_activeLayer;
    m_protectedLayers = other.m_protectedLayers;
    m_sizeMode = other.m_sizeMode;
}

// Layer names, print setup and drawing progress are left as they were.
bool TPage::CopyFrom(const TPage& other)
{
    if (this == &other) return true;
    CopyValuesFrom(other);
    return true;
}

void TPage::SetPaperId(int paperId)
{
    // The print data keeps an enum: an id past the toolkit's last paper is no paper.
    if (paperId < wxPAPER_NONE || paperId > wxPAPER_A1) paperId = wxPAPER_NONE;
    m_pageSetupData.GetPrintData().SetPaperId(static_cast<wxPaperSize>(paperId));
}

int TPage::GetPaperId() const
{
    return m_pageSetupData.GetPrintData().GetPaperId();
}

void TPage::SetOrientation(int orientation)
{
    // Any value other than landscape becomes portrait.
    m_pageSetupData.GetPrintData().SetOrientation(orientation == wxLANDSCAPE ? wxLANDSCAPE : wxPORTRAIT);
}

int TPage::GetOrientation() const
{
    return m_pageSetupData.GetPrintData().GetOrientation();
}

bool TPage::SetLayerName(int index, const wxString& name)
{
    if (index < 0 || index >= LAYER_COUNT) return false;
    m_layerNames[index] = name;
    return true;
}

wxString TPage::GetLayerName(int index) const
{
    if (index < 0 || index >= LAYER_COUNT) return wxString();
    return m_layerNames[index];
}

void TPage::ClearDrawArea()
{
    m_drawArea.x1 = 0;
    m_drawArea.y1 = 0;
    m_drawArea.x2 = 0;
}

bool TPage::IsInDrawArea(const TRect& r) const
{
    // The draw area is used only when its width is positive; otherwise the whole page is tested.
    const TRect& area = m_drawArea.GetWidth() > 0 ? m_drawArea : static_cast<const TRect&>(*this);
    return area.Intersects(r);
}

bool IsDrawingToStop(const TPage* page)
{
    // A session end stops drawing even without a page or a progress.
    if (IsSessionEndAsked()) return true;
    const TWorkProgress* progress = page ? page->GetDrawingProgress() : nullptr;
    return progress && progress->Stopped();
}

bool TPage::GetUnit(TUnite& unit) const
{
    unit.resolution = m_resolution;
    unit.ratio = m_ratio;
    unit.decimals = m_decimals;
    unit.unitType = m_unitType;
    return true;
}

wxString TPage::GetUnitName() const
{
    return GetUnitTypeName(m_unitType, true);
}

int TPage::GetNumberStyle() const
{
    return GetUnitNumberStyle(m_unitType);
}

bool TPage::SetPageSize(const wxSize& size)
{
    // Rejects a zero or negative side. Marking the size custom stops AcceptPageSetup from
    // refitting the page later.
    if (size.x <= 0 || size.y <= 0) return false;
    SetSize(size.x, size.y);
    m_sizeMode = PAGE_SIZE_CUSTOM;
    return true;
}

namespace {

// Millimetres of paper at a resolution in pixels per inch, rounded half away from zero.
double PaperPixels(int millimetres, int resolution)
{
    // Multiplies in 64 bits so a large resolution cannot overflow: 210 mm at 100 gives 21000 /
    // 25.4 = 826.77, which rounds to 827.
    const double pixels = static_cast<double>(static_cast<int64_t>(millimetres) * resolution) / 25.4;
    return pixels >= 0 ? std::trunc(pixels + 0.5) : std::trunc(pixels - 0.5);
}

bool IsDrawableSide(double side)
{
    return side >= kPageMinSide && side <= kPageMaxSide;
}

} // namespace

bool TPage::FitToPaper()
{
    const wxSize paper = m_pageSetupData.GetPaperSize();
    const wxPoint marginTopLeft = m_pageSetupData.GetMarginTopLeft();
    const wxPoint marginBottomRight = m_pageSetupData.GetMarginBottomRight();
    const int64_t printableWidth = int64_t{paper.x} - marginTopLeft.x - marginBottomRight.x;
    const int64_t printableHeight = int64_t{paper.y} - marginTopLeft.y - marginBottomRight.y;
    // Margins that meet or cross leave nothing printable; the page and its size mode stay
    // unchanged on every failure below.
    if (printableWidth <= 0 || printableHeight <= 0) return false;
    if (printableWidth > INT32_MAX || printableHeight > INT32_MAX) return false;

    // The toolkit keeps paper and margins in millimetres. A4 with margins of 10 leaves 190 x 277
    // mm, which at resolution 100 gives 748 x 1091 pixels.
    double width = PaperPixels(static_cast<int>(printableWidth), m_resolution);
    double height = PaperPixels(static_cast<int>(printableHeight), m_resolution);
    // A resolution of 0 or a huge one would leave a page that cannot be drawn.
    if (!IsDrawableSide(width) || !IsDrawableSide(height)) return false;
    // Swapped after the check, so landscape A4 becomes 1091 x 748.
    if (GetOrientation() == wxLANDSCAPE) std::swap(width, height);
    x1 = 0;
    y1 = 0;
    x2 = static_cast<int>(width);
    y2 = static_cast<int>(height);
    m_sizeMode = PAGE_SIZE_FROM_PAPER;
    return true;
}

int TPage::AcceptPageSetup(const wxPageSetupDialogData& data)
{
    // Skips the copy when the caller passes the page's own setup data.
    if (&data != &m_pageSetupData) m_pageSetupData = data;
    // Pages whose size is custom or not yet set keep their size when the paper changes.
    if (m_sizeMode != PAGE_SIZE_FROM_PAPER) return PAGE_DIALOG_ACCEPTED;
    // Refits to the new paper and margins; if the fit fails, the earlier size stays.
    FitToPaper();
    return PAGE_DIALOG_REFITTED;
}
