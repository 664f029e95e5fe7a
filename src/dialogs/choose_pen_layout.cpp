/*
 * Builds the Line Properties layout as a two-column flex grid filled row by row. The first row
 * holds the dash style radio box and a stack with the width box and the Ok and Cancel buttons. The
 * second row holds the end style and join style radio boxes. Only the controls are made here;
 * TDialogChoosePen adds the width validator and the unit label, and copies the pen in and out.
 */
#include "dialogs/choose_pen_layout.h"

#include "dialogs/dialog_layout.h"

BDialogChoosePen::BDialogChoosePen(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* grid = MakeFlexGrid(2);

    // The item order must match kLineStyles in choose_pen.cpp, which maps a selection index to a
    // wxPenStyle.
    m_radioLineStyle = MakeRadioBox(
        this, _("Line style"),
        {_("-------------"), _(". . . . . . . . . . ."), _("- - - - - - - -"), _("- . - . - . - . -")});
    grid->Add(m_radioLineStyle, 0, wxALL | wxEXPAND, 5);

    auto* stack = new wxBoxSizer(wxVERTICAL);
    m_sizerWidth = new wxStaticBoxSizer(wxVERTICAL, this, _("Width"));
    // Controls inside a wxStaticBoxSizer are created with its static box as their parent, as
    // wxWidgets expects.
    m_textWidth = new wxTextCtrl(m_sizerWidth->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxTE_RIGHT);
    m_textWidth->SetMaxLength(6);
    m_sizerWidth->Add(m_textWidth, 0, wxALL | wxEXPAND, 5);
    m_staticUnit = MakeLabel(m_sizerWidth->GetStaticBox(), _("in pixels"));
    m_sizerWidth->Add(m_staticUnit, 0, wxALL, 5);
    stack->Add(m_sizerWidth, 0, wxALL | wxEXPAND, 5);

    m_buttonOk = new wxButton(this, wxID_OK, _("Ok"));
    m_buttonOk->SetDefault();
    stack->Add(m_buttonOk, 0, wxALL | wxEXPAND, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    stack->Add(m_buttonCancel, 0, wxALL | wxEXPAND, 5);
    grid->Add(stack, 0, wxEXPAND, 5);

    // The order must match kCaps: round, projecting, butt.
    m_radioEndStyle = MakeRadioBox(this, _("End Style"), {_("Round"), _("Projecting"), _("Even")});
    grid->Add(m_radioEndStyle, 0, wxALL | wxEXPAND, 5);
    // The order must match kJoins: round, bevel, miter.
    m_radioJoinStyle = MakeRadioBox(this, _("Join Style"), {_("Round"), _("Bevel"), _("Miter")});
    grid->Add(m_radioJoinStyle, 0, wxALL | wxEXPAND, 5);

    EndDialogLayout(this, grid);
}

BDialogChoosePen::~BDialogChoosePen() = default;
