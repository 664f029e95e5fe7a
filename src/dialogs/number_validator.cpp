/*
 * Validates a number typed into a wxTextCtrl or wxComboBox against a number style through
 * wxNumberStyleFormatter, with optional bounds. CheckEntry is the core: it reads the field,
 * records the text and a message, and returns -1 for a good entry or the caret position of the
 * fault. Validate, the Tab and Enter handling and the transfers all rely on it and on the state it
 * leaves in m_lastText, m_message and m_entryValid. The key handlers also do deletion themselves
 * and give Escape a restoring first press, with m_pendingMessage and m_escapeUsed recording what
 * the last key already did.
 */
#include "dialogs/number_validator.h"

#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "units/number_style.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxNumberValidator, wxValidator);

// clang-format off
wxBEGIN_EVENT_TABLE(wxNumberValidator, wxValidator)
    EVT_CHAR_HOOK(wxNumberValidator::OnCharHook)
    EVT_KEY_DOWN(wxNumberValidator::OnKeyDown)
    EVT_CHAR(wxNumberValidator::OnChar)
    EVT_SET_FOCUS(wxNumberValidator::OnSetFocus)
    EVT_KILL_FOCUS(wxNumberValidator::OnKillFocus)
    EVT_IDLE(wxNumberValidator::OnIdle)
wxEND_EVENT_TABLE()

wxNumberValidator::wxNumberValidator() : wxNumberValidator("-[#].'.'*E-###", 1025, nullptr) {}
// clang-format on

wxNumberValidator::wxNumberValidator(const wxString& style, int flags, wxString* value)
    : m_flags(flags), m_stringValue(value), m_style(style),
      m_formatter(std::make_unique<wxNumberStyleFormatter>())
{
    m_formatter->SetStyle(style);
}

wxNumberValidator::wxNumberValidator(const wxNumberValidator& other)
    : wxValidator(other), m_flags(other.m_flags), m_stringValue(other.m_stringValue), m_min(other.m_min),
      m_max(other.m_max), m_style(other.m_style), m_lastText(other.m_lastText), m_message(other.m_message),
      m_formatter(std::make_unique<wxNumberStyleFormatter>()), m_allowEmpty(other.m_allowEmpty),
      m_entryValid(other.m_entryValid), m_pendingMessage(other.m_pendingMessage),
      m_escapeUsed(other.m_escapeUsed)
{
    // A style the original refused left it without one; the copy stays without one too.
    if (!other.m_formatter->GetStyle().empty()) m_formatter->SetStyle(other.m_formatter->GetStyle());
}

wxNumberValidator::~wxNumberValidator() = default;

bool wxNumberValidator::SetAllowEmpty(bool allow, const wxString&)
{
    // Only switching empty entries off is taken; a request to allow them returns false and changes
    // nothing.
    if (allow) return false;
    m_allowEmpty = false;
    return true;
}

// An empty number clears the bound. A non-empty one is taken only when CheckNumber returns -1;
// otherwise the bound stays as it was.
bool wxNumberValidator::SetMin(const wxString& number, bool)
{
    if (!number.empty() && m_formatter->CheckNumber(number) != -1) return false;
    m_min = number;
    return true;
}

bool wxNumberValidator::SetMax(const wxString& number, bool)
{
    if (!number.empty() && m_formatter->CheckNumber(number) != -1) return false;
    m_max = number;
    return true;
}

wxTextEntry* wxNumberValidator::GetTextEntry() const
{
    wxWindow* window = GetWindow();
    if (!window) return nullptr;
    if (auto* text = dynamic_cast<wxTextCtrl*>(window)) return text;
    if (auto* combo = dynamic_cast<wxComboBox*>(window)) return combo;
    wxFAIL_MSG("Can only be used with wxTextCtrl or wxComboBox");
    return nullptr;
}

// As CheckEntry uses them, the formatter's calls return a negative number on success and otherwise
// the position of the fault.
int wxNumberValidator::ReadByStyle(const wxString& text, wxString& number)
{
    return m_formatter->UnFormat(text, number, NUMBER_STRICT);
}

int wxNumberValidator::WriteByStyle(const wxString& number, wxString& text)
{
    return m_formatter->Format(number, text, NUMBER_STRICT, 0);
}

