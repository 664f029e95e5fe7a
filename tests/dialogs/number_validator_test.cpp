/*
 * Drives number validators through a real dialog field. Each test copies a configured validator
 * onto a text field or a combo box, changes the field's text, then checks the caret and message
 * from CheckEntry, the message box from Validate, the transfers to and from the bound string, and
 * the key handling. CheckEntry gives -1 for an accepted entry and otherwise the caret position of
 * the fault, with GetMessage holding the reason. ModalScript answers the message boxes so that
 * Validate never blocks.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "dialogs/number_validator.h"
#include "dialogs/whole_number_validator.h"
#include "modal_script.h"
#include "units/number_style.h"

namespace {
// A dialog with one text field that carries a copy of the validator, as a dialog's field does.
struct FieldDialog
{
    // SetValidator stores the field's own copy, so later changes to the argument never reach this
    // field. AnEmptyLimitClearsIt relies on that. The text field is a child of the dialog and goes
    // with it.
    explicit FieldDialog(const wxValidator& validator)
    {
        dialog = std::make_unique<wxDialog>(nullptr, wxID_ANY, "Field");
        field = new wxTextCtrl(dialog.get(), wxID_ANY);
        field->SetValidator(validator);
    }
    // The cast assumes the field's validator is a wxNumberValidator.
    wxNumberValidator* Validator() const { return static_cast<wxNumberValidator*>(field->GetValidator()); }
    // Sends a key to the field as the toolkit does; true when some handler let it go on.
    bool Key(int keyCode, bool control = false)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = keyCode;
        key.m_controlDown = control;
        key.SetEventObject(field);
        // ProcessEvent is true once a handler has taken the key without skipping it, so the
        // negation means the key would go on to the control and the dialog.
        return !field->GetEventHandler()->ProcessEvent(key);
    }
    std::unique_ptr<wxDialog> dialog;
    wxTextCtrl* field = nullptr;
};

wxNumberValidator RangeValidator(const wxString& style, const char* min, const char* max, wxString* value)
{
    wxNumberValidator validator(style, 1025, value);
    // An empty entry is refused, which gives the "Empty value is not allowed" case below.
    validator.SetAllowEmpty(false, "0");
    // A limit that does not parse makes these return false, as LimitsAndComparisons shows, so a
    // bad limit fails here at setup.
    EXPECT_TRUE(validator.SetMin(min, false));
    EXPECT_TRUE(validator.SetMax(max, false));
    return validator;
}

TEST(NumberValidator, ChecksTheResolutionField)
{
    wxString dpi;
    FieldDialog d(RangeValidator("###", "50", "600", &dpi));
    // The caret sits at the end for a range fault (3 for "700"), at the first bad character for a
    // parse fault (2 for the "a" of "12a"), and at 0 for the empty text and for "1234", which has
    // more digits than "###" allows.
    const struct
    {
        const char* text;
        int caret;
        const char* message;
    } cases[] = {
        {"700", 3, "Value is greater than: 600"},
        {"49", 2, "Value is less than: 50"},
        {"50", -1, ""},
        {"600", -1, ""},
        {"", 0, "Empty value is not allowed"},
        {"1234", 0, "Error: too many digits or chars"},
        {"12a", 2, "Error in input string"},
        {"99999999999999999999", 16, "Error: too many digits or chars"},
    };
    for (const auto& c : cases) {
        // ChangeValue sends no text event, so only CheckEntry judges the text.
        d.field->ChangeValue(c.text);
        EXPECT_EQ(d.Validator()->CheckEntry(), c.caret) << c.text;
        EXPECT_EQ(d.Validator()->GetMessage(), c.message) << c.text;
    }
    d.field->ChangeValue("999");
    // A disabled field passes whatever its text, here 999, above the maximum of 600.
    d.field->Disable();
    EXPECT_EQ(d.Validator()->CheckEntry(), -1) << "a disabled entry always passes";
}

TEST(NumberValidator, ChecksAScaleWithADecimalComma)
{
    wxString scale = "1";
    // The quoted ',' makes the comma the decimal mark, so "0,5" parses and "0.5" fails at its
    // point.
    FieldDialog d(RangeValidator("####.','*", "0.001", "1000", &scale));
    d.field->ChangeValue("0,5");
    EXPECT_EQ(d.Validator()->CheckEntry(), -1);
    EXPECT_TRUE(d.Validator()->TransferFromWindow());
    EXPECT_EQ(scale, "0,5");

    d.field->ChangeValue("0,0001");
    // Caret 6 is the end of "0,0001". The message writes the minimum in the field's style, as
    // "0,001".
    EXPECT_EQ(d.Validator()->CheckEntry(), 6);
    EXPECT_EQ(d.Validator()->GetMessage(), "Value is less than: 0,001");
    EXPECT_TRUE(d.Validator()->TransferFromWindow());
    EXPECT_EQ(scale, "0,0001") << "after a failed check the raw text is stored";

    d.field->ChangeValue("0.5");
    EXPECT_EQ(d.Validator()->CheckEntry(), 1) << "the caret goes to the point";
    d.field->ChangeValue("1000,0001");
    // 1000,0001 is above 1000 by 0.0001, and the caret goes to its end at 9.
    EXPECT_EQ(d.Validator()->CheckEntry(), 9);
    EXPECT_EQ(d.Validator()->GetMessage(), "Value is greater than: 1000");
}

TEST(NumberValidator, RefusesWithAMessageBoxAndTheCaretAtTheFault)
{
    wxString dpi = "100";
    FieldDialog d(RangeValidator("###", "50", "600", &dpi));
    ASSERT_TRUE(d.Validator()->TransferToWindow());
    EXPECT_EQ(d.field->GetValue(), "100");
    d.field->ChangeValue("12a");
    ModalScript script;
    // Without this answer, the box that Validate opens would be reported as unexpected.
    script.Answer(wxID_OK, ModalScript::TitleIs("Validation conflict"));
    EXPECT_FALSE(d.Validator()->Validate(d.dialog.get()));
    EXPECT_EQ(script.seen, (std::vector<wxString>{"Validation conflict", "Error in input string"}));
    // After the refusal, the caret is placed at the fault, the "a" at position 2.
    EXPECT_EQ(d.field->GetInsertionPoint(), 2);
    d.field->ChangeValue("250");
    EXPECT_TRUE(d.Validator()->Validate(d.dialog.get()));
    EXPECT_TRUE(d.Validator()->TransferFromWindow());
    EXPECT_EQ(dpi, "250");
    // Count stays at 2 because the passing Validate opened no box.
    EXPECT_EQ(script.Count(), 2);
}

TEST(NumberValidator, EditsAndRestoresWithTheKeys)
{
    wxString dpi = "100";
    FieldDialog d(RangeValidator("###", "50", "600", &dpi));
    d.Validator()->TransferToWindow();
    d.field->ChangeValue("4567");
    // 4567 differs from the transferred 100, so the first Escape restores the value and consumes
    // the key. Once 100 shows again there is nothing to restore, and the second Escape passes on.
    EXPECT_FALSE(d.Key(WXK_ESCAPE)) << "the first Escape puts the value back and is consumed";
    EXPECT_EQ(d.field->GetValue(), "100");
    EXPECT_TRUE(d.Key(WXK_ESCAPE)) << "a second Escape goes on to the dialog";

    d.field->ChangeValue("123");
    d.field->SetInsertionPoint(0);
    // At position 0 Backspace has nothing to delete, yet the handler still consumes it.
    EXPECT_FALSE(d.Key(WXK_BACK));
    EXPECT_EQ(d.field->GetValue(), "123");
    EXPECT_EQ(d.field->GetInsertionPoint(), 0);
    d.field->SetInsertionPoint(2);
    // With the caret at 2, Backspace removes the "2" before it and the caret steps back to 1.
    EXPECT_FALSE(d.Key(WXK_BACK));
    EXPECT_EQ(d.field->GetValue(), "13");
    EXPECT_EQ(d.field->GetInsertionPoint(), 1);
    d.field->ChangeValue("12345");
    // The selection 1..3 covers "23" of "12345". Delete removes just that and leaves the caret at
    // the selection start.
    d.field->SetSelection(1, 3);
    EXPECT_FALSE(d.Key(WXK_DELETE));
    EXPECT_EQ(d.field->GetValue(), "145") << "a selection is removed, nothing more";
    EXPECT_EQ(d.field->GetInsertionPoint(), 1);
    d.field->SetInsertionPoint(3);
    EXPECT_FALSE(d.Key(WXK_DELETE));
    EXPECT_EQ(d.field->GetValue(), "145");

    d.field->ChangeValue("123");
    d.field->SetInsertionPoint(3);
    // Key is true here because the validator leaves Control combinations unhandled.
    EXPECT_TRUE(d.Key(WXK_BACK, true)) << "keys with Control are left to the control";
    EXPECT_EQ(d.field->GetValue(), "123");

    // Tab checks the entry at once; an accepted one is rewritten by the style.
    ModalScript script;
    script.Answer(wxID_OK, ModalScript::TitleIs("Validation conflict"));
    d.field->ChangeValue("700");
    // Tab is passed on even when the check fails; the refusal shows only as the message box.
    EXPECT_TRUE(d.Key(WXK_TAB));
    EXPECT_EQ(script.seen, (std::vector<wxString>{"Validation conflict", "Value is greater than: 600"}));
    d.field->ChangeValue("70");
    // 70 lies within 50..600, so no further box opens and Count stays at 2.
    EXPECT_TRUE(d.Key(WXK_TAB));
    EXPECT_EQ(script.Count(), 2);
    EXPECT_EQ(d.field->GetValue(), "70");
}

TEST(NumberValidator, CopiesOwnTheirFormatter)
{
    wxString value;
    // The source validator is destroyed before its clone is used, so the clone cannot depend on
    // the source's formatter.
    auto original = std::make_unique<wxNumberValidator>(RangeValidator("[,###].'.'00", "0", "5000", &value));
    std::unique_ptr<wxObject> copy(original->Clone());
    original.reset();
    FieldDialog d(*static_cast<wxNumberValidator*>(copy.get()));
    d.field->ChangeValue("1,234.50");
    EXPECT_EQ(d.Validator()->CheckEntry(), -1);
    d.field->ChangeValue("5,000.01");
    EXPECT_EQ(d.Validator()->CheckEntry(), 8);
    // The maximum 5000 is written through the style with grouping and two decimals. Caret 8 is the
    // end of "5,000.01".
    EXPECT_EQ(d.Validator()->GetMessage(), "Value is greater than: 5,000.00");
}

TEST(NumberValidator, LimitsAndComparisons)
{
    wxNumberValidator validator("###", 1025, nullptr);
    EXPECT_TRUE(validator.SetMin("5", false));
    // Refused limits leave the earlier minimum of 5 in force.
    EXPECT_FALSE(validator.SetMin("abc", false));
    EXPECT_FALSE(validator.SetMax("1.2.3", false));
    wxString message;
    EXPECT_FALSE(validator.CheckRange("4", message));
    EXPECT_EQ(message, "Value is less than: 5") << "the earlier minimum stays";

    wxNumberStyleFormatter formatter;
    // CompareNumbers works on normalised digits, so each text first goes through NormaliseNumber.
    auto digits = [&formatter](const char* text) {
        wxNumberDigits n;
        n.digits = text;
        formatter.NormaliseNumber(n);
        return n;
    };
    // Trailing zeros ("12.50" against "12.5") and the sign of zero do not change the result.
    // Exponents beyond double range, as in 1E400, still compare.
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"-5", "3", -1},      {"0", "0.001", -1},    {"-0.2", "-0.3", 1},
                 {"1000", "999.9", 1}, {"12.50", "12.5", 0},  {"0", "-0", 0},
                 {"-1", "0", -1},      {"1E400", "1E399", 1}, {"-1E5", "-2E5", 1}};
    for (const auto& c : cases) {
        const int result = wxNumberValidator::CompareNumbers(digits(c.a), digits(c.b));
        // The subtraction maps any result to -1, 0 or 1, so only the sign of CompareNumbers is
        // checked.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(NumberValidator, AnEmptyLimitClearsIt)
{
    wxString dpi;
    wxNumberValidator validator = RangeValidator("###", "50", "600", &dpi);
    // Only the local validator changes here. Each FieldDialog below takes its copy when it is
    // built, so dialogs built earlier keep their limits.
    EXPECT_TRUE(validator.SetMin("", false)) << "an empty text clears the minimum";
    FieldDialog noMinimum(validator);
    const struct
    {
        const char* text;
        int caret;
    } belowAndAbove[] = {{"10", -1}, {"0", -1}, {"601", 3}};
    // With no minimum, 10 and 0 pass, while 601 still fails against the maximum with the caret at
    // 3.
    for (const auto& c : belowAndAbove) {
        noMinimum.field->ChangeValue(c.text);
        EXPECT_EQ(noMinimum.Validator()->CheckEntry(), c.caret) << c.text;
    }
    EXPECT_TRUE(validator.SetMax("", false)) << "an empty text clears the maximum";
    FieldDialog noLimit(validator);
    noLimit.field->ChangeValue("999");
    EXPECT_EQ(noLimit.Validator()->CheckEntry(), -1);
    // A minimum set after clearing takes effect again: 99 fails against 100.
    EXPECT_TRUE(validator.SetMin("100", false));
    FieldDialog minimumAgain(validator);
    minimumAgain.field->ChangeValue("99");
    EXPECT_EQ(minimumAgain.Validator()->CheckEntry(), 2);
    EXPECT_EQ(minimumAgain.Validator()->GetMessage(), "Value is less than: 100");
}

TEST(WholeNumberValidator, RefusesWithOneClearMessage)
{
    FieldDialog d(TWholeNumberValidator(1, 100));
    ModalScript script;
    script.Answer(wxID_OK, ModalScript::TitleIs("Validation conflict"));
    // The refusals cover below, above, empty, a letter, a negative and an overlong number, and
    // each opens one box.
    for (const char* refused : {"0", "101", "", "12a", "-5", "99999999999999999999999"}) {
        d.field->ChangeValue(refused);
        EXPECT_FALSE(d.Validator()->Validate(d.dialog.get())) << refused;
    }
    // seen alternates box titles and messages, so the odd indices hold the messages, all of them
    // the same.
    for (size_t i = 1; i < script.seen.size(); i += 2)
        EXPECT_EQ(script.seen[i], "Please enter a whole number from 1 to 100.");
    // 12 is two entries for each of the six refused texts.
    EXPECT_EQ(script.Count(), 12);
    for (const char* accepted : {"1", "100", "42"}) {
        d.field->ChangeValue(accepted);
        EXPECT_TRUE(d.Validator()->Validate(d.dialog.get())) << accepted;
    }
    EXPECT_TRUE(d.Validator()->TransferToWindow()) << "without a bound string there is nothing to move";
    EXPECT_TRUE(d.Validator()->TransferFromWindow());

    wxString bound = "-3";
    // A range below zero accepts the leading minus, so "-3" loads and passes.
    FieldDialog signedField(TWholeNumberValidator(-10, 10, &bound));
    signedField.Validator()->TransferToWindow();
    EXPECT_EQ(signedField.field->GetValue(), "-3");
    EXPECT_EQ(signedField.Validator()->CheckEntry(), -1);
}

TEST(NumberValidator, WorksOnComboBoxes)
{
    wxString value = "42";
    wxDialog dialog(nullptr, wxID_ANY, "Combo");
    auto* combo = new wxComboBox(&dialog, wxID_ANY);
    combo->SetValidator(RangeValidator("###", "0", "100", &value));
    auto* validator = static_cast<wxNumberValidator*>(combo->GetValidator());
    EXPECT_TRUE(validator->TransferToWindow());
    EXPECT_EQ(combo->GetValue(), "42");
    combo->SetValue("101");
    // 101 is above the maximum of 100, and the caret goes to its end at 3.
    EXPECT_EQ(validator->CheckEntry(), 3);
}
// A field the user cannot edit keeps its text and its value through the checks and transfers its
// dialog makes, whatever the text, and gives them back as they stand.
TEST(NumberValidator, ADisabledFieldKeepsItsTextAndItsValue)
{
    // The texts cover an accepted value, one below the minimum, one in another style and one with
    // a letter. Each is kept while the field is disabled.
    for (const char* text : {"254", "30", "0,5", "12a"}) {
        SCOPED_TRACE(text);
        wxString bound = text;
        FieldDialog d(RangeValidator("###", "50", "600", &bound));
        d.Validator()->TransferToWindow();
        d.field->Disable();
        EXPECT_EQ(d.Validator()->CheckEntry(), -1) << "a disabled entry always passes";
        EXPECT_TRUE(d.Validator()->TransferFromWindow());
        EXPECT_EQ(bound, text) << "the value is not wiped";
        EXPECT_EQ(d.field->GetValue(), text);
        // Enabled again and edited, the field still has the transferred text to put back.
        d.field->Enable();
        d.field->ChangeValue("99");
        EXPECT_FALSE(d.Key(WXK_ESCAPE)) << "Escape puts the last value taken in back";
        EXPECT_EQ(d.field->GetValue(), text);
    }
}

// A field bound to no value has nothing to put back: Escape is the dialog's at once.
TEST(WholeNumberValidator, EscapeWithoutABoundValueGoesOnToTheDialog)
{
    FieldDialog d(TWholeNumberValidator(1, 100));
    d.field->ChangeValue("42");
    // Key is true because Escape was not consumed, and the text stays "42".
    EXPECT_TRUE(d.Key(WXK_ESCAPE));
    EXPECT_EQ(d.field->GetValue(), "42");
}
} // namespace
