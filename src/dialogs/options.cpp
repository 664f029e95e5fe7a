/*
 * The constructor turns the stored preferences into item indices (0 or 1) and check states and
 * remembers each starting index. Run shows the dialog modally; on OK it compares each choice and
 * box with its start to set OPTION_* bits in m_changes, then writes all seven preferences back.
 * GetChanges reads those bits afterwards.
 */
#include "dialogs/options.h"

#include "base/preferences.h"
#include "dialogs/dialog_layout.h"

DDialogOptions::DDialogOptions(wxWindow* parent)
    : BDialogOptions(parent, wxID_ANY, _("Options"), wxDefaultPosition, wxSize(653, 263),
                     wxDEFAULT_DIALOG_STYLE)
{
    // Only the French value selects item 1; any other language value shows as English.
    m_startLanguage = PrefDisplayLanguage == DISPLAY_LANGUAGE_FRENCH ? 1 : 0;
    // Unit system 1 is Metric; any other stored value shows as US/English.
    m_startUnitSystem = PrefUnitSystem == 1 ? 1 : 0;
    // Any other separator (one typed into the preferences file) shows as the first item.
    m_startDecimalSeparator = PrefDecimalSeparator == L',' ? 1 : 0;
    // Any separator but '-' shows as slash.
    m_startDateSeparator = PrefDateSeparator == L'-' ? 1 : 0;
    m_choiceLanguage->SetSelection(m_startLanguage);
    m_choiceUnitSystem->SetSelection(m_startUnitSystem);
    m_choiceDecimalSeparator->SetSelection(m_startDecimalSeparator);
    m_choiceDateSeparator->SetSelection(m_startDateSeparator);
    m_checkConfirmClose->SetValue(PrefConfirmClose);
    m_checkAutoUpdate->SetValue(PrefAutoUpdate);
    m_checkRepeatAdd->SetValue(PrefRepeatAddObject);
    FitToContent(this);
}

int DDialogOptions::Run()
{
    // Cancel or closing leaves the preferences, start indices and change bits untouched.
    if (ShowModal() != wxID_OK) return 0;
    // Sets the bit when the selection moved and returns whether item 1 is chosen; for example,
    // language starts at 0 and the user picks French, so 1 != 0 sets 0x01 and the result is true.
    auto takeChoice = [this](wxChoice* choice, int& start, int bit) {
        const int selection = choice->GetSelection();
        if (selection != start) m_changes |= bit;
        start = selection;
        return selection == 1;
    };
    const bool french = takeChoice(m_choiceLanguage, m_startLanguage, OPTION_LANGUAGE_CHANGED);
    const bool metric = takeChoice(m_choiceUnitSystem, m_startUnitSystem, OPTION_UNITS_SYSTEM_CHANGED);
    const bool comma =
        takeChoice(m_choiceDecimalSeparator, m_startDecimalSeparator, OPTION_DECIMAL_SEPARATOR_CHANGED);
    const bool dash = takeChoice(m_choiceDateSeparator, m_startDateSeparator, OPTION_DATE_SEPARATOR_CHANGED);
    // Written on every accepted run, changed or not.
    PrefDisplayLanguage = french ? DISPLAY_LANGUAGE_FRENCH : DISPLAY_LANGUAGE_ENGLISH;
    PrefUnitSystem = metric ? 1 : 0;
    // A stored separator other than ',' or '.' showed as dot and is saved as '.', even when the
    // user left it.
    PrefDecimalSeparator = comma ? L',' : L'.';
    PrefDateSeparator = dash ? L'-' : L'/';
    // The box state is written straight into the preference through the reference, after the
    // comparison that sets the bit.
    auto takeCheck = [this](wxCheckBox* box, bool& value, int bit) {
        if (box->GetValue() != value) m_changes |= bit;
        value = box->GetValue();
    };
    takeCheck(m_checkConfirmClose, PrefConfirmClose, OPTION_CONFIRM_CLOSE_CHANGED);
    takeCheck(m_checkAutoUpdate, PrefAutoUpdate, OPTION_AUTO_UPDATE_CHANGED);
    takeCheck(m_checkRepeatAdd, PrefRepeatAddObject, OPTION_REPEAT_ADD_CHANGED);
    return wxID_OK;
}
