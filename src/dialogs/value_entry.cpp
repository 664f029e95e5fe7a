/*
 * Runs the canvas's number dialogs. The two scaled dialogs show the incoming pixel value in the
 * page's units. After OK they parse the text through ReadLength, and a refused entry shows a
 * message and loops back to show the dialog again, where the field holds the text just typed. The
 * size dialog reads whole numbers and checks them against the range given to SetRange. The TClient
 * methods build each dialog on the stack and return whether the value was accepted.
 */
#include "dialogs/value_entry.h"

#include <cmath>

#include "canvas/client.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/input_refusal.h"
#include "model/stream.h"
#include "units/number_entry.h"

namespace {

// "%g", the point as decimal mark whatever the preferences and the process's numeric locale.
wxString FormatShortest(double value)
{
    return wxString(FormatDouble(value));
}

// An emptied field keeps the value the dialog showed; any other text must be a number.
bool IsTaken(TNumberEntry entry)
{
    return entry == TNumberEntry::Empty || entry == TNumberEntry::Read;
}

// The units the field's text gives, or start when it is empty; false (after the message, the keys back
// with the field) for a text that is no number, or a number that is no length of the page.
bool ReadLength(const TClient& canvas, wxTextCtrl* field, const wxString& text, double start, double& units)
{
    // units starts at start, so an emptied field gives back the value the dialog opened with.
    units = start;
    const TNumberEntry read = ReadNumberEntry(text, units);
    if (read == TNumberEntry::NotANumber) {
        RefuseEntry(field, _("Please enter a number."));
        return false;
    }
    // A ratio of 0 is read as 1. The limit uses the ratio's magnitude so the range is shown from
    // low to high.
    const double ratio = canvas.GetPage()->GetRatio() == 0.0 ? 1.0 : canvas.GetPage()->GetRatio();
    // For example, with a ratio of 2, an entry of 3e9 gives 1.5e9 pixels, beyond kMaxTypedPixels.
    // It is refused with the range -2e9 to 2e9, written with the canvas's unit decimals. Any
    // result other than Empty, Read or NotANumber also ends here.
    if (IsTaken(read) && std::fabs(units / ratio) <= kMaxTypedPixels) return true;
    const double limit = kMaxTypedPixels * std::fabs(ratio);
    RefuseEntry(field, wxString::Format(_("You must give a number between %s and %s"),
                                        FormatPlainNumber(-limit, canvas.GetUnitDecimals()),
                                        FormatPlainNumber(limit, canvas.GetUnitDecimals())));
    return false;
}

} // namespace

TDialogScaledVal::TDialogScaledVal(TClient* canvas, const wxString& title, const wxString& label)
    : BDialogScaledVal(canvas, wxID_ANY, title, wxDefaultPosition, wxSize(181, 109), wxDEFAULT_DIALOG_STYLE),
      m_canvas(canvas)
{
    m_staticValue->SetLabel(label);
    FitToContent(this);
}

TDialogScaledVal::~TDialogScaledVal() = default;

bool TDialogScaledVal::Run(int& value)
{
    if (!m_canvas) return false;
    // start is computed once, so every retry falls back to the same value for an empty field.
    const double start = m_canvas->PixelsToUnits(value);
    m_value = FormatShortest(start);
    for (;;) {
        if (ShowModal() != wxID_OK) return false;
        double units = start;
        // A refused entry loops back to ShowModal with the typed text still bound to the field.
        if (!ReadLength(*m_canvas, m_textValue, m_value, start, units)) continue;
        value = m_canvas->UnitsToPixels(units);
        return true;
    }
}

TDialogScaledXY::TDialogScaledXY(TClient* canvas, const wxString& title, const wxString& labelX,
                                 const wxString& labelY)
    : BDialogScaledXY(canvas, wxID_ANY, title, wxDefaultPosition, wxSize(181, 141), wxDEFAULT_DIALOG_STYLE),
      m_canvas(canvas)
{
    m_staticX->SetLabel(labelX);
    m_staticY->SetLabel(labelY);
    FitToContent(this);
}

