// The drawing objects made from two ends, whose heads and the rest are built from them: the arrow
// and the dimension line. A drag moves the second end; a typed position moves the whole; a typed
// size scales the ends in the box of the line and heads.
#pragma once

#include <wx/gdicmn.h>

#include "model/data.h"

class TDataTwoEnds : public TData
{
public:
    bool ResizeBy(int dw, int dh) override;
    void MoveTo(int x, int y) override;
    // An object whose ends meet has no direction yet: the typed size is its line's, from the first
    // end. Otherwise the ends are scaled in the box of the line and heads, grown by what the size
    // adds to the bounds (which may hold more, as the dimension's text).
    void SetSize(int width, int height) override;
    // The ends turn; the heads and the rest are built again along the turned line.
    void TurnAbout(int angle, const wxPoint& centre) override;

protected:
    virtual wxPoint& FirstEnd() = 0;
    virtual wxPoint& SecondEnd() = 0;
    // The box of the ends and heads.
    virtual TRect LineBox() const = 0;
    // Builds the heads, the rest and the bounds from the ends.
    virtual void BuildFromEnds() = 0;
};
