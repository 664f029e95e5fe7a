// The page of a document: its rectangle (top-left corner always (0, 0)), paper colour, printer
// and paper settings, unit system, grid and snap, the origin of shown positions and eight layers.
#pragma once

#include <cstdint>

#include <wx/cmndata.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/draw_work.h"
#include "model/layer.h"
#include "model/rect.h"

class DStreamIn;
class DStreamOut;
class TUnite;
class TWorkProgress;
class wxWindow;

// How the page size was last set. Other values read from a file are kept and act like 0.
enum : int
{
    PAGE_SIZE_NOT_SET = 0,
    PAGE_SIZE_CUSTOM = 2,     // given in pixels
    PAGE_SIZE_FROM_PAPER = 4, // the paper minus the margins
};

// Answers of the page-setup and printer-and-paper dialogs.
enum : int
{
    PAGE_DIALOG_CANCELLED = 0,
    PAGE_DIALOG_ACCEPTED = 1,
    PAGE_DIALOG_REFITTED = 2,
};

// What a page read from a file is brought back into, so that it can be drawn and measured.
constexpr int kPageMinSide = 1;
constexpr int kPageMaxSide = 100000;
constexpr int kPageMinResolution = 1;
constexpr int kPageMaxResolution = 10000;
constexpr int kPageMaxDecimals = 15;

class TPage : public TRect
{
public:
    // Version of the "TPage" record and sub-version of the page-field line.
    static constexpr int32_t kVersion = 3;
    static constexpr int32_t kSettingsVersion = -7;

    TPage(int width, int height);
    // A full copy, page-setup data and layer names included (CopyFrom keeps those of the target).
    TPage(const TPage& other);
    TPage& operator=(const TPage& other);
    ~TPage() override;

    // Copies everything but the page-setup data and the layer names, which each page keeps.
    bool CopyFrom(const TPage& other);

    // The "TPage" record: its head and the page-field line.
    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;
    // The page-field line ("PAGE Papier"): the current form is written, every older one is read.
    int WriteSettings(DStreamOut& out) const;
    int ReadSettings(DStreamIn& in);

    void SetBackgroundColour(const wxColour& colour) { m_backgroundColour = colour; }
    wxColour GetBackgroundColour() const { return m_backgroundColour; }
    // Paper id and orientation of the print data; the paper size in millimetres is left alone.
    // Values the toolkit does not know become wxPAPER_NONE and portrait.
    void SetPaperId(int paperId);
    int GetPaperId() const;
    void SetOrientation(int orientation);
    int GetOrientation() const;
    // Only the four bounds.
    void SetPageRect(const TRect& rect) { SetRect(rect); }
    TRect GetPageRect() const { return TRect(*this); }
    void SetResolution(int resolution) { m_resolution = resolution; }
    int GetResolution() const { return m_resolution; }
    void SetRatio(double ratio) { m_ratio = ratio; }
    double GetRatio() const { return m_ratio; }
    void SetDecimals(int decimals) { m_decimals = decimals; }
    int GetDecimals() const { return m_decimals; }
    bool SetUnitType(int unitType)
    {
        m_unitType = unitType;
        return true;
    }
    int GetUnitType() const { return m_unitType; }
    bool SetSizeMode(int sizeMode)
    {
        m_sizeMode = static_cast<uint16_t>(sizeMode);
        return true;
    }
    int GetSizeMode() const { return m_sizeMode; }

    void EnableSnap(int enable) { m_snapEnabled = enable; }
    int IsSnapEnabled() const { return m_snapEnabled; }
    void SetSnapSize(const wxSize& size) { m_snapSize = size; }
    void SetSnapSizeXY(int x, int y) { m_snapSize = wxSize(x, y); }
    wxSize GetSnapSize() const { return m_snapSize; }
    void GetSnapSizeXY(int& x, int& y) const
    {
        x = m_snapSize.x;
        y = m_snapSize.y;
    }
    void ShowGrid(int show) { m_gridShown = show; }
    int IsGridShown() const { return m_gridShown; }
    void SetGridSize(const wxSize& size) { m_gridSize = size; }
    void SetGridSizeXY(int x, int y) { m_gridSize = wxSize(x, y); }
    wxSize GetGridSize() const { return m_gridSize; }
    void GetGridSizeXY(int& x, int& y) const
    {
        x = m_gridSize.x;
        y = m_gridSize.y;
    }
    void SetOrigin(const wxPoint& origin) { m_origin = origin; }
    wxPoint GetOrigin() const { return m_origin; }

