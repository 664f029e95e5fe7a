// The "Default Objects Parameters" dialog: the pen, brush, font and text colour new objects get,
// and the pen, font and text colour of new dimensions. It works on copies shown in a live sample
// and writes them to the shared defaults only on OK; existing objects keep theirs.
#pragma once

#include <wx/colour.h>

#include "dialogs/default_data_layout.h"
#include "model/brush.h"
#include "model/font.h"
#include "model/pen.h"

class wxDC;

class TDialogDefaultData : public BDialogDefaultData
{
public:
    // The dialog is top-level whatever parent is given.
    explicit TDialogDefaultData(wxWindow* parent);
    ~TDialogDefaultData() override;

    // True after OK, the shared defaults then hold the copies; false changes nothing.
    bool Run();
    void RefreshSample();
    // The sample as the panel shows it, drawn on dc (a window or memory DC).
    void PaintSample(wxDC& dc);

protected:
    void OnSamplePaint(wxPaintEvent& event) override;
    void OnColorClick(wxCommandEvent& event) override;
    void OnBackgroundColorClick(wxCommandEvent& event) override;
    void OnLineTypeClick(wxCommandEvent& event) override;
    void OnFontClick(wxCommandEvent& event) override;
    void OnTextColorClick(wxCommandEvent& event) override;
    void OnDimLineTypeClick(wxCommandEvent& event) override;
    void OnDimLineColorClick(wxCommandEvent& event) override;
    void OnDimFontClick(wxCommandEvent& event) override;
    void OnDimFontColorClick(wxCommandEvent& event) override;

private:
    // The colour dialog on a pen's colour; true when the pen took the chosen one.
    bool RunPenColourDialog(TPen& pen);

    TBrush m_brush;
    TFont m_font;
    TPen m_pen;
    wxColour m_textColour;
    TFont m_dimensionFont;
    TPen m_dimensionPen;
    wxColour m_dimensionTextColour;
};