int wxNumberValidator::CheckEntry()
{
    wxWindow* window = GetWindow();
    wxTextEntry* entry = GetTextEntry();
    if (window && !window->IsEnabled()) {
        // A disabled entry always passes, and its text is kept as it stands for the transfer: a
        // field the user cannot edit neither loses nor changes its value.
        if (entry) m_lastText = entry->GetValue();
        m_message.clear();
        m_entryValid = false;
        return -1;
    }
    if (!entry) return -1;
    m_lastText = entry->GetValue();
    m_message.clear();
    // An empty field fails at position 0 unless empty entries are allowed.
    if (m_lastText.empty()) {
        if (m_allowEmpty) {
            m_entryValid = true;
            return -1;
        }
        m_message = _("Empty value is not allowed");
        m_entryValid = false;
        return 0;
    }
    m_entryValid = true;
    wxString number, shown, rangeMessage;
    // The text is read, written back and read again, so the entry passes only if its number
    // survives a full round trip through the style.
    int failure = ReadByStyle(m_lastText, number);
    if (failure < 0) {
        failure = WriteByStyle(number, shown);
        if (failure < 0) failure = ReadByStyle(shown, number);
    }
    if (failure >= 0) {
        m_message = m_formatter->GetLastError();
    } else {
        if (CheckRange(number, rangeMessage)) return -1;
        // A number out of range puts the caret after the last character.
        failure = static_cast<int>(m_lastText.length());
    }
    m_entryValid = false;
    // A formatter error takes precedence over the range message.
    if (m_message.empty()) m_message = rangeMessage;
    return failure;
}

bool wxNumberValidator::CheckRange(const wxString& number, wxString& message)
{
    if (m_min.empty() && m_max.empty()) return true;
    wxString minimum, maximum, minShown, maxShown;
    if (!m_min.empty()) {
        // Each bound is written in the style and read back, so it is compared in the same form as
        // the entry and shown in the messages as the style writes it. A bound that fails this
        // makes every entry that reaches the range check fail.
        if (WriteByStyle(m_min, minShown) >= 0 || ReadByStyle(minShown, minimum) >= 0) {
            message = _("Min. can't be formatted ");
            return false;
        }
    }
    if (!m_max.empty()) {
        if (WriteByStyle(m_max, maxShown) >= 0 || ReadByStyle(maxShown, maximum) >= 0) {
            message = _("Max. can't be formatted ");
            return false;
        }
    }
    wxNumberDigits value, low, high;
    value.digits = number;
    m_formatter->NormaliseNumber(value);
    if (!minimum.empty()) {
        low.digits = minimum;
        m_formatter->NormaliseNumber(low);
        if (CompareNumbers(value, low) < 0) {
            message = _("Value is less than: ") + minShown;
            return false;
        }
    }
    if (!maximum.empty()) {
        high.digits = maximum;
        m_formatter->NormaliseNumber(high);
        if (CompareNumbers(value, high) > 0) {
            message = _("Value is greater than: ") + maxShown;
            return false;
        }
    }
    return true;
}

int wxNumberValidator::CompareNumbers(const wxNumberDigits& a, const wxNumberDigits& b)
{
    // A number counts as zero when its digits are empty or start with '0'. Two non-zero numbers of
    // opposite signs are decided by the sign alone, and zero ranks between negatives and
    // positives.
    const bool aZero = a.digits.empty() || a.digits[0] == '0';
    const bool bZero = b.digits.empty() || b.digits[0] == '0';
    if (!aZero && !bZero && a.positive != b.positive) return a.positive ? 1 : -1;
    if (aZero) return bZero ? 0 : (b.positive ? -1 : 1);
    if (bZero) return a.positive ? 1 : -1;
    const int sign = a.positive ? 1 : -1;
    // With the same sign, the larger exponent is the larger magnitude, reversed for negatives.
    // With equal exponents the digits are compared one by one, the shorter padded with '0', so
    // digits 125 against 15 give -1 and 12 against 120 give 0.
    if (a.exponent != b.exponent) return a.exponent > b.exponent ? sign : -sign;
    const size_t length = std::max(a.digits.length(), b.digits.length());
    for (size_t i = 0; i < length; ++i) {
        const wxUniChar da = i < a.digits.length() ? a.digits[i] : wxUniChar('0');
        const wxUniChar db = i < b.digits.length() ? b.digits[i] : wxUniChar('0');
        if (da != db) return da > db ? sign : -sign;
    }
    return 0;
}

