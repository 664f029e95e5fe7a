// A validator that binds a single-line text field or combo box to a number kept as text. Entries are
// read by a number style (units/number_style.h), compared with a minimum and a maximum as text (so no
// value is too large to be told apart), and refused with a message box titled "Validation conflict"
// that puts the caret where the problem is.
//
//     wxString dpi = "100";
//     wxNumberValidator v("###", NUMBER_VALIDATE_ON_TAB | 0x1, &dpi);
//     v.SetAllowEmpty(false, "0");
//     v.SetMin("50", false);
//     v.SetMax("600", false);
//     field->SetValidator(v);
#pragma once

#include <memory>

#include <wx/string.h>
#include <wx/validate.h>

class wxTextEntry;
class wxNumberStyleFormatter;
struct wxNumberDigits;

// Tab and Enter check the entry at once.
constexpr int NUMBER_VALIDATE_ON_TAB = 0x400;

class wxNumberValidator : public wxValidator
{
public:
    // "-[#].'.'*E-###", flags 1025, no variable.
    wxNumberValidator();
    wxNumberValidator(const wxString& style, int flags, wxString* value);
    // The copy gets a formatter of its own with the same style; the variable is shared.
    wxNumberValidator(const wxNumberValidator& other);
    ~wxNumberValidator() override;

    wxObject* Clone() const override { return new wxNumberValidator(*this); }
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    // Only refusing empty entries is offered: allow must be false.
    bool SetAllowEmpty(bool allow, const wxString& emptyValue);
    // Limits are plain numbers (1234.5, -0.25, 1E3), or empty for no limit; false, nothing changed,
    // for any other text.
    bool SetMin(const wxString& number, bool clamp);
    bool SetMax(const wxString& number, bool clamp);

    // -1 when the control's present text passes, else where the caret goes; the reason is kept.
    int CheckEntry();
    wxString GetMessage() const { return m_message; }
    bool CheckRange(const wxString& number, wxString& message);
    static int CompareNumbers(const wxNumberDigits& a, const wxNumberDigits& b);

    wxTextEntry* GetTextEntry() const;
    // The entry as the display style writes it (the raw text of the last check when that failed, the
    // text as it stands when the control is disabled).
    wxString GetEntryText();
    void ShowEntryAs();
    // Backspace (-2) or Delete (-1) at the caret: the new caret, -1 when nothing changed, 0 without
    // a text entry.
    long DeleteAtCaret(int which);
    void ShowConflictMessage(wxWindow* parent);

protected:
    // The text the conflict box shows.
    virtual wxString ConflictMessage() const { return m_message; }
    wxString* GetVariable() const { return m_stringValue; }
    // Whether a typed character goes into the field; every one does here, the check comes at
    // validation.
    virtual bool AcceptsChar(wxUniChar) const { return true; }

    void OnCharHook(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnIdle(wxIdleEvent& event);

private:
    // Text to number and number to text by the display style; -1 on success.
    int ReadByStyle(const wxString& text, wxString& number);
    int WriteByStyle(const wxString& number, wxString& text);
    // The first Escape since another key puts the variable back: true when it did, so the key is
    // taken; a second one, one without a variable, or one where the field shows the variable already
    // goes on to the dialog.
    bool RestoreOnEscape();

    int m_flags;
    wxString* m_stringValue;
    wxString m_min;
    wxString m_max;
    wxString m_style;
    wxString m_lastText;
    wxString m_message;
    std::unique_ptr<wxNumberStyleFormatter> m_formatter;
    bool m_allowEmpty = true;
    bool m_entryValid = false;
    bool m_pendingMessage = false;
    bool m_escapeUsed = false;

    wxDECLARE_DYNAMIC_CLASS(wxNumberValidator);
    wxDECLARE_EVENT_TABLE();
};