    void SetActiveLayer(uint16_t layer) { m_activeLayer = layer; }
    uint16_t GetActiveLayer() const { return m_activeLayer; }
    void SetVisibleLayers(uint16_t mask) { m_visibleLayers = mask; }
    uint16_t GetVisibleLayers() const { return m_visibleLayers; }
    void SetProtectedLayers(uint16_t mask) { m_protectedLayers = mask; }
    uint16_t GetProtectedLayers() const { return m_protectedLayers; }
    // Indexes 0 to 7; outside them the setter answers false and the getter an empty text.
    bool SetLayerName(int index, const wxString& name);
    wxString GetLayerName(int index) const;

    // The part of the page being repainted, on the copy of the page one paint hands its objects.
    void SetDrawArea(const TRect& area) { m_drawArea.SetRect(area); }
    void ClearDrawArea();
    // Whether r meets the draw area (the whole page outside a paint), edges included.
    bool IsInDrawArea(const TRect& r) const;
    // The most work (see model/draw_work.h) the object being drawn may draw, for the time of its
    // drawing: what the page's bound leaves it. A drawing past it is drawn in a bounded form.
    void SetObjectDrawBound(uint64_t most) { m_objectDrawBound = most; }
    uint64_t GetObjectDrawBound() const { return m_objectDrawBound; }
    // The progress of the drawing a copy of the page is handed to (an export, a print), whose stop
    // stops that drawing (IsDrawingToStop); null for the window's own paint and outside a drawing.
    void SetDrawingProgress(const TWorkProgress* progress) { m_drawingProgress = progress; }
    const TWorkProgress* GetDrawingProgress() const { return m_drawingProgress; }

    wxPageSetupDialogData& GetPageSetupData() { return m_pageSetupData; }
    const wxPageSetupDialogData& GetPageSetupData() const { return m_pageSetupData; }

    // Resolution, ratio, decimals and unit type into unit; its name, grid and snap stay.
    bool GetUnit(TUnite& unit) const;
    wxString GetUnitName() const;
    int GetNumberStyle() const;

    // Sides of 0 or less are refused; otherwise the size mode becomes PAGE_SIZE_CUSTOM.
    bool SetPageSize(const wxSize& size);
    // The paper minus the margins at the page's resolution; refused when that leaves no
    // drawable page (see kPageMinSide, kPageMaxSide).
    bool FitToPaper();
    // The page-setup dialog (built with the dialogs: paper, orientation, margins) over the
    // page-setup data: PAGE_DIALOG_CANCELLED, PAGE_DIALOG_ACCEPTED, or PAGE_DIALOG_REFITTED when
    // the page follows its paper.
    int RunPageSetupDialog(wxWindow* parent);
    // Takes the page-setup data a dialog accepted and refits the page when it follows its paper.
    int AcceptPageSetup(const wxPageSetupDialogData& data);
    // The printer and paper dialog (built with the dialogs) over a copy of the print data; answers
    // as RunPageSetupDialog.
    int RunPrinterPaperDialog(wxWindow* parent);
    // RunPrinterPaperDialog, then FitToPaper whatever the size mode was; false when cancelled.
    bool FitPrinterPaper(wxWindow* parent);

private:
    void InitDefaults();
    void CopyValuesFrom(const TPage& other);
    // Reads one page-field line; true when it dropped the rest of the line (a newer sub-version).
    bool ReadSettingsLine(DStreamIn& in);

    wxColour m_backgroundColour;
    wxPageSetupDialogData m_pageSetupData;
    int32_t m_resolution = 100;
    double m_ratio = 1.0;
    int32_t m_decimals = 0;
    int32_t m_unitType = 1;
    int32_t m_snapEnabled = 0;
    wxSize m_snapSize{10, 10};
    int32_t m_gridShown = 0;
    wxSize m_gridSize{10, 10};
    wxPoint m_origin{0, 0};
    uint16_t m_sizeMode = PAGE_SIZE_NOT_SET;
    uint16_t m_visibleLayers = 0xFFFF;
    uint16_t m_activeLayer = LAYER_DEFAULT;
    uint16_t m_protectedLayers = 0;
    wxString m_layerNames[LAYER_COUNT];
    TRect m_drawArea;
    uint64_t m_objectDrawBound = kMaxPageDrawWork;
    const TWorkProgress* m_drawingProgress = nullptr;
};

// Whether the drawing the page belongs to is to stop: the session's end was asked, or that drawing's
// own progress says stop (Cancel). A long drawing of one object asks between runs of its work. Null
// (no page) asks the session's end alone. Whatever thread draws for the page may ask.
bool IsDrawingToStop(const TPage* page);