void wxNumberValidator::ShowConflictMessage(wxWindow* parent)
{
    wxMessageBox(ConflictMessage(), _("Validation conflict"), wxOK | wxICON_EXCLAMATION, parent);
}

bool wxNumberValidator::Validate(wxWindow* parent)
{
    const int position = CheckEntry();
    // A good entry passes; otherwise the message is shown and the caret is put where CheckEntry
    // found the fault.
    if (position < 0) return true;
    wxTextEntry* entry = GetTextEntry();
    if (!entry) return false;
    ShowConflictMessage(parent);
    // During a check started by Tab or Enter in the field, the field already has the keys, so
    // focus is left alone.
    if (!m_pendingMessage) GetWindow()->SetFocus();
    entry->SetInsertionPoint(position);
    return false;
}

bool wxNumberValidator::TransferToWindow()
{
    if (!m_stringValue) {
        wxFAIL_MSG("No variable storage for validator");
        return false;
    }
    wxTextEntry* entry = GetTextEntry();
    if (!entry) return false;
    // SetValue, unlike ChangeValue, sends a text event, so handlers see the restored value.
    entry->SetValue(*m_stringValue);
    m_message.clear();
    m_pendingMessage = false;
    return true;
}

bool wxNumberValidator::TransferFromWindow()
{
    if (!m_stringValue) {
        wxFAIL_MSG("No variable storage for validator");
        return false;
    }
    *m_stringValue = GetEntryText();
    return true;
}

wxString wxNumberValidator::GetEntryText()
{
    wxTextEntry* entry = GetTextEntry();
    // A disabled field gives its text as it stands, and an entry the last check refused gives the
    // text that check saw. A good entry is read and written back in the style's form; unreadable
    // text gives an empty string.
    if (entry && GetWindow() && !GetWindow()->IsEnabled()) return entry->GetValue();
    if (!m_entryValid) return m_lastText;
    if (!entry) return wxString();
    wxString number, shown;
    ReadByStyle(entry->GetValue(), number);
    if (number.empty()) return wxString();
    WriteByStyle(number, shown);
    return shown;
}

void wxNumberValidator::ShowEntryAs()
{
    wxTextEntry* entry = GetTextEntry();
    if (!m_entryValid || !entry) return;
    // Only a good entry is rewritten; ChangeValue puts the styled form in without sending a text
    // event.
    m_lastText = GetEntryText();
    m_message.clear();
    entry->ChangeValue(m_lastText);
}

long wxNumberValidator::DeleteAtCaret(int which)
{
    wxTextEntry* entry = GetTextEntry();
    if (!entry) return 0;
    wxString text = entry->GetValue();
    const size_t before = text.length();
    long caret = entry->GetInsertionPoint();
    long from = 0, to = 0;
    entry->GetSelection(&from, &to);
    // A selection is removed whatever the key; otherwise -2 deletes before the caret and -1 after
    // it. Example: with text 123 and the caret at 2, -2 gives 13 with the caret at 1. Backspace at
    // caret 0 removes nothing and returns -1.
    if (from != to) {
        from = std::max(0L, std::min(from, static_cast<long>(before)));
        to = std::max(from, std::min(to, static_cast<long>(before)));
        text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
        caret = from;
    } else if (which == -2 && caret > 0 && caret <= static_cast<long>(before)) {
        text.erase(static_cast<size_t>(caret - 1), 1);
        --caret;
    } else if (which == -1 && caret >= 0 && caret < static_cast<long>(before)) {
        text.erase(static_cast<size_t>(caret), 1);
    }
    if (text.length() == before) return -1;
    entry->ChangeValue(text);
    entry->SetInsertionPoint(caret);
    entry->SetSelection(caret, caret);
    return caret;
}

