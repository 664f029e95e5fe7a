/*
 * Lets the user edit copies of the shared defaults for new objects and new dimensions, and writes
 * them back only when the dialog ends with OK. The constructor copies each shared default that
 * exists into a member. Each button handler runs a pen, font or colour dialog on one copy and
 * redraws the sample panel through RefreshSample when that dialog accepts. Painting goes from
 * OnSamplePaint to PaintSample, which draws a shape, a text and a real dimension with the current
 * copies.
 */
#include "dialogs/default_data.h"

#include <memory>

#include <wx/dcclient.h>
#include <wx/dcgraph.h>

#include "base/dialog_runners.h"
#include "render/graphics_context.h"
#include "dialogs/dialog_layout.h"
#include "model/drawing_resources.h"
#include "shapes/dimension.h"

// The parent is ignored and the dialog is made without one. The copies are loaded before
// FitToContent, so the dialog is sized and placed with its data in place.
TDialogDefaultData::TDialogDefaultData(wxWindow* /*parent*/)
    : BDialogDefaultData(nullptr, wxID_ANY, _("Default Objects Parameters"), wxDefaultPosition,
                         wxSize(461, 328), wxDEFAULT_DIALOG_STYLE)
{
    // A shared default may be null. Its copy then keeps its default-constructed value, and Run
    // writes nothing back to it either.
    if (DefaultBrush) m_brush.Assign(*DefaultBrush);
    if (DefaultFont) m_font.Assign(*DefaultFont);
    if (DefaultPen) m_pen.Assign(*DefaultPen);
    if (DefaultTextColour) m_textColour = *DefaultTextColour;
    if (DimensionFont) m_dimensionFont.Assign(*DimensionFont);
    if (DimensionPen) m_dimensionPen.Assign(*DimensionPen);
    if (DimensionTextColour) m_dimensionTextColour = *DimensionTextColour;
    FitToContent(this);
}

TDialogDefaultData::~TDialogDefaultData() = default;

bool TDialogDefaultData::Run()
{
    // Cancel, or any result other than OK, leaves every shared default as it was, whatever the
    // copies became.
    if (ShowModal() != wxID_OK) return false;
    if (DefaultPen) DefaultPen->Assign(m_pen);
    if (DefaultBrush) DefaultBrush->Assign(m_brush);
    if (DefaultFont) DefaultFont->Assign(m_font);
    if (DefaultTextColour) *DefaultTextColour = m_textColour;
    if (DimensionPen) DimensionPen->Assign(m_dimensionPen);
    if (DimensionFont) DimensionFont->Assign(m_dimensionFont);
    if (DimensionTextColour) *DimensionTextColour = m_dimensionTextColour;
    return true;
}

void TDialogDefaultData::RefreshSample()
{
    // Passing true erases the panel first. The redraw itself arrives later as a paint event
    // handled by OnSamplePaint.
    if (m_sample) m_sample->Refresh(true);
}

void TDialogDefaultData::OnSamplePaint(wxPaintEvent&)
{
    // A wxPaintDC has to be made in the panel's paint handler. The drawing is shared with
    // PaintSample so that it can also target a memory DC.
    wxPaintDC dc(m_sample);
    PaintSample(dc);
}

void TDialogDefaultData::PaintSample(wxDC& target)
{
    // Drawing goes through a graphics-context DC made over the target. When CreateGCDC gives none,
    // nothing is drawn at all.
    std::unique_ptr<wxGCDC> dc(CreateGCDC(&target));
    if (!dc) return;
    dc->SetBrush(m_brush.ToolkitBrush());
    dc->SetPen(m_pen.ToolkitPen());
    dc->SetFont(m_font);
    dc->SetTextForeground(m_textColour);
    // Clear paints the whole panel white. The layout left erasing to this handler through the
    // panel's background style.
    dc->SetBackground(*wxWHITE_BRUSH);
    dc->Clear();
    // The rounded rectangle is 200 by 50 at (25,25) with corner radius 10. The dimension below
    // runs from x 25 to 225 at y 200, so it spans the same 200 pixels.
    dc->DrawRoundedRectangle(25, 25, 200, 50, 10);
    dc->DrawText(wxT("AaBbCc"), 25, 100);
    // The sample dimension is a real one, drawn as a page would draw it.
    TDataDim dimension(25, 200, 225, 200);
    dimension.SetPen(m_dimensionPen);
    dimension.SetTextFont(m_dimensionFont);
    dimension.SetColour(DATA_COLOUR_TEXT, m_dimensionTextColour);
    dimension.Draw(dc.get(), DRAW_NORMAL, 0, nullptr);
}

bool TDialogDefaultData::RunPenColourDialog(TPen& pen)
{
    wxColour colour = pen.GetColour();
    // The pen's colour changes only when the colour dialog accepts. On cancel the pen is untouched
    // and the caller skips the redraw.
    if (!RunColorDialog(this, colour, true)) return false;
    pen.SetColour(colour);
    return true;
}

void TDialogDefaultData::OnColorClick(wxCommandEvent&)
{
    if (RunPenColourDialog(m_pen)) RefreshSample();
}

void TDialogDefaultData::OnBackgroundColorClick(wxCommandEvent&)
{
    // Starts from the brush's colour. A transparent brush opens the colour dialog with that colour
    // at zero alpha.
    wxColour colour = m_brush.GetColour();
    // No fill: its colour with no opacity, as new objects are drawn.
    if (m_brush.IsTransparent())
        colour = wxColour(colour.Red(), colour.Green(), colour.Blue(), wxALPHA_TRANSPARENT);
    // On cancel the brush keeps both its colour and its style.
    if (!RunColorDialog(this, colour, true)) return;
    m_brush.SetColour(colour);
    // "No Color" leaves new objects unfilled.
    m_brush.SetStyle(colour == wxColour(0, 0, 0, 0) ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID);
    RefreshSample();
}

void TDialogDefaultData::OnLineTypeClick(wxCommandEvent&)
{
    // The pen, font and colour dialogs edit the copies in place. The sample is redrawn only when
    // they return true.
    if (m_pen.RunDialog(this)) RefreshSample();
}

void TDialogDefaultData::OnFontClick(wxCommandEvent&)
{
    if (m_font.RunDialog(this)) RefreshSample();
}

void TDialogDefaultData::OnTextColorClick(wxCommandEvent&)
{
    if (RunColorDialog(this, m_textColour, false)) RefreshSample();
}

void TDialogDefaultData::OnDimLineTypeClick(wxCommandEvent&)
{
    if (m_dimensionPen.RunDialog(this)) RefreshSample();
}

void TDialogDefaultData::OnDimLineColorClick(wxCommandEvent&)
{
    if (RunPenColourDialog(m_dimensionPen)) RefreshSample();
}

void TDialogDefaultData::OnDimFontClick(wxCommandEvent&)
{
    if (m_dimensionFont.RunDialog(this)) RefreshSample();
}

void TDialogDefaultData::OnDimFontColorClick(wxCommandEvent&)
{
    if (RunColorDialog(this, m_dimensionTextColour, false)) RefreshSample();
}
