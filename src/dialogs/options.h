// The Options dialog: edits seven preference values and reports which of them changed.
#pragma once

#include "dialogs/options_layout.h"

enum TOptionChange : int
{
    OPTION_LANGUAGE_CHANGED = 0x01,
    OPTION_UNITS_SYSTEM_CHANGED = 0x02,
    OPTION_DECIMAL_SEPARATOR_CHANGED = 0x04,
    OPTION_DATE_SEPARATOR_CHANGED = 0x08,
    OPTION_CONFIRM_CLOSE_CHANGED = 0x10,
    OPTION_AUTO_UPDATE_CHANGED = 0x20,
    OPTION_REPEAT_ADD_CHANGED = 0x40,
};

class DDialogOptions : public BDialogOptions
{
public:
    explicit DDialogOptions(wxWindow* parent);

    // wxID_OK when the user accepted (the preference values are then stored), 0 otherwise.
    int Run();
    // The OPTION_* bits of what the accepted run changed.
    int GetChanges() const { return m_changes; }

private:
    int m_startLanguage = 0;
    int m_startUnitSystem = 0;
    int m_startDecimalSeparator = 0;
    int m_startDateSeparator = 0;
    int m_changes = 0;
};
