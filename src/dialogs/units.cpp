/*
 * Runs the Units dialog for the page of a canvas. The constructor copies the page's resolution,
 * decimals, ratio and unit type into a custom unit and into the strings bound to the custom
 * fields, then sets up their validators. m_initState is 1 once construction completes, and becomes
 * 2 after OnInitDialog has selected a radio; the event handlers only act at state 2. Choosing a
 * preset copies it into the custom unit and writes it into the fields, which are enabled only for
 * Custom. Editing a field reads it back into the custom unit, and each change recomputes the
 * read-only results. Run shows the dialog modally and, on OK, writes the chosen unit into the
 * page.
 */
#include "dialogs/units.h"

#include <cstdint>

#include <wx/valgen.h>

#include "base/dialog_runners.h"
#include "base/preferences.h"
#include "canvas/client.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/number_validator.h"
#include "model/muldiv.h"
#include "model/page.h"
#include "model/stream.h"
#include "units/number_entry.h"
#include "units/typed_value.h"

namespace {
// The translation happens once, on the first call, and is kept in a static so later calls reuse
// the same string.
const wchar_t* CustomName()
{
    static const wxString name = _("Custom");
    return name.wc_str();
}

// Builds the validator for one custom field: the pattern style, the bound string, and the minimum
// and maximum given as text.
wxNumberValidator FieldValidator(const wxString& style, wxString* value, const char* min, const char* max)
{
    wxNumberValidator validator(style, NUMBER_VALIDATE_ON_TAB | 0x1, value);
    validator.SetAllowEmpty(false, "0");
    validator.SetMin(min, false);
    validator.SetMax(max, false);
    return validator;
}

// Formats a length as a double in the given style and decimals into a buffer of 64 wide
// characters. Every call here passes a maxChars of 63 or 60, both below the buffer size.
wxString Length(double value, int style, int decimals, int maxChars)
{
    wchar_t text[64];
    FormatTypedValue(&value, text, ValueTypeOf(VK_DOUBLE), static_cast<TValueStyle>(style),
                     MakeFormatWord(decimals, 0), maxChars);
    return text;
}
} // namespace

TDialogUnites::TDialogUnites(wxWindow* canvas)
    : BDialogUnites(canvas, wxID_ANY, _("Units"), wxDefaultPosition, wxSize(858, 486)),
      m_customUnit(CustomName(), 100, 1.0, 0, 10, 5, UNIT_PIXEL), m_errorColour(192, 0, 0),
      m_decimalSeparator(wxString(PrefDecimalSeparator))
{
    FitToContent(this);
    // Copies the layout's preset radios. If any is missing, or the Custom radio is, construction
    // stops with m_initState at 0, so Run returns false and GetSelectedRadio and UpdateResults do
    // nothing.
    for (int i = 0; i < UNIT_PRESET_COUNT; ++i) {
        m_presetRadios[i] = m_radioPreset[i];
        if (!m_presetRadios[i]) return;
    }
    if (!m_radioCustom) return;
    // The page is taken only when the parent is a TClient. Otherwise m_page stays null and Run
    // returns without showing the dialog.
    if (auto* client = dynamic_cast<TClient*>(canvas)) m_page = client->GetPage();
    if (m_page) {
        // Any index outside 0 to UNIT_PRESET_COUNT - 1 is treated as Custom by GetSelectedRadio,
        // GetSelectedUnite and Run.
        m_presetIndex = TUnites::FindPresetForPage(m_page);
        m_customUnit.resolution = m_page->GetResolution();
        m_customUnit.decimals = m_page->GetDecimals();
        m_customUnit.ratio = m_page->GetRatio();
        m_customUnit.unitType = m_page->GetUnitType();
        m_dpiValue = wxString::Format("%d", m_customUnit.resolution);
        m_decimalsValue = wxString::Format("%d", m_customUnit.decimals);
        m_scaleValue = wxString(FormatDouble(m_customUnit.ratio));
        // FormatDouble writes a point, so it is swapped for the preferred separator. For example,
        // a ratio of 0.5 with "," shows as "0,5", matching the separator the scale pattern
        // accepts.
        m_scaleValue.Replace(".", m_decimalSeparator);
    }
    // These ranges are the ones the layout's tooltips state: DPI 50 to 600, decimals 0 to 6, scale
    // 0.001 to 1000.
    m_textDpi->SetValidator(FieldValidator("###", &m_dpiValue, "50", "600"));
    m_textDecimals->SetValidator(FieldValidator("#", &m_decimalsValue, "0", "6"));
    m_textScale->SetValidator(
        FieldValidator("####.'" + m_decimalSeparator + "'*", &m_scaleValue, "0.001", "1000"));
    // The choice's wxGenericValidator moves the selection index through this int, so the index is
    // the unit type.
    m_unitType = m_customUnit.unitType;
    m_choiceUnits->SetValidator(wxGenericValidator(&m_unitType));
    // State 1 means the dialog is built; handlers still ignore events until OnInitDialog moves the
    // state to 2.
    m_initState = 1;
}

