// The canvas: the scrolled, zoomed window that shows one page of a document with its drawing
// objects, observes the document and keeps an overlay for objects under interactive change.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/region.h>
#include <wx/scrolwin.h>
#include <wx/string.h>

#include "render/display_list.h"
#include "render/page_picture.h"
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
class TImage;
class TInputLoop;
class TDrawPass;
class wxCursor;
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
    // One whole drawing of the objects of its own (TDrawPass), with the draw code given.
    virtual void DrawObjects(wxGCDC* dc, int screen, int code);
    // The drawing pass holds, from where it stands until it is over, or, for a drawing in slices,
    // until about work has been drawn (one object at least). True once the drawing is over: drawn
    // whole, or cut short by its stop (pass.IsComplete() tells which).
    bool DrawObjects(wxGCDC& dc, TDrawPass& pass, uint64_t work = UINT64_MAX);
    // The page, its grid only as far as the pass's area reaches.
    void DrawPage(wxGCDC& dc, const TDrawPass& pass);
    // 0 while a waiting loop runs on the canvas: the loop holds objects of the document.
    virtual int CanClose() { return IsInLoop() ? 0 : 1; }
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
    // The whole document in the order its files hold it: those sections, then the objects of the
    // document it shows. False when the objects were not written (or it shows none).
    bool WriteDocumentFile(DStreamOut& out) const;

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
    // A pop-up menu of the zooms 25 % to 400 %, the current one checked: 1 when the chosen zoom
    // was set (the document is then modified), 0 when dismissed or already the zoom.
    int ChooseZoom();
    // The files the document's objects link to, one a line in a dialog; without any, a message
    // says so. The dialog's result, 0 without a document or a linked file.
    int ShowLinkedFiles();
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
    // The layers, units and grid-and-snap dialogs over the page (built with the dialogs): 1 when
    // accepted. Layers and units redisplay and mark the document modified; units then tell every
    // object, so dimensions show the new units. Grid and snap only repaint.
    int EditLayers();
    int EditUnits();
    int EditGridSnap();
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
    // Draws one object straight onto the window, over the last painted picture. Outside a waiting
    // loop a drawing with a mode other than 0 is kept over repaints (the question about the object
    // is up) until the object is drawn with mode 0, which takes it away.
    bool DrawObjectDirect(TData* object, int mode, int code);
    // Adds a ghost segment to the overlay drawing without drawing the rest again, so that a
    // captured line costs the same per point however long it is; the overlay's removal takes it
    // away with the rest.
    bool DrawOverlaySegment(const wxPoint& from, const wxPoint& to);

    // Paints the window area (client coordinates at the current scroll position) into dc, whose
    // origin is the client area's top-left corner. Painting, the overlay picture and the
    // benchmarks go through it.
    void PaintArea(wxDC& dc, const wxRect& area);
    // Whether PaintArea and the exports may paint in tiles on several threads, and vector pages be
    // drawn from a list of plain values (the default); the picture is the same either way.
    void SetPaintInTiles(bool inTiles) { m_paintInTiles = inTiles; }
    bool IsPaintInTiles() const { return m_paintInTiles; }
    // Whether the last PaintArea was painted in tiles.
    bool WasLastPaintInTiles() const { return m_lastPaintInTiles; }
    // Whether the last vector page (EPS, SVG, PDF) was drawn from a list of plain values.
    bool WasLastVectorPageFromList() const { return m_lastVectorPageFromList; }
    // The picture of the last paint, client-sized: what the overlay draws over.
    const wxBitmap& GetLastPaint() const { return m_lastPaint; }
    // Brings the last paint to the window's scroll position, zoom and size. What the page picture
    // behind the window already holds (what scrolled away and back, at the same zoom) is copied
    // from it; only what was marked for repainting or never shown is painted.
    void BringLastPaintUpToDate();
    // Marks the area (the whole window without one) for repainting, and keeps it marked across a
    // scroll that comes before the paint.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Moves what the window shows; the part uncovered comes with the next paint.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;
    // The picture last shown with the overlay drawing on it.
    const wxBitmap& GetOverlayPicture() const { return m_overlayPicture; }

    // Commands from menus, shortcuts and the objects' property menus. Every command is refused
    // (answer 0) while a waiting loop runs, so no loop works on an object a command removed.
    // PostCommand queues the command to run after the current event handler; it answers 1.
    int PostCommand(int id, int value, int extra, TData* object);
    // Undo and redo are refused while a loop or a pick cycle runs: they could remove the objects
    // these work on.
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo();
    bool Redo();

    // Object commands of the Objects menu and the property menus. Each acts on the object given,
    // or, for null, lets the user select first: a rubber band, SPACE switching to a click and
    // back. The selection is a group that stands for its members (the document moves them in one
    // undo entry, keeping their relative order). Answers the document's result, 0 when cancelled,
    // without a document or while a loop or pick cycle runs.
    int ModifyObjects(TData* object);
    int MoveObjects(TData* object);
    int CopyObjects(TData* object);
    int DeleteObjects(TData* object);
    int BringToTop(TData* object);
    int RaiseObjects(TData* object);
    int LowerObjects(TData* object);
    int BringToBottom(TData* object);
    // A clone of the copy buffer placed with the mouse and added with one undo entry: 1 added.
    int PasteObject();
    int CopyPasteObjects(TData* object);

    // Creation by tool command: the class's factory runs its own point entry on this canvas
    // (WaitPosition, then a creation step in the edit loop) and hands back the finished object or
    // null. 1 when created and added (one undo entry), 0 otherwise. AddObjectsRepeatedly starts
    // again until a creation is cancelled or fails and answers how many were added.
    int AddObject(int toolId, const wxChar* variant);
    int AddObjectsRepeatedly(int toolId, const wxChar* variant);

    // Selections. Each answers 1 selected, 0 cancelled or nothing to select, 2 SPACE (when
    // flags bit 0 allows it). The group takes the members (it owns none), their rotated bounds
    // and a reference at one member's corner.
    int SelectObjects(TDataGroup* group, const wxString& clickPrompt, const wxString& surroundPrompt,
                      bool startWithClick);
    int SelectByClick(TDataGroup* group, const wxString& prompt, unsigned short flags, short showCoords);
    int SelectBySurround(TDataGroup* group, const wxString& prompt, unsigned short flags, short showCoords);
    // The selectable objects whose rotated bounds lie inside the band, edges included: 1, or 0
    // when there is none.
    int SelectInside(TDataGroup* group, const TRect& band);
    // The band the user drags from a clicked corner: 1 and rect normalised, 0 cancelled, 2 SPACE.
    int WaitRubberBand(TData* rect, const wxString& prompt, unsigned short flags, short showCoords);
    // The edit loop on a temporary rectangle (ID_POSITION, ID_SIZE or ID_RUBBER_BAND); rect takes
    // its bounds on a non-zero answer.
    int TrackRectangle(TData* rect, int mode);
    // Visible and not protected.
    uint16_t GetSelectableLayers() const;

    // The pick cycle: Ctrl + right click collects the objects under the pointer (lowest first)
    // and ghosts one; each further Ctrl + right click shows the next; releasing Ctrl opens the
    // shown one's property menu.
    int CollectObjectsAt(const wxPoint& point, uint16_t layerMask);
    int ShowPickedObject(int index);
    int NextPickedObject();
    void ModifyPickedObject();
    bool HasPickedObjects() const { return m_pickIndex >= 0; }
    int GetPickedIndex() const { return m_pickIndex; }

    // Waiting loops. Each shows a prompt in status pane 0 of the main frame, records the mouse and
    // keys of this canvas and processes events (blocking, no busy wait) until an answer comes. A
    // loop asked for while another waiting loop runs, on any canvas, answers 0 (cancelled) at once.
    //
    // WaitPoint: 1 a left release inside the window and the page (out = that page point, snapped
    // when IsSnapActive), 2 SPACE when flags bit 0 allows it, 3 ENTER when flags bit 1 allows it,
    // 0 ESC, right release or lost capture. showCoords adds the pointer position to the prompt.
    // cursor may be null (the main frame's cursor stays).
    int WaitPoint(wxPoint* out, const wxString& prompt, wxCursor* cursor, short showCoords,
                  unsigned short flags);
    // As WaitPoint with SPACE always allowed: SPACE opens an X/Y dialog for a point relative to the
    // page origin (not snapped). 0, 1, or 3 when flags allow ENTER.
    int WaitPointWithDialog(wxPoint* out, const wxString& prompt, const wxString& dialogTitle,
                            wxCursor* cursor, short showCoords, unsigned short flags);
    // The first point of a new object: 1 placed, 0 cancelled.
    int WaitPosition(wxPoint* out);

    // The edit loop: the object follows relative mouse moves (the pointer is hidden and kept in the
    // middle of the window) in the mode ID_POSITION, ID_SIZE, ID_ANGLE, ID_ANGLE_START,
    // ID_ANGLE_END, ID_ADD_DELETE_POINTS, ID_RUBBER_BAND, ID_EDIT_POINTS or ID_RESIZE_DIRECT; its
    // ghost is drawn over the last paint. The object is changed in place at every step, so callers
    // pass a clone and take it over only on a non-zero answer: 1 left release or a value typed
    // after SPACE, 3 ENTER, 4 DEL, 0 cancelled (ESC, right release, lost capture, dialog
    // cancelled, another loop running, unknown mode, null object). info is the object the clone
    // was made from, for the status text.
    int EditLoop(TData* object, int mode, TData* info);
    // The numeric forms of the edit loop; each asks again after a value that would leave the page.
    // 1 applied, 0 cancelled.
    int EditObjectSize(TData* object, wxSize size);
    int ShiftObjectPoints(TData* object, wxPoint shift);
    int EditObjectPosition(TData* object, wxPoint position);
    int EditObjectAngle(TData* object, int angle, int mode);
    // A clicked point as an offset from the object's unrotated top-left corner: 1, or 0 and (0, 0).
    int AskReferencePoint(TData* object, int* dx, int* dy, bool tell);
    // Relative drag inside an image (its shown part): the image gets each mouse step through
    // HandleMessage(mode, dx, dy, this). 1 left release or ENTER, 0 right release.
    int DragInImage(TImage* image, int mode);
    // Whether one of the loops above runs on this canvas.
    bool IsInLoop() const { return m_activeLoop != nullptr; }

    // RunXYDialog on a copy of the pair, written back only when the user confirmed.
    bool EditPointXY(wxPoint& inout, const wxString& title, const wxString& labelX, const wxString& labelY);

    // Snapping to the page's snap step (a step of 0 or 1 in either direction switches it off).
    // The Snap functions snap whatever the switch; callers ask IsSnapActive first.
    int IsSnapActive() const { return m_inputWait ? 0 : m_page.IsSnapEnabled(); }
    void SnapXY(int* x, int* y) const;
    void SnapPoint(wxPoint* p) const;
    void SnapSize(wxSize* s) const;
    // Mouse deltas to whole snap steps, the rest carried to the next call; true when a step is left.
    bool SnapDelta(int* dx, int* dy, int* carryX, int* carryY) const;
    // The selections set it around their waits: no snapping, no pointer read-out. Answers the old value.
    int SetInputWait(int flag);
    int IsInputWait() const { return m_inputWait; }

    // Positions are shown relative to the page origin.
    wxPoint GetOrigin() const { return m_page.GetOrigin(); }
    void SetOrigin(const wxPoint& origin) { m_page.SetOrigin(origin); }
    // The origin moves to the pointer when the pointer is over the page.
    void SetOriginAtMouse();
    // The pointer as the system has it now (not the last event), in page or client coordinates.
    int GetMousePagePosition(wxPoint* out) const;
    void GetMouseClientPosition(wxPoint* out) const;
    void WarpPointerToPagePoint(const wxPoint& p);

    // The last recorded input: the loops read it after each pass of event processing.
    int GetInputCode() const { return m_inputCode; }
    const wxPoint& GetDevicePoint() const { return m_devicePoint; }
    const wxPoint& GetPagePoint() const { return m_pagePoint; }
    int GetModifiers() const { return m_modifiers; }
    int GetKeyCode() const { return m_keyCode; }
    uint16_t GetKeyChar() const { return m_keyChar; }

    // Lengths, coordinates and areas in the page's units, decimals and number style, written by
    // the typed-value formatter with the user's decimal separator. buf holds maxLen + 1
    // characters; the answer is the length of the whole text (more than maxLen when it was cut).
    // width is a minimum field width (0: none); plusSign writes '+' before values not negative.
    int FormatLengthD(wchar_t* buf, int maxLen, double pixels, int width, bool plusSign) const;
    int FormatLength(wchar_t* buf, int maxLen, int pixels, int width, bool plusSign) const;
    // Page coordinates relative to the page origin.
    int FormatX(wchar_t* buf, int maxLen, int x, int width, bool plusSign) const;
    int FormatY(wchar_t* buf, int maxLen, int y, int width, bool plusSign) const;
    // Square units; a feet-and-inches page shows square feet followed by "'".
    int FormatArea(wchar_t* buf, int maxLen, double squarePixels, int width, bool plusSign) const;
    // "X = x  Y = y", relative to the origin.
    wxString FormatPosition(int x, int y) const;
    wxString FormatPosition(const wxPoint& p) const { return FormatPosition(p.x, p.y); }
    int GetUnitDecimals() const { return m_page.GetDecimals(); }
    uint16_t GetNumberStyle() const { return static_cast<uint16_t>(m_page.GetNumberStyle()); }

    // Device coordinates are pixels of the client area, page coordinates document pixels.
    wxPoint DeviceToPage(const wxPoint& p) const;
    wxRect DeviceRectToPage(const wxRect& r) const;
    wxPoint PageToDevice(const wxPoint& p) const;
    wxRect PageRectToDevice(const wxRect& r) const;
    // The same for a rectangle whose edges may lie past the int range.
    wxRect PageEdgesToDevice(int64_t x, int64_t y, int64_t width, int64_t height) const;
    // A page area, edges included, in client pixels with a margin for smoothing and zoom.
    wxRect PageAreaToDevice(const TRect& area) const;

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
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);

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
    // Every canvas sets them, so the objects of a document reach the view that shows them.
    static void InstallViewServices();
    void RecordMouse(int code, const wxMouseEvent& event);
    void RecordKey(int code, const wxKeyEvent& event);
    // The pointer's move away from the anchor it was last warped to.
    wxPoint MotionSinceWarp(const wxPoint& anchor) const;
    // The right click outside any loop: the property menu of the smallest object there, or the
    // pick cycle with Ctrl.
    void RightClickAt(const wxPoint& pagePoint, bool control);
    bool CanOpenPropertyMenu() const;
    int RunObjectCommand(TData* object, const wxString& clickPrompt, const wxString& surroundPrompt,
                         const std::function<int(TDataManager&, TData*)>& operation);
    static void InstallDataViewServices();
    // One step of the edit loop's drag; true when the object changed.
    bool EditStep(TData* object, int mode, int dx, int dy, int* carryX, int* carryY, wxSize* resized);

    TInputLoop* m_activeLoop = nullptr;
    bool m_inputFromSystem = false; // the last mouse input came from the window system
    // Move and Copy/Paste... place what the user selected: the pointer's moves between the end of
    // the selection and the start of the drag (while the command's work ran) belong to the drag.
    // Wanted while such a command runs; the place the selection left the pointer on the screen is
    // kept from the selection's end until the drag takes it.
    bool m_placementWanted = false;
    bool m_placementFromKept = false;
    wxPoint m_placementFrom;

    // The graphics-context DC maps page coordinates to client pixels at the current scroll and zoom.
    void MapPageToClient(wxGCDC& dc) const;
    // The same for a target whose pixel (0, 0) lies at origin in unscrolled pixels (the window's
    // is its scroll position).
    void MapPageToTarget(wxGCDC& dc, const wxPoint& origin) const;
    // The page rectangle that covers an area of such a target, widened so no partly visible pixel
    // is missed.
    TRect TargetAreaToPageCover(const wxRect& area, const wxPoint& origin) const;
    // Brings the last paint up to date for the window as it is now, from the page picture, which
    // is drawn first where it is stale: what the document marked since the last paint, and what it
    // has not shown yet. update, when given, is the window area the toolkit asks for: of it only
    // the marked part is shown again, the rest still is in the last paint.
    void RenewLastPaint(const wxRect* update);
    // Hands what was marked for repainting since the last paint to the page pictures.
    void TakeMarks();
    // Shows the last paint with first (when not null) and the highlight object drawn over it.
    bool ShowOverlay(TData* first, int mode, int code, bool withHighlight);
    // Renews the overlay picture with first (and the highlight object) drawn over the last paint,
    // without showing it.
    bool ComposeOverlay(TData* first, int mode, int code, bool withHighlight);
    // The client area an overlay drawing of first (and the highlight object) covers.
    wxRect OverlayAreaOf(TData* first, bool withHighlight) const;
    // Copies that area of the overlay picture to the window.
    void ShowPictureArea(const wxRect& area);
    // The kept direct drawing goes from the window and the overlay.
    void EndKeptDirectDrawing();
    // The kept direct drawing is no longer drawn when the document lost its object.
    void LetGoOfLostDirectObject();
    // The drawn bounds of an object in client pixels, with a margin for smoothing.
    wxRect DrawnDeviceRect(TData* object) const;
    // The entries the pass draws: visible layer, bounds meeting its cull area.
    void CollectDrawable(TDataManager& document, TDrawPass& pass);
    // Tells the user once, after the paint, that the page's symbols were cut short, and its lines
    // and polygons past the bound drawn with fewer points when objectsBounded.
    void TellPageTooComplex(bool objectsBounded);
    // PaintArea onto a target whose pixel (0, 0) lies at origin in unscrolled pixels: in tiles on
    // several threads where the drawing allows it. False when the drawing was cut short.
    bool PaintAreaAt(wxDC& target, const wxRect& area, const wxPoint& origin);
    // Clears the area of dc (in its coordinates) and draws the page and the objects there; false when
    // the drawing was cut short.
    bool DrawArea(wxGCDC& dc, const wxRect& area, const wxPoint& origin);

    wxBitmap m_lastPaint;
    wxPoint m_lastPaintOrigin{0, 0}; // unscrolled position of the client origin at that paint
    double m_lastPaintZoom = 0.0;
    bool m_lastPaintValid = false;
    TPagePicture m_pagePicture;
    TPagePicture m_otherZoomPicture; // the one of the zoom shown before
    // Areas marked for repainting since the last paint, in unscrolled client coordinates; past a
    // few dozen, or for a whole-window refresh, everything is.
    wxRegion m_pendingRepaint;
    int m_pendingRepaintCount = 0;
    bool m_pendingRepaintAll = false;
    wxBitmap m_overlayPicture;
    bool m_overlayShown = false;
    // Client area of the overlay drawing now on the window, so the next drawing repaints only
    // that and the new area.
    wxRect m_overlayDrawnArea;
    // The overlay picture is the last paint outside m_overlayDrawnArea.
    bool m_overlayPictureValid = false;
    // What the overlay picture shows, so a paint can put the ghost back over its new picture.
    TData* m_overlayShownObject = nullptr;
    // What DrawObjectDirect keeps over repaints; only compared, never drawn once the document lost it.
    TData* m_keptDirectObject = nullptr;
    int m_overlayShownMode = 0;
    int m_overlayShownCode = 0;

    bool m_paintInTiles = true;
    bool m_lastPaintInTiles = false;
    // The page was found too complex to be drawn in full, and the user was told.
    bool m_toldPageTooComplex = false;
    bool m_lastVectorPageFromList = false;
    TDisplayList m_displayList; // kept between paints for its room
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
