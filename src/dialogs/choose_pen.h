// The "Line Properties" dialog: edits the dash style, width, end style and join style of a pen in
// place; the colour is never touched.
#pragma once

#include "dialogs/choose_pen_layout.h"

class TPen;

class TDialogChoosePen : public BDialogChoosePen
{
public:
    static constexpr int kMinWidth = 1;
    static constexpr int kMaxWidth = 100;

    // The pen stays the caller's.
    TDialogChoosePen(wxWindow* parent, TPen* pen);
    ~TDialogChoosePen() override;

    // Loads the pen, runs the dialog and stores it back; true only when accepted and stored.
    bool Run();
    // Pen to controls and controls to pen; false without a pen.
    bool LoadPen();
    bool StorePen();

private:
    TPen* m_pen;
};
