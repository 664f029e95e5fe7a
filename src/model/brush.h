// A toolkit brush that reads and writes itself as a "TBrush" record.
#pragma once

#include <wx/brush.h>
#include <wx/colour.h>

#include "model/streamable.h"

class TBrush : public TStreamable, public wxBrush
{
public:
    static constexpr int kVersion = 1;

    // Without arguments: no fill (transparent black with alpha 0), as new objects start.
    explicit TBrush(const wxColour& colour = wxColour(0, 0, 0, 0),
                    wxBrushStyle style = wxBRUSHSTYLE_TRANSPARENT);
    // Shares the source's brush data and takes its kind.
    TBrush(const TBrush& other);
    TBrush& operator=(const TBrush& other);
    ~TBrush() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    void Assign(const TBrush& other);
};