TDialogUnites::~TDialogUnites() = default;

// Returns null until construction has completed. Otherwise it returns the radio of the preset
// index when that index is in range, and the Custom radio when it is not.
wxRadioButton* TDialogUnites::GetSelectedRadio() const
{
    if (m_initState == 0) return nullptr;
    if (m_presetIndex >= 0 && m_presetIndex < UNIT_PRESET_COUNT) return m_presetRadios[m_presetIndex];
    return m_radioCustom;
}

// The returned pointer is either a preset held by TUnites or the dialog's own custom unit, so it
// stays valid only as long as the dialog does.
const TUnite* TDialogUnites::GetSelectedUnite() const
{
    if (m_presetIndex >= 0 && m_presetIndex < UNIT_PRESET_COUNT) return TUnites::GetPreset(m_presetIndex);
    return &m_customUnit;
}

void TDialogUnites::OnInitDialog(wxInitDialogEvent& event)
{
    if (m_page) {
        // Focuses and checks the current radio, fills the fields and computes the results. The
        // state becomes 2 only here, so without a page the radio and field handlers stay inert.
        if (wxRadioButton* button = GetSelectedRadio()) {
            button->SetFocus();
            SelectUnitRadio(button);
            m_initState = 2;
        }
    }
    // Skipping lets the default handling run, which transfers the bound strings into the text
    // fields and the unit type into the choice.
    event.Skip();
}

void TDialogUnites::OnUnitRadio(wxCommandEvent& event)
{
    // The event object is the radio that was clicked. If the cast fails, SelectUnitRadio receives
    // null and returns at once.
    if (m_initState == 2) SelectUnitRadio(dynamic_cast<wxRadioButton*>(event.GetEventObject()));
    event.Skip();
}

void TDialogUnites::OnCustomValueChange(wxCommandEvent& event)
{
    if (m_initState == 2)
        if (auto* control = dynamic_cast<wxWindow*>(event.GetEventObject())) {
            // Only the control that sent the event is read and recoloured. For the choice, every
            // text field is skipped and only the unit type is read.
            ReadCustomFields(control, true);
            UpdateResults();
        }
    event.Skip();
}

void TDialogUnites::SelectUnitRadio(wxRadioButton* button)
{
    if (!button) return;
    // Custom keeps the current custom unit, so switching from a preset to Custom starts from that
    // preset's values, which the preset branch copied in.
    const bool custom = button == m_radioCustom;
    if (custom) {
        m_presetIndex = -1;
        m_radioCustom->SetValue(true);
    } else {
        button->SetValue(true);
        // The preset index is found by comparing pointers with the stored radios.
        for (int i = 0; i < UNIT_PRESET_COUNT; ++i)
            if (m_presetRadios[i] == button) m_presetIndex = i;
        m_customUnit = *TUnites::GetPreset(m_presetIndex);
        WriteCustomFields();
    }
    // The custom fields can be edited only while Custom is checked.
    m_textDpi->Enable(custom);
    m_textScale->Enable(custom);
    m_textDecimals->Enable(custom);
    m_choiceUnits->Enable(custom);
    UpdateResults();
}

