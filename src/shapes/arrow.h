// The straight arrow: a shaft from a tail to a tip and a triangular head at the tip, derived from
// the two points and the pen width.
#pragma once

#include <wx/gdicmn.h>

#include "shapes/two_ends.h"

class TDataFleche : public TDataTwoEnds
{
public:
    static constexpr int32_t kVersion = 1;

    // All points at (0, 0), the bounds of a new TData until a record is read.
    TDataFleche();
    TDataFleche(int tailX, int tailY, int tipX, int tipY);
    ~TDataFleche() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool MoveBy(int dx, int dy) override;
    void GetBounds(TRect* out, int mode) const override;
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override;
    uint64_t GetCommandMask() const override;
    int DoCommand(TClient* view, int command) override;
    int ApplyCommand(int command, TData* edited) override;
    double GetArea() const override;
    TData* Clone(TData* target, int flag) const override;

    // Head size from the pen width, the two back corners of the head, and the bounds.
    void UpdateHead(int mode = 0);
    const wxPoint& GetTail() const { return tail; }
    const wxPoint& GetTip() const { return tip; }
    const wxPoint& GetHeadPoint1() const { return head1; }
    const wxPoint& GetHeadPoint2() const { return head2; }
    int GetHeadSize() const { return headSize; }
    void SetPoints(const wxPoint& newTail, const wxPoint& newTip);

protected:
    wxPoint& FirstEnd() override { return tail; }
    wxPoint& SecondEnd() override { return tip; }
    TRect LineBox() const override;
    void BuildFromEnds() override { UpdateHead(); }

private:
    wxPoint tail;
    wxPoint head1;
    wxPoint head2;
    wxPoint tip;
    int32_t headSize = 6;
};

// With a view: the tail where the user clicks, the tip dragged from it.
TStreamable* CreateTDataFleche(TClient* view, const wchar_t* option);