bool wxNumberValidator::RestoreOnEscape()
{
    // Without a value to put back, Escape is the dialog's at once; so it is where the field shows
    // that value already (a dialog may take each good entry in as it is typed): kept, the key would
    // change nothing the user can see.
    if (m_escapeUsed || !m_stringValue) return false;
    wxTextEntry* entry = GetTextEntry();
    if (!entry || entry->GetValue() == *m_stringValue) return false;
    TransferToWindow();
    // This lets a second Escape pass to the dialog. Typed characters, deletion, Tab, Enter and
    // focus changes clear it again.
    m_escapeUsed = true;
    return true;
}

void wxNumberValidator::OnCharHook(wxKeyEvent& event)
{
    // A dialog closes on Escape when the key reaches it, which is before its field gets the key
    // down: the first Escape is taken here, while the key is still the field's.
    event.Skip();
    if (!GetWindow() || event.ControlDown() || event.AltDown()) return;
    const int key = event.GetKeyCode();
    if ((key == WXK_ESCAPE || key == WXK_CANCEL) && RestoreOnEscape()) event.Skip(false);
}

void wxNumberValidator::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
    if (!GetWindow() || event.ControlDown() || event.AltDown()) return;
    switch (event.GetKeyCode()) {
    case WXK_BACK:
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: {
        m_escapeUsed = false;
        // The validator deletes the text itself, so the key is not passed on and the field does
        // not delete a second time.
        event.Skip(false);
        const long caret = DeleteAtCaret(event.GetKeyCode() == WXK_BACK ? -2 : -1);
        if (caret >= 0)
            if (wxTextEntry* entry = GetTextEntry()) entry->SetInsertionPoint(caret);
        break;
    }
    case WXK_TAB:
    case WXK_RETURN:
    case WXK_NUMPAD_TAB:
    case WXK_NUMPAD_ENTER:
        m_escapeUsed = false;
        if (m_flags & NUMBER_VALIDATE_ON_TAB) {
            // Marks this check as started by the key, so Validate leaves focus alone; the idle
            // handler clears the flag afterwards.
            m_pendingMessage = true;
            if (Validate(GetWindow()->GetParent())) {
                // When accepted, the field shows the entry in the style's form. A refused Tab is
                // still passed on.
                ShowEntryAs();
            } else if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
                // Refused: the message was shown and the dialog stays; passed on, Enter would press
                // OK and the same refusal would be shown again.
                event.Skip(false);
            }
        }
        break;
    case WXK_ESCAPE:
    case WXK_CANCEL:
        if (RestoreOnEscape()) event.Skip(false);
        break;
    default:
        break;
    }
}

void wxNumberValidator::OnChar(wxKeyEvent& event)
{
    event.Skip();
    if (!GetWindow() || event.ControlDown() || event.AltDown()) return;
    m_escapeUsed = false;
    const int c =
        event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey()) : event.GetKeyCode();
    // Deletion keys were handled on key down; their characters are swallowed so the field does not
    // delete again.
    if (c == WXK_BACK || c == WXK_DELETE || c == WXK_NUMPAD_DELETE) {
        event.Skip(false);
    } else if (c >= WXK_SPACE && event.GetUnicodeKey() != WXK_NONE && !AcceptsChar(event.GetUnicodeKey())) {
        // Refused as the toolkit's own number fields refuse a character.
        if (!wxValidator::IsSilent()) wxBell();
        event.Skip(false);
    }
}

void wxNumberValidator::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    // Focus arriving ends any pending check and gives Escape its restoring press back.
    m_pendingMessage = false;
    m_escapeUsed = false;
    wxWindow* window = GetWindow();
    if (!window || !window->IsEnabled()) return;
    // Back to the colours of the theme, which follow the field's state: colours of its own would
    // stay when the field is disabled, and make it look editable.
    window->SetForegroundColour(wxNullColour);
    window->SetBackgroundColour(wxNullColour);
    window->Refresh();
}

void wxNumberValidator::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    wxWindow* window = GetWindow();
    if (window && window->IsEnabled()) m_escapeUsed = false;
}

void wxNumberValidator::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // The message of a check made by Tab or Enter was shown by that check already: showing it again
    // here would show every refusal twice, and an empty box after every accepted entry.
    m_pendingMessage = false;
}