// For each control, sets the bound string (or int) from m_customUnit and pushes it into the
// control through its validator. A control without a validator is left as it is.
void TDialogUnites::WriteCustomFields()
{
    if (wxValidator* v = m_textDpi->GetValidator()) {
        m_dpiValue = wxString::Format("%d", m_customUnit.resolution);
        v->TransferToWindow();
    }
    if (wxValidator* v = m_textScale->GetValidator()) {
        m_scaleValue = wxString(FormatDouble(m_customUnit.ratio));
        m_scaleValue.Replace(".", m_decimalSeparator);
        v->TransferToWindow();
    }
    if (wxValidator* v = m_textDecimals->GetValidator()) {
        m_decimalsValue = wxString::Format("%d", m_customUnit.decimals);
        v->TransferToWindow();
    }
    if (wxValidator* v = m_choiceUnits->GetValidator()) {
        m_unitType = m_customUnit.unitType;
        v->TransferToWindow();
    }
}

// With a null control, all three text fields and the choice are read; otherwise only the given
// control is read. A field that fails its validator's check leaves the custom unit's value
// unchanged and, when colourise is set, is drawn in m_errorColour.
void TDialogUnites::ReadCustomFields(wxWindow* control, bool colourise)
{
    wxTextCtrl* const fields[] = {m_textDpi, m_textScale, m_textDecimals};
    for (wxTextCtrl* field : fields) {
        if (control && control != field) continue;
        auto* validator = dynamic_cast<wxNumberValidator*>(field->GetValidator());
        // A negative result from CheckEntry is what this code takes as a valid entry.
        const bool valid = validator && validator->CheckEntry() < 0;
        if (colourise) {
            // A valid entry takes the theme's colour back, which also greys the field when it is
            // disabled; a colour of the dialog's own would keep it looking editable.
            field->SetForegroundColour(valid ? wxNullColour : m_errorColour);
            field->Refresh();
        }
        if (!valid) continue;
        validator->TransferFromWindow();
        if (field == m_textDpi) {
            ReadWholeNumberEntry(m_dpiValue, m_customUnit.resolution);
        } else if (field == m_textDecimals) {
            ReadWholeNumberEntry(m_decimalsValue, m_customUnit.decimals);
        } else {
            double value = 0;
            // The scale is taken only when it reads as a number and is positive. For example, "0"
            // leaves the previous ratio in place.
            if (ReadNumberEntry(m_scaleValue, value) == TNumberEntry::Read && value > 0)
                m_customUnit.ratio = value;
        }
    }
    if (!control || control == m_choiceUnits) {
        if (wxValidator* v = m_choiceUnits->GetValidator()) v->TransferFromWindow();
        m_customUnit.unitType = m_unitType;
    }
}