TDialogScaledXY::~TDialogScaledXY() = default;

bool TDialogScaledXY::Run(wxPoint& value)
{
    if (!m_canvas) return false;
    const wxRealPoint start = m_canvas->PointToUnits(value);
    m_valueX = FormatShortest(start.x);
    m_valueY = FormatShortest(start.y);
    for (;;) {
        if (ShowModal() != wxID_OK) return false;
        wxRealPoint units = start;
        // X is checked first; when it is refused, Y is not read, so each attempt shows at most one
        // message.
        if (!ReadLength(*m_canvas, m_textX, m_valueX, start.x, units.x) ||
            !ReadLength(*m_canvas, m_textY, m_valueY, start.y, units.y))
            continue;
        value = m_canvas->UnitsToPoint(units);
        return true;
    }
}

TDialogSizeInt::TDialogSizeInt(TClient* canvas, const wxString& title)
    : BDialogSizeInt(canvas, wxID_ANY, title, wxDefaultPosition, wxSize(194, 141), wxDEFAULT_DIALOG_STYLE)
{
    FitToContent(this);
}

TDialogSizeInt::~TDialogSizeInt() = default;

bool TDialogSizeInt::Run(wxSize& value)
{
    m_valueWidth = wxString::Format("%d", value.x);
    m_valueHeight = wxString::Format("%d", value.y);
    for (;;) {
        if (ShowModal() != wxID_OK) return false;
        // typed starts from the incoming size, so an emptied field keeps its side.
        wxSize typed = value;
        const TNumberEntry width = ReadWholeNumberEntry(m_valueWidth, typed.x);
        const TNumberEntry height = ReadWholeNumberEntry(m_valueHeight, typed.y);
        // A number that is not whole, or too large, is told the range; any other text is no number.
        const auto noNumber = [](TNumberEntry entry, const wxString& text) {
            double number = 0.0;
            return entry == TNumberEntry::NotANumber &&
                   ReadNumberEntry(text, number) == TNumberEntry::NotANumber;
        };
        if (noNumber(width, m_valueWidth) || noNumber(height, m_valueHeight)) {
            // Width is tested first, so the message goes to the first field that holds no number.
            RefuseEntry(noNumber(width, m_valueWidth) ? m_textWidth : m_textHeight,
                        _("Please enter a number."));
            continue;
        }
        // A side that is not whole, not taken, or outside m_min to m_max is refused. The width is
        // checked first, so the message goes to the first bad field.
        const bool widthRefused = !IsTaken(width) || typed.x < m_min || typed.x > m_max;
        if (widthRefused || !IsTaken(height) || typed.y < m_min || typed.y > m_max) {
            RefuseEntry(
                widthRefused ? m_textWidth : m_textHeight,
                wxString::Format(_("You must give an integer value between %d and %d"), m_min, m_max));
            continue;
        }
        value = typed;
        return true;
    }
}

bool TClient::RunValueDialog(int& value, const wxString& title, const wxString& label)
{
    TDialogScaledVal dialog(this, title, label);
    return dialog.Run(value);
}

bool TClient::RunXYDialog(wxPoint& value, const wxString& title, const wxString& labelX,
                          const wxString& labelY)
{
    TDialogScaledXY dialog(this, title, labelX, labelY);
    return dialog.Run(value);
}

bool TClient::SetPageSizeInPixels()
{
    TDialogSizeInt dialog(this, _("Page Size"));
    // A page larger than this could not be drawn or stored.
    dialog.SetRange(kPageMinSide, kPageMaxSide);
    wxSize size(m_page.x2 - m_page.x1, m_page.y2 - m_page.y1);
    OpenAtPointer(&dialog);
    // The size is applied only when the page accepts it. Only then is the canvas redrawn and
    // marked modified.
    if (!dialog.Run(size) || !m_page.SetPageSize(size)) return false;
    Redisplay();
    SetModified(1);
    return true;
}
