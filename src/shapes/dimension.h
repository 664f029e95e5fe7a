// The dimension line: a line between two ends with an outward head at each end and a measure
// text, parallel to the line and centred above it, that shows the distance in the page's units.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/data.h"
#include "shapes/two_ends.h"
#include "shapes/text.h"

// How a view writes a length in its page's units; false keeps the measure text as it is. The
// canvas installs it at start-up; without it, a length is written as whole pixels.
using TLengthFormatter = bool (*)(TClient* view, int length, wxString* text);
void SetDimensionLengthFormatter(TLengthFormatter formatter);

class TDataDim : public TDataTwoEnds
{
public:
    static constexpr int32_t kVersion = 1;

    // All points at (0, 0), not yet rebuilt: a blank object for the record reader.
    TDataDim();
    TDataDim(int x1, int y1, int x2, int y2);
    ~TDataDim() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool HitTest(int x, int y) const override;
    bool MoveBy(int dx, int dy) override;
    void SetOwner(TClient* view) override;
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override;
    int HandleMessage(int code, int a, int b, void* data) override;
    void SetLayer(uint16_t layer) override;
    uint64_t GetCommandMask() const override;
    int DoCommand(TClient* view, int command) override;
    int ApplyCommand(int command, TData* edited) override;
    void SetColour(int which, const wxColour& colour) override;
    double GetArea() const override;
    TData* Clone(TData* target, int flag) const override;
    // The two ends, and while the second end is dragged the length in the page's units.
    bool ShowStatus(TClient* view, TData* reference, int command) override;

    // Heads, measure text and bounds from the two ends, the pen and the owner's units.
    void UpdateDimension(int mode = 0);
    int GetLength() const;
    int SetTextFont(const TFont& font);

    const wxPoint& GetFirstEnd() const { return first; }
    const wxPoint& GetSecondEnd() const { return second; }
    // Back corners of the heads: 1 and 2 at the first end, 3 and 4 at the second.
    const wxPoint& GetHeadPoint(int index) const;
    int GetHeadSize() const { return headSize; }
    const TDataTexte& GetMeasureText() const { return measure; }
    void SetEnds(const wxPoint& a, const wxPoint& b);

protected:
    wxPoint& FirstEnd() override { return first; }
    wxPoint& SecondEnd() override { return second; }
    TRect LineBox() const override;
    void BuildFromEnds() override { UpdateDimension(); }

private:
    void Initialise();

    wxPoint first;
    wxPoint head1;
    wxPoint head2;
    wxPoint second;
    wxPoint head3;
    wxPoint head4;
    int32_t headSize = 6;
    TDataTexte measure;
};

// With a view: the first end where the user clicks, the second dragged from it.
TStreamable* CreateTDataDim(TClient* view, const wchar_t* option);
