/*
 * Builds the default-data dialog's controls and sizers and connects their events to virtual
 * handlers. The sample panel and the button column share one row; OK and Cancel sit in a row
 * below. The layout passes through BeginDialogLayout, the sizer building and EndDialogLayout, and
 * only then are the handlers bound.
 */
#include "dialogs/default_data_layout.h"

#include <wx/statbox.h>

#include "dialogs/dialog_layout.h"

// Order matters. BeginDialogLayout runs first, EndDialogLayout last, and the Bind calls come after
// it, once every control exists.
BDialogDefaultData::BDialogDefaultData(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* top = MakeFlexGrid(1);
    wxFlexGridSizer* row = MakeFlexGrid(2);

    auto* sampleGroup = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Sample")), wxVERTICAL);
    // The panel is parented to the static box, as controls in a wxStaticBoxSizer must be. 250 by
    // 220 is only its starting size: proportion 1 with wxEXPAND lets it grow with the dialog.
    m_sample = new wxPanel(sampleGroup->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(250, 220),
                           wxTAB_TRAVERSAL, "sample");
    m_sample->SetBackgroundColour(wxColour(255, 255, 255));
    // The paint handler clears the whole panel itself.
    m_sample->SetBackgroundStyle(wxBG_STYLE_PAINT);
    sampleGroup->Add(m_sample, 1, wxEXPAND | wxALL, 5);
    row->Add(sampleGroup, 1, wxEXPAND | wxALL, 5);

    wxFlexGridSizer* buttons = MakeFlexGrid(1);
    // The nine buttons share one width: 150, or the widest label's where that needs more.
    buttons->AddGrowableCol(0);
    // Every button is made with wxID_ANY. They are told apart only by the pointer each handler is
    // bound through.
    auto makeButton = [this](const wxString& label) { return new wxButton(this, wxID_ANY, label); };
    auto* objectGroup = new wxBoxSizer(wxVERTICAL);
    m_buttonColor = makeButton(_("Color"));
    m_buttonBackgroundColor = makeButton(_("Background Color"));
    m_buttonLineType = makeButton(_("Line Type"));
    m_buttonFont = makeButton(_("Font"));
    m_buttonTextColor = makeButton(_("Text Color"));
    for (wxButton* button :
         {m_buttonColor, m_buttonBackgroundColor, m_buttonLineType, m_buttonFont, m_buttonTextColor})
        objectGroup->Add(button, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 2);
    // The 8-pixel borders above and below each group set the object buttons apart from the
    // dimension buttons.
    buttons->Add(objectGroup, 0, wxTOP | wxBOTTOM | wxEXPAND, 8);
    auto* dimensionGroup = new wxBoxSizer(wxVERTICAL);
    m_buttonDimLineType = makeButton(_("Dimension Line Type"));
    m_buttonDimLineColor = makeButton(_("Dimension Line color"));
    m_buttonDimFont = makeButton(_("Dimension Font"));
    m_buttonDimFontColor = makeButton(_("Dimension Font Color"));
    for (wxButton* button :
         {m_buttonDimLineType, m_buttonDimLineColor, m_buttonDimFont, m_buttonDimFontColor})
        dimensionGroup->Add(button, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 2);
    buttons->Add(dimensionGroup, 0, wxTOP | wxBOTTOM | wxEXPAND, 8);
    // The buttons' 150 plus their 2-pixel left and right borders. A column 154 wide leaves each
    // button exactly 150.
    row->Add(AtLeastWide(150 + 2 * 2, buttons), 0, wxALL, 5);
    // Only the sample's column and row grow, so any extra width or height of the dialog goes to
    // the sample panel.
    row->AddGrowableCol(0);
    row->AddGrowableRow(0);
    top->Add(row, 1, wxEXPAND);

    m_buttons = new wxStdDialogButtonSizer();
    // The standard ids make ShowModal return wxID_OK or wxID_CANCEL, and let EndDialogLayout find
    // OK and make it the default button.
    m_buttonOk = new wxButton(this, wxID_OK);
    m_buttons->AddButton(m_buttonOk);
    m_buttonCancel = new wxButton(this, wxID_CANCEL);
    m_buttons->AddButton(m_buttonCancel);
    m_buttons->Realize();
    top->Add(m_buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    top->AddGrowableCol(0);
    top->AddGrowableRow(0);
    EndDialogLayout(this, top);

    // The handlers are virtual, so binding the base member pointers calls the derived dialog's
    // overrides when an event arrives.
    m_sample->Bind(wxEVT_PAINT, &BDialogDefaultData::OnSamplePaint, this);
    m_buttonColor->Bind(wxEVT_BUTTON, &BDialogDefaultData::OnColorClick, this);
    m_buttonBackgroundColor->Bind(wxEVT_BUTTON, &BDialogDefaultData::OnBackgroundColorClick, this);
    m_buttonLineType->Bind(wxEVT_BUTTON, &BDialogDefaultData::OnLineTypeClick, this);
    m_buttonFont->Bind(wxEVT_BUTTON, &BDialogDefaultData::OnFontClick, this);
    m_buttonTextColor->Bind(wxEVT_BUTTON, &BDialogDefaultData::OnTextColorClick, this);
    m_buttonDimLineType->Bind(wxEVT_BUTTON, &BDialogDefaultData::OnDimLineTypeClick, this);
    m_buttonDimLineColor->Bind(wxEVT_BUTTON, &BDialogDefaultData::OnDimLineColorClick, this);
    m_buttonDimFont->Bind(wxEVT_BUTTON, &BDialogDefaultData::OnDimFontClick, this);
    m_buttonDimFontColor->Bind(wxEVT_BUTTON, &BDialogDefaultData::OnDimFontColorClick, this);
}

BDialogDefaultData::~BDialogDefaultData() = default;
