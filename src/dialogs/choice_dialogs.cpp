/*
 * Runs the three small choice dialogs. Each one puts the caller's value into the int member that a
 * radio box's validator points at, shows the dialog modally, and hands the member back only on Ok.
 * A value outside a radio box's range is replaced by item 0 before the dialog is shown. The sizing
 * mode dialog is driven from outside through SetMode and GetMode; the other two use their own Run.
 */
#include "dialogs/choice_dialogs.h"

#include "base/dialog_runners.h"
#include "dialogs/dialog_layout.h"

namespace {

// The item a value shows: itself when the radio box has it, else the first.
int ItemFor(int value, const wxRadioBox* box)
{
    // Example: with three items, 2 stays 2, while 3 and -1 both give 0. The sign check comes
    // first, so a negative value is never cast to a huge unsigned number.
    return value >= 0 && static_cast<unsigned>(value) < box->GetCount() ? value : 0;
}

} // namespace

TDialogModeDim::TDialogModeDim(wxWindow* parent)
    : BDialogModeDim(parent, wxID_ANY, _("Sizing Mode"), wxDefaultPosition, wxSize(215, 132),
                     wxDEFAULT_DIALOG_STYLE)
{
    FitToContent(this);
}

TDialogModeDim::~TDialogModeDim() = default;

void TDialogModeDim::SetMode(uint16_t mode)
{
    // mode is unsigned, so only the upper bound can fail here; 5 opens on Normal Size.
    m_mode = ItemFor(mode, m_radioMode);
}

TDialogFormatCercle::TDialogFormatCercle(wxWindow* parent)
    : BDialogFormatCercle(parent, wxID_ANY, _("Circle / Ellipse Format"), wxDefaultPosition, wxSize(183, 180),
                          wxDEFAULT_DIALOG_STYLE),
      m_parent(parent)
{
    FitToContent(this);
}

TDialogFormatCercle::~TDialogFormatCercle() = default;

bool TDialogFormatCercle::Run(int& format, int& type)
{
    m_format = ItemFor(format, m_radioFormat);
    m_type = ItemFor(type, m_radioType);
    // ShowModal moves m_format and m_type into the radio boxes through their validators. They are
    // moved back out only when Ok is accepted, so on Cancel the caller's values stay untouched.
    if (ShowModal() != wxID_OK) return false;
    format = m_format;
    type = m_type;
    return true;
}

TDialogTextAlign::TDialogTextAlign(wxWindow* parent)
    : BDialogTextAlign(parent, wxID_ANY, _("Text Alignment"), wxDefaultPosition, wxSize(234, 132),
                       wxDEFAULT_DIALOG_STYLE)
{
    FitToContent(this);
}

TDialogTextAlign::~TDialogTextAlign() = default;

bool TDialogTextAlign::Run(uint16_t& alignment)
{
    alignmentValue = ItemFor(alignment, m_radioAlignment);
    if (ShowModal() != wxID_OK) return false;
    // alignmentValue holds a radio index from 0 to 2, so the narrowing cast loses nothing.
    alignment = static_cast<uint16_t>(alignmentValue);
    return true;
}

bool RunCircleFormatDialog(wxWindow* parent, int& format, int& type)
{
    TDialogFormatCercle dialog(parent);
    return dialog.Run(format, type);
}

bool RunTextAlignDialog(wxWindow* parent, uint16_t& alignment)
{
    TDialogTextAlign dialog(parent);
    return dialog.Run(alignment);
}

bool RunSizingModeDialog(wxWindow* parent, uint16_t& mode)
{
    TDialogModeDim dialog(parent);
    dialog.SetMode(mode);
    if (dialog.ShowModal() != wxID_OK) return false;
    // Read only after Ok; on Cancel the caller's mode is left as it was.
    mode = static_cast<uint16_t>(dialog.GetMode());
    return true;
}
