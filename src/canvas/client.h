// The canvas: the scrolled, zoomed window that shows one page of a document with its drawing
// objects, observes the document and keeps an overlay for objects under interactive change.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/scrolwin.h>
#include <wx/string.h>

#include "model/data_group.h"
#include "model/data_managed.h"
#include "model/page.h"

class DModuleUndo;
class DStreamIn;
class DStreamOut;
class TData;
class TDataManager;
class TPopupMenu;
class wxDC;
class wxFrame;
class wxGCDC;
class wxPrintDialogData;

class TClient : public wxScrolled<wxWindow>, public TDataManaged
{
public:
    TClient(wxWindow* parent, int pageWidth, int pageHeight);
    ~TClient() override;

    // Operations the document window and the other views override.
    virtual void DrawPage(wxGCDC* dc, int screen);
    virtual void DrawObjects(wxGCDC* dc, int screen, int code);
    virtual int CanClose() { return 1; }
    void Notify(TData* object, int code) override;
    int Edit(TData* object, int command) override;
    virtual int DoCommand(int id, int value, int extra, TData* object);
    virtual wxString GetFileName() const { return wxString(); }
    virtual void SetModified(int flag) { m_modified = flag; }
    virtual int OpenModel() { return 0; }

    // The page and view sections of a document file (zoom, page colour, paper, grid and snap,
    // layers); each answers 1. A missing section leaves the defaults the file format gives.
    int WriteClientSection(DStreamOut& out) const;
    int ReadClientSection(DStreamIn& in);
    int WritePaperSection(DStreamOut& out) const;
    int ReadPaperSection(DStreamIn& in);
    int WriteSnapSection(DStreamOut& out) const;
    int ReadSnapSection(DStreamIn& in);
    int WriteLayersSection(DStreamOut& out) const;
    int ReadLayersSection(DStreamIn& in);

    // Export of the page's objects (no border, no grid, hidden layers left out). The command asks
    // for the file; each writer answers false, with the reason in the log, when nothing was written.
    bool Export(int formatId);
    bool ExportRaster(const wxString& path, wxBitmapType type);
    bool ExportEmf(const wxString& path);
    bool ExportVector(const wxString& path, int formatId);

    // Printing of the page as one sheet: the system print dialog, then the printout. The print
    // settings are a copy of the page's; PrintWith answers whether the sheet was printed.
    void Print();
    bool PrintWith(const wxPrintDialogData& data, bool prompt);
    // Opens the preview window (returned; it lives until the user closes it); null when the preview
    // cannot be built.
    wxFrame* PrintPreview();

    // Clamped to 0.1..10.0; 1 when the zoom changed, 0 when it stayed.
    int SetZoom(double zoom);
    double GetZoom() const { return m_zoomFactor; }
    // The scrolled area becomes the page size times the zoom.
    void UpdateVirtualSize();
    TPage* GetPage() { return &m_page; }
    const TPage* GetPage() const { return &m_page; }
    uint16_t GetActiveLayer() const { return m_page.GetActiveLayer(); }
    void SetUndoModule(DModuleUndo* undo, int moduleId)
    {
        m_undoModule = undo;
        m_undoModuleId = moduleId;
    }
    DModuleUndo* GetUndoModule() const { return m_undoModule; }
    int GetUndoModuleId() const { return m_undoModuleId; }
    int IsModified() const { return m_modified; }
    // 0 without an owner frame; else the frame's status pane shows text and the answer is 1.
    int SetStatusText(const wxString& text, int pane);
    wxFrame* GetOwnerFrame() const { return m_ownerFrame; }
    int GetEditMode() const { return m_editMode; }
    int GetMenuChoice() const { return m_menuChoice; }
    // Pops the menu up (wxDefaultPosition: at the mouse pointer) and waits until it closes; the id
    // of the chosen item, 0 when the menu was dismissed.
    int RunPopupMenu(TPopupMenu& menu, const wxPoint& position);

    // Number entry in the page's units (built with the dialogs): value and point are document
    // pixels, written only when the user accepts.
    bool RunValueDialog(int& value, const wxString& title, const wxString& label);
    bool RunXYDialog(wxPoint& value, const wxString& title, const wxString& labelX, const wxString& labelY);
    // Asks for the page size in pixels at the mouse pointer; true when the page took it.
    bool SetPageSizeInPixels();

    // Page commands: each answers 0 when nothing was done (cancelled or refused). Page changes are
    // not recorded for undo.
    // The printer and paper dialog, then the page fitted to the paper minus the margins; 1 when
    // the page took a size (redisplayed, marked modified).
    int SetPageFromPaper();
    // The default page's values onto this page (its paper settings and layer names stay); not
    // marked modified.
    int SetDefaultPage();
    // This page's values onto the default page, which new documents copy.
    int SetPageAsDefault();
    // The page-setup and the printer-and-paper dialogs: PAGE_DIALOG_CANCELLED, PAGE_DIALOG_ACCEPTED
    // (print settings only: nothing redrawn or marked) or PAGE_DIALOG_REFITTED (redisplayed, marked).
    int PageSetup();
    int PrinterSetup();
    // Right after a new document window is made: a pop-up menu of page kinds, then that kind's
    // command; the document ends up not modified. 0 when nothing was chosen or the command refused.
    int ChooseNewPage();
    // Virtual size from the page and zoom, then the whole window repainted at once.
    void Redisplay();

