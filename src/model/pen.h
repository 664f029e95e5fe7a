// A toolkit pen that reads and writes itself as a "TPen" record.
#pragma once

#include <wx/colour.h>
#include <wx/pen.h>

#include "model/streamable.h"

class wxWindow;

class TPen : public TStreamable, public wxPen
{
public:
    static constexpr int kVersion = 3;

    // Black, width 1, solid.
    TPen();
    TPen(const wxColour& colour, int width, wxPenStyle style);
    // Shares the source's pen data and takes its kind.
    TPen(const TPen& other);
    TPen& operator=(const TPen& other);
    ~TPen() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    void Assign(const TPen& other);
    // The line-properties dialog on this pen; true when the user confirmed and the pen changed.
    bool RunDialog(wxWindow* parent);
};
