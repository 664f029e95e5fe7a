// Number entry dialogs opened by the canvas: one length or a pair of coordinates in the page's
// units (converted from and to document pixels through the canvas), and a width and height in
// pixels. Titles and labels are shown as the caller gives them.
#pragma once

#include <climits>

#include <wx/gdicmn.h>

#include "dialogs/value_entry_layout.h"

class TClient;

// The largest length, in document pixels, that a typed value may give: far beyond any page, and
// leaving room for coordinates to be added without overflow.
constexpr double kMaxTypedPixels = 1.0e9;

class TDialogScaledVal : public BDialogScaledVal
{
public:
    TDialogScaledVal(TClient* canvas, const wxString& title, const wxString& label);
    ~TDialogScaledVal() override;

    // value: a length in document pixels, written only when accepted.
    bool Run(int& value);

private:
    TClient* m_canvas;
};

class TDialogScaledXY : public BDialogScaledXY
{
public:
    TDialogScaledXY(TClient* canvas, const wxString& title, const wxString& labelX, const wxString& labelY);
    ~TDialogScaledXY() override;

    // value: a pair in document pixels, written only when accepted.
    bool Run(wxPoint& value);

private:
    TClient* m_canvas;
};

class TDialogSizeInt : public BDialogSizeInt
{
public:
    // The canvas only serves as the parent window.
    TDialogSizeInt(TClient* canvas, const wxString& title);
    ~TDialogSizeInt() override;

    // Sides outside the range are refused with a message and the dialog shown again.
    void SetRange(int min, int max)
    {
        m_min = min;
        m_max = max;
    }
    bool Run(wxSize& value);

private:
    int m_min = INT_MIN;
    int m_max = INT_MAX;
};