    // Invalidates the window area the object is drawn on (rotation and line width included).
    void RefreshObject(TData* object, bool update);
    // Draws the object over the last painted picture; mode 0 removes the overlay drawing.
    bool DrawOverlayObject(TData* object, int mode, int code);
    void SetHighlightObject(TData* object);
    TData* GetHighlightObject() const { return m_highlightObject; }
    void SetOverlayObject(TData* object) { m_overlayObject = object; }
    TData* GetOverlayObject() const { return m_overlayObject; }
    // Draws one object straight onto the window, over the last painted picture.
    bool DrawObjectDirect(TData* object, int mode, int code);

    // Paints the window area (client coordinates at the current scroll position) into dc, whose
    // origin is the client area's top-left corner. Painting, the overlay picture and the
    // benchmarks go through it.
    void PaintArea(wxDC& dc, const wxRect& area);
    // The picture of the last paint, client-sized: what the overlay draws over.
    const wxBitmap& GetLastPaint() const { return m_lastPaint; }
    // The picture last shown with the overlay drawing on it.
    const wxBitmap& GetOverlayPicture() const { return m_overlayPicture; }

    // Device coordinates are pixels of the client area, page coordinates document pixels.
    wxPoint DeviceToPage(const wxPoint& p) const;
    wxRect DeviceRectToPage(const wxRect& r) const;
    wxPoint PageToDevice(const wxPoint& p) const;
    wxRect PageRectToDevice(const wxRect& r) const;

    // Page units: ratio units of the page's unit system per document pixel.
    wxRealPoint PointToUnits(const wxPoint& p) const;
    wxPoint UnitsToPoint(const wxRealPoint& u) const;
    wxRealPoint SizeToUnits(const wxSize& s) const;
    wxSize UnitsToSize(const wxRealPoint& u) const;
    double PixelsToUnits(int n) const;
    int UnitsToPixels(double v) const;
    double PixelsToUnitsD(double v) const;
    double AreaToUnits(double area) const;

protected:
    void OnPaint(wxPaintEvent& event);
    void OnScrollWin(wxScrollWinEvent& event);
    void OnOverlayRedraw(wxCommandEvent& event);
    void OnPaneCommand(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);

    wxFrame* m_ownerFrame = nullptr;
    TPage m_page;
    double m_zoomFactor = 1.0;
    wxColour m_backgroundColour;
    int m_recording = 0;
    wxPoint m_devicePoint{0, 0};
    wxPoint m_pagePoint{0, 0};
    int m_modifiers = 0;
    int m_inputCode = 0;
    int m_keyCode = 0;
    uint16_t m_keyChar = 0;
    int m_editMode = 0;
    int m_menuChoice = 0;
    DModuleUndo* m_undoModule = nullptr;
    int m_undoModuleId = 0;
    int m_modified = 0;
    TData* m_overlayObject = nullptr;
    TData* m_highlightObject = nullptr;
    TDataGroup m_pickGroup;
    int m_pickIndex = -1;
    int m_inputWait = 0;

private:
    // The graphics-context DC maps page coordinates to client pixels at the current scroll and zoom.
    void MapPageToClient(wxGCDC& dc) const;
    // The page rectangle that covers a client area, widened so no partly visible pixel is missed.
    TRect ClientAreaToPageCover(const wxRect& area) const;
    // Repaints the whole last-paint picture when the window was scrolled, zoomed or resized since.
    void BringLastPaintUpToDate();
    // Shows the last paint with first (when not null) and the highlight object drawn over it.
    bool ShowOverlay(TData* first, int mode, int code, bool withHighlight);
    // The drawn bounds of an object in client pixels, with a margin for smoothing.
    wxRect DrawnDeviceRect(TData* object) const;
    // The entries to draw in this paint: visible layer, bounds meeting the cull area.
    void CollectDrawable(TDataManager* document, int count, uint16_t visibleLayers);

    wxBitmap m_lastPaint;
    wxPoint m_lastPaintOrigin{0, 0}; // unscrolled position of the client origin at that paint
    double m_lastPaintZoom = 0.0;
    bool m_lastPaintValid = false;
    wxBitmap m_overlayPicture;
    bool m_overlayShown = false;

    bool m_cullActive = false;
    TRect m_cullArea;
    std::vector<TData*> m_inArea;
    struct TDrawEntry
    {
        TData* object;
        uint16_t layers;
    };
    std::vector<TDrawEntry> m_drawList;
};

// Small helpers of the canvas, also used by the page reader and the image object.
inline bool IsInRange(int v, int lo, int hi)
{
    return lo <= v && v <= hi;
}
inline double ClampDouble(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int ClampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