// Fills the three results from the page rectangle. For example, take a width of 1000 at a page
// resolution of 100, with a unit resolution of 200 and a ratio of 2. The scaled width is 1000 *
// 200 * 2 / 100 = 4000, formatted in the unit's style and decimals, with the unit's name in
// parentheses when it has one.
void TDialogUnites::UpdateResults()
{
    if (m_initState == 0 || !m_page) return;
    const TUnite* u = GetSelectedUnite();
    const TRect rect = m_page->GetPageRect();
    const int64_t w = rect.GetWidth();
    const int64_t h = rect.GetHeight();
    // A page resolution of 0 is read as 100 so the divisions below never divide by zero.
    const int64_t pageResolution = m_page->GetResolution() == 0 ? 100 : m_page->GetResolution();
    const int style = u->GetNumberStyle();

    // The side and resolution are multiplied in 64 bits before the conversion to double.
    const double x = static_cast<double>(w * u->resolution) * u->ratio / pageResolution;
    const double y = static_cast<double>(h * u->resolution) * u->ratio / pageResolution;
    wxString toScale =
        wxString::Format("%s x %s", Length(x, style, u->decimals, 63), Length(y, style, u->decimals, 63));
    const wxString name = u->GetName(true);
    if (!name.empty()) toScale += " (" + name + ")";

    const int64_t r = u->resolution > 0 ? u->resolution : 100;
    // Paper size is the side divided by the page resolution, in inches, cut down to steps of 1/r
    // by integer division. For example, with width 1001, page resolution 300 and r 100: 1001 * 100
    // / 300 = 333, and 333 / 100 = 3.33 inches.
    const double inchesX = static_cast<double>(w * r / pageResolution) / r;
    const double inchesY = static_cast<double>(h * r / pageResolution) / r;
    wxString onPaper;
    // When PrefUnitSystem is 1, the paper size is shown in centimetres with one decimal, so 10
    // inches shows as 25.4cm. Units in inch styles get inch formatting; any other style gets
    // decimal inches with two decimals and a " mark.
    if (PrefUnitSystem == 1)
        onPaper = wxString::Format("%s x %s", Length(inchesX * 2.54, VS_DECIMAL, 1, 60) + "cm",
                                   Length(inchesY * 2.54, VS_DECIMAL, 1, 60) + "cm");
    else if (style == VS_FEET_INCHES || style == VS_INCHES)
        onPaper =
            wxString::Format("%s x %s", Length(inchesX, VS_INCHES, 0, 60), Length(inchesY, VS_INCHES, 0, 60));
    else
        onPaper = wxString::Format("%s x %s", Length(inchesX, VS_DECIMAL, 2, 60) + "\"",
                                   Length(inchesY, VS_DECIMAL, 2, 60) + "\"");
    // ChangeValue sets the text without sending a text event.
    m_textResultScale->ChangeValue(toScale);
    m_textResultPaper->ChangeValue(onPaper);
    m_textResolution->ChangeValue(u->GetScaleText());
}

bool TDialogUnites::Run()
{
    // Nothing changes when construction stopped early, when there is no page, or when the dialog
    // is cancelled.
    if (m_initState == 0 || !m_page || ShowModal() != wxID_OK) return false;
    // For Custom, all fields are read once more without recolouring. A field that is still invalid
    // keeps the last value accepted for it.
    if (m_presetIndex < 0 || m_presetIndex >= UNIT_PRESET_COUNT) ReadCustomFields(nullptr, false);
    const TUnite u = *GetSelectedUnite();
    // A resolution of 0 counts as 100 on both sides, so a page at 0 being set to 100 is not
    // rescaled.
    const int newResolution = u.resolution == 0 ? 100 : u.resolution;
    const int oldResolution = m_page->GetResolution() == 0 ? 100 : m_page->GetResolution();
    if (newResolution != oldResolution) {
        TRect rect = m_page->GetPageRect();
        // A page too large for the program is held at the largest side it takes.
        auto scale = [&](int side) {
            // For example, a side of 850 going from 100 to 300 DPI becomes 2550. The result is
            // then clamped to kPageMinSide to kPageMaxSide.
            const int scaled = MulDiv(side, newResolution, oldResolution);
            return scaled < 0 ? kPageMaxSide : ClampInt(scaled, kPageMinSide, kPageMaxSide);
        };
        // Only the size changes; the rectangle's position is kept.
        rect.SetSize(scale(rect.GetWidth()), scale(rect.GetHeight()));
        m_page->SetPageRect(rect);
    }
    m_page->SetResolution(newResolution);
    m_page->SetRatio(u.ratio);
    m_page->SetDecimals(u.decimals);
    m_page->SetUnitType(u.unitType);
    // Grid and snap take the unit's steps only while the box, checked by default in the layout, is
    // still checked.
    if (m_checkGridSnap->GetValue()) {
        m_page->SetGridSizeXY(u.gridSize, u.gridSize);
        m_page->SetSnapSizeXY(u.snapSize, u.snapSize);
    }
    return true;
}

bool RunUnitsDialog(wxWindow* canvas)
{
    // The dialog lives on the stack and is destroyed when Run returns.
    TDialogUnites dialog(canvas);
    return dialog.Run();
}
