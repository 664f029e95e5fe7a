/*
 * Tests wxNumberStyleFormatter: turning style strings into sub-styles, laying numbers out with
 * Format, reading texts back with UnFormat, and its plain-number helpers. The two tables
 * kFormatCases and kReadCases drive the main tests and are run again under a French numeric
 * locale, so a case added to either table is checked both ways. Refused styles raise a wxWidgets
 * assertion. ExpectAssertions swaps in a counting handler for its lifetime, so those tests check
 * that exactly one assertion fired instead of stopping.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include <wx/debug.h>

#include "units/number_style.h"

namespace {
// A refused style raises the toolkit's assertion; these tests expect it and count it.
int g_assertions = 0;
// The handler ignores all of its arguments and only counts, so a refused style neither stops the
// test nor reports anything.
void CountAssertion(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    ++g_assertions;
}
// The constructor installs the counting handler and resets the global count. The destructor puts
// the previous handler back. The count is a single global, so overlapping instances would share
// it.
class ExpectAssertions
{
public:
    ExpectAssertions() : m_previous(wxSetAssertHandler(CountAssertion)) { g_assertions = 0; }
    ~ExpectAssertions() { wxSetAssertHandler(m_previous); }
    int Count() const { return g_assertions; }

private:
    wxAssertHandler_t m_previous;
};

// ParsesTheDefaultStyle checks this style, and it is also the first style in both tables.
const wxString kDefaultStyle = "-[#].'.'*E-###";

// output is compared only when error is -1. Otherwise out must be empty, error is the position
// Format reports, and message is the expected GetLastError text.
struct FormatCase
{
    const char* style;
    const char* input;
    int rounding;
    const char* output; // when the call succeeds
    int error;          // -1, or the position it reports
    const char* message;
};

// Examples of laying numbers out (strict mode).
const FormatCase kFormatCases[] = {
    {"-[#].'.'*E-###", "1234.5", 0, "1234.5", -1, ""},
    {"-[#].'.'*E-###", "-0.25", 0, "-0.25", -1, ""},
    {"-[#].'.'*E-###", "1.5E-12", 0, "1.5E-12", -1, ""},
    {"-[#].'.'*E-###", "12", 0, "12", -1, ""},
    {"[,###].'.'00", "1234567.891", 0, "1,234,567.89", -1, ""},
    {"[,###].'.'00", "1234567.896", 1, "1,234,567.90", -1, ""},
    {"[,###].'.'00", "0.001", 0, "0.00", -1, ""},
    {"[,###].'.'00", "-1234.5", 0, "1,234.50", -1, ""}, // no sign position: the sign is not shown
    {"[,###].'.'##", "1234", 0, "1,234", -1, ""},
    {"[,###].'.'##", "0.125", 0, "0.12", -1, ""},
    {"[#].'.'00;([#].'.'00);z@ero", "-12.5", 0, "(12.50)", -1, ""},
    {"[#].'.'00;([#].'.'00);z@ero", "0", 0, "zero", -1, ""},
    {"[#].'.'00;([#].'.'00);z@ero", "0.00", 0, "zero", -1, ""},
    {"[#].'.'00;([#].'.'00);z@ero", "12.5", 0, "12.50", -1, ""},
    {"[#].'.'00-", "-5.125", 0, "5.12-", -1, ""},
    {"+[#]", "5", 0, "+5", -1, ""},
    {"+[#]", "-5", 0, "-5", -1, ""},
    {"b b b 0", "5", 0, "   5", -1, ""},
    {"##", "12345", 0, "45", -1, ""}, // integer digits beyond the picture are dropped
    {"0.'.'00S+00", "1234.5", 0, "1.23E+03", -1, ""},
    {"0.'.'00S+00", "-0.000123", 0, "1.23E-04", -1, ""},
    {"-0.'.'00S+00", "-0.000123", 0, "-1.23E-04", -1, ""},
    {"0.'.'00S+00", "99999", 1, "1.00E+05", -1, ""},
    {"###.'.'00N+00", "0.0123", 0, "12.30E-03", -1, ""},
    {"###.'.'00N+00", "123456789", 0, "123.45E+06", -1, ""},
    {"###.'.'00N+00", "999.999", 1, "1.00E+03", -1, ""},
    {"#E+##", "1.5E3", 0, "1E+3", -1, ""},
    {"#E+##", "12E123", 0, "", 5, "Error: too many digits in exponential"},
    {"[#].'.'00", "0.999", 1, "1.00", -1, ""},
    {"[#].'.'00", "9.995", 1, "10.00", -1, ""},
    {"-[#].'.'00", "-0.005", 1, "-0.01", -1, ""},
    {"[#].'.'00", "1.5E3", 0, "", 3, "Error: style has not exponential"},
    {"[#].'.'00", "12a", 0, "", 2, "Error: not a number"},
    {"[#].'.'00", "  12a", 0, "", 4, "Error: not a number"}, // counted from the start of the input
    {"[#].'.'00", "   ", 0, "", -1, ""},
    {"[#].'.'00", "  7 ", 0, "7.00", -1, ""},
    {"[#].'.'00", "1E1234567", 0, "", 8, "Error: not a number"}, // exponent too large to be a number
};

// Each case gets a new formatter, and out is preset to "stale", so the test sees Format overwrite
// it on success and clear it on error. A rounding of 0 cuts off extra digits, so "-5.125" becomes
// "5.12-". A rounding of 1 rounds, and a carry can reach the integer part: "9.995" becomes
// "10.00".
TEST(NumberStyleFormat, LaysNumbersOutByStyle)
{
    for (const FormatCase& c : kFormatCases) {
        wxNumberStyleFormatter formatter;
        ASSERT_EQ(formatter.SetStyle(c.style), -1) << c.style;
        wxString out = "stale";
        const int result = formatter.Format(c.input, out, NUMBER_STRICT, c.rounding);
        EXPECT_EQ(result, c.error) << c.style << " " << c.input;
        EXPECT_EQ(out, c.error < 0 ? wxString(c.output) : wxString()) << c.style << " " << c.input;
        EXPECT_EQ(formatter.GetLastError(), c.message) << c.style << " " << c.input;
    }
}

// In lenient mode "-12.5" uses the first sub-style, giving "12.50" rather than "(12.50)". "1x2" is
// formatted without any check and gives "12.00". A formatter that was never given a style returns
// 2 and sets its "No style" message.
TEST(NumberStyleFormat, LenientModeUsesTheFirstSubStyleWithoutChecking)
{
    wxNumberStyleFormatter formatter;
    ASSERT_EQ(formatter.SetStyle("[#].'.'00;([#].'.'00);z@ero"), -1);
    wxString out;
    EXPECT_EQ(formatter.Format("-12.5", out, NUMBER_LENIENT, 0), -1);
    EXPECT_EQ(out, "12.50");
    EXPECT_EQ(formatter.Format("1x2", out, NUMBER_LENIENT, 0), -1) << "no check in lenient mode";
    EXPECT_EQ(out, "12.00");
    wxNumberStyleFormatter none;
    EXPECT_EQ(none.Format("12", out, NUMBER_STRICT, 0), 2);
    EXPECT_EQ(none.GetLastError(), "No style. No format done");
}

// mode is passed to UnFormat unchanged, and the table uses 1 and 2. number is what out holds after
// the call, which is not always empty on failure: "1.5E" returns 4 yet sets out.
struct ReadCase
{
    const char* style;
    int mode;
    const char* text;
    const char* number; // what out holds afterwards
    int result;
    const char* message;
};

const ReadCase kReadCases[] = {
    {"-[#].'.'*E-###", 1, "1234.5", "1234.5", -1, ""},
    {"-[#].'.'*E-###", 1, "-0.25", "-0.25", -1, ""},
    {"-[#].'.'*E-###", 1, "1.5E-12", "1.5E-12", -1, ""},
    {"-[#].'.'*E-###", 1, "1E5", "1E5", -1, ""},
    {"-[#].'.'*E-###", 1, "12a", "", 2, "Error in input string"},
    {"-[#].'.'*E-###", 1, "+12", "", 0, "Error: too many digits or chars"},
    {"-[#].'.'*E-###", 1, "1E", "", 1, "Error in input string"},
    {"-[#].'.'*E-###", 2, "12a", "12", -1, ""},
    {"-[#].'.'*E-###", 2, "1,5", "15", -1, ""},
    {"-[#].'.'*E-###", 2, "-1.5e3", "-1.5E3", -1, ""},
    {"-[#].'.'*E-###", 2, "1.5E", "1.5E", 4, "Error in input string"}, // a soft fault: the number is set
    {"[,###].'.'00", 1, "1,234.50", "1234.50", -1, ""},
    {"[,###].'.'00", 1, "1234.50", "", 0, "Error in input string"},
    {"[,###].'.'00", 1, "1,234", "", 4, "Decimal part required"},
    {"[,###].'.'00", 2, "1,234.5", "", 7, "Error in input string"},
    {"[,###].'.'00", 2, "1 234.50", "1234.50", -1, ""},
    {"[,###].'.'00", 2, "x1,234.50", "1234.50", -1, ""},
    {"[#].'.'00;([#].'.'00);z@ero", 1, "(12.50)", "-12.50", -1, ""},
    {"[#].'.'00;([#].'.'00);z@ero", 1, "zero", "0", -1, ""},
    {"[#].'.'00;([#].'.'00);z@ero", 1, "12.50", "12.50", -1, ""},
    {"[#].'.'00;[#].'.'00", 1, "12.50x", "", 5, "Error in input string"}, // the earliest failure wins
    {"[#].'.'00-", 1, "5.00-", "-5.00", -1, ""},
    {"[#].'.'00-", 1, "5.00", "", 4, "Suffix required"},
    {"+[#]", 1, "+5", "5", -1, ""},
    {"+[#]", 1, "-5", "-5", -1, ""},
    {"+[#]", 1, "5", "", 0, "Sign required"},
    {"+[#]", 2, "5", "", 0, "Sign required"},
    {"b b b 0", 1, "   5", "5", -1, ""},
    {"b b b 0", 1, "5", "", 0, "More digits or chars required"},
    {"0.'.'00S+00", 1, "1.23E+03", "1.23E03", -1, ""},
    {"0.'.'00S+00", 1, "1.23E03", "", 4, "Sign required"},
    {"0.'.'00S+00", 1, "0.12E+03", "", 0, "Error: wrong integer value for this notation"},
    {"0.'.'00S+00", 1, "1.23", "", 4, "Exponential part required"},
    {"###.'.'00N+00", 1, "12.30E-04", "", 6, "Error: exponent for engineering notation"},
    {"###.'.'00N+00", 1, "12.30E-03", "12.30E-03", -1, ""},
    {"-[#].'.'*E-###", 1, "", "", -1, ""},
    // The second sub-style gives a negative number even without a sign position.
    {"#;<#>", 1, "<5>", "-5", -1, ""},
};

// out is preset to "stale", so each case shows whether UnFormat cleared or set it. Group
// separators are dropped from the result, and the parenthesised and zero sub-styles map back to
// "-12.50" and "0".
TEST(NumberStyleUnFormat, ReadsTextsLaidOutByStyle)
{
    for (const ReadCase& c : kReadCases) {
        wxNumberStyleFormatter formatter;
        ASSERT_EQ(formatter.SetStyle(c.style), -1) << c.style;
        wxString out = "stale";
        EXPECT_EQ(formatter.UnFormat(c.text, out, c.mode), c.result) << c.style << " '" << c.text << "'";
        EXPECT_EQ(out, c.number) << c.style << " '" << c.text << "'";
        EXPECT_EQ(formatter.GetLastError(), c.message) << c.style << " '" << c.text << "'";
    }
    wxNumberStyleFormatter none;
    wxString out;
    EXPECT_EQ(none.UnFormat("12", out, NUMBER_STRICT), 2);
    EXPECT_EQ(none.GetLastError(), "No style. No unformat done");
}

// What Format writes, UnFormat reads back to the same value (as the style shows it).
TEST(NumberStyleUnFormat, FormattedTextsReadBack)
{
    // readBack is the value as the style shows it. Digits that Format drops are not recovered:
    // "1234567.891" reads back as "1234567.89". The scientific exponent loses its "+": "1.23E+03"
    // reads back as "1.23E03".
    const struct
    {
        const char* style;
        const char* number;
        const char* readBack;
    } cases[] = {
        {"-[#].'.'*E-###", "1234.5", "1234.5"},
        {"-[#].'.'*E-###", "-1.5E-12", "-1.5E-12"},
        {"[,###].'.'00", "1234567.891", "1234567.89"},
        {"[#].'.'00;([#].'.'00);z@ero", "-12.5", "-12.50"},
        {"[#].'.'00;([#].'.'00);z@ero", "0", "0"},
        {"[#].'.'00-", "-5.125", "-5.12"},
        {"+[#]", "5", "5"},
        {"b b b 0", "5", "5"},
        {"0.'.'00S+00", "1234.5", "1.23E03"},
        {"###.'.'00N+00", "0.0123", "12.30E-03"},
        {"####.','*", "0.5", "0.5"},
    };
    for (const auto& c : cases) {
        wxNumberStyleFormatter formatter;
        ASSERT_EQ(formatter.SetStyle(c.style), -1);
        wxString shown, read;
        ASSERT_EQ(formatter.Format(c.number, shown, NUMBER_STRICT, 0), -1) << c.style << " " << c.number;
        EXPECT_EQ(formatter.UnFormat(shown, read, NUMBER_STRICT), -1) << c.style << " '" << shown << "'";
        EXPECT_EQ(read, c.readBack) << c.style << " '" << shown << "'";
    }
}

// The picture drops brackets and quotes, so "-[#].'.'*E-###" becomes "-#.*E-###", nine characters
// with one code each. groupStart and groupEnd mark the span the brackets enclosed. decimalPosition
// 2 and exponentPosition 4 are the indexes of '.' and 'E' in the picture. With '*' the decimal
// count is -1. Only one sub-style is given, so sub-style 2 is empty.
TEST(NumberStyle, ParsesTheDefaultStyle)
{
    wxNumberStyleFormatter formatter;
    ASSERT_EQ(formatter.SetStyle(kDefaultStyle), -1);
    const wxNumberSubStyle& s = formatter.GetSubStyle(1);
    EXPECT_EQ(s.picture, L"-#.*E-###");
    EXPECT_EQ(s.codes, (std::vector<int>{6, 1, 10, 4, 11, 8, 1, 1, 1}));
    EXPECT_EQ(s.groupStart, 1);
    EXPECT_EQ(s.groupEnd, 2);
    EXPECT_EQ(s.decimalSeparator, L".");
    EXPECT_EQ(s.decimalPosition, 2);
    EXPECT_EQ(s.exponentPosition, 4);
    EXPECT_EQ(s.notation, NOTATION_PLAIN);
    EXPECT_EQ(s.decimalDigitCount, -1);
    EXPECT_EQ(formatter.GetStyle(), kDefaultStyle);
    EXPECT_EQ(formatter.GetDecimalSeparator(), ".");
    EXPECT_TRUE(formatter.GetSubStyle(2).picture.empty());

    // These styles are all accepted, including an empty zero sub-style after the last ';' and a
    // word whose letters are each escaped with '@'.
    for (const char* plain : {"###", "#", "####.','*", "#;-#;z@ero", "#;-#;", "@E@U@R #"})
        EXPECT_EQ(formatter.SetStyle(plain), -1) << plain;
}

// Each case first sets "###" and only then installs the counting handler, so exactly the refusal
// is counted. The refusal returns the position of the fault and a message beginning with a
// newline. GetStyle still gives "###", and formatting 1234 under it still gives "234", dropping
// the digit that does not fit, which shows the old style is still in use.
TEST(NumberStyle, RefusesBadStylesAndKeepsThePreviousOne)
{
    const struct
    {
        const char* style;
        int position;
        const char* message;
    } cases[] = {
        {"", 0, "\nNo style"},
        {"xyz", 3, "\nBad style: 'no digit in [sub]style'"},
        {"#;", 2, "\nBad style: 'no digit in [sub]style'"},
        {"#.''", 3, "\nBad style: decimal separator"},
        {"#@", 1, "\nBad style: unexpected '@' at end"},
        {"#[#]", 1, "\nBad style: 'group'"},
        {"#]", 1, "\nBad style: 'group'"},
        {"[]#", 1, "\nBad style: 'group'"},
        {"#.'.'#.','", 6, "\nBad style: 'decimal separator'"},
        {"#.", 1, "\nBad style: unexpected '.' at end"},
        {"-#-", 2, "\nBad style: 'sign'"},
        {"[-#]", 1, "\nBad style: 'sign inside group'"},
        {"#E+##-+", 6, "\nBad style: 'many signs'"},
        {"E#", 0, "\nBad style: 'exponential'"},
        {"#E#E#", 3, "\nBad style: 'exponential'"},
        {"#.'.'#b ", 6, "\nBad style: 'b' after '#' or '*' in decimal part"},
        {"#b", 1, "\nBad style: unexpected 'b' at end"},
        {"#.'.'#0", 6, "\nBad style: '0' after '#' or '*' in decimal part'"},
        {"#.'.'*#", 6, "\nBad style: '#' after '*' in decimal part'"},
        {"*#", 0, "\nBad style: '*' not allowed in integer part"},
        {"#.'.'#*", 6, "\nBad style: '*' after '#' or '*' in decimal part"},
        {"#E#*", 3, "\nBad style: '*' after digit in exponential part"},
        {";#", 0, "\nBad style: 'styles separator'"},
        {"#E;#", 2, "\nBad style: 'styles separator'"},
        {"#.';'", 3, "\nBad style: 'styles separator'"},
        {"#;x;#", 3, "\nBad style: 'no digit before styles separator'"},
        {"#;#;#;", 5, "\nBad style: 'too many styles separators'"},
        {"#.'.", 4, "\nBad style: 'unexpected style's end'"},
        {"[#", 2, "\nBad style: 'unexpected style's end'"},
        {"#E", 2, "\nBad style: 'unexpected style's end'"},
        {"EUR #", 0, "\nBad style: 'exponential'"}, // a literal word must escape its letters
    };
    for (const auto& c : cases) {
        wxNumberStyleFormatter formatter;
        ASSERT_EQ(formatter.SetStyle("###"), -1);
        ExpectAssertions assertions;
        EXPECT_EQ(formatter.SetStyle(c.style), c.position) << c.style;
        EXPECT_EQ(formatter.GetLastError(), c.message) << c.style;
        EXPECT_EQ(assertions.Count(), 1) << c.style;
        EXPECT_EQ(formatter.GetStyle(), "###") << "a refused style leaves the previous one";
        wxString out;
        EXPECT_EQ(formatter.Format("1234", out, NUMBER_STRICT, 0), -1);
        EXPECT_EQ(out, "234");
    }
    // The same style again is taken at once, without clearing the last error.
    wxNumberStyleFormatter formatter;
    ASSERT_EQ(formatter.SetStyle("###"), -1);
    wxString out;
    // The unreadable input leaves a last error, so the next check can tell whether SetStyle with
    // the unchanged style clears it.
    formatter.UnFormat("12a", out, NUMBER_STRICT);
    ASSERT_FALSE(formatter.GetLastError().empty());
    EXPECT_EQ(formatter.SetStyle("###"), -1);
    EXPECT_EQ(formatter.GetLastError(), "Error in input string");
}

// CheckNumber returns -1 for a valid number and otherwise the position of the first bad character.
// For example, "1.2.3" gives 3, the second point. An empty text, "1.", ".5" and "1E999999" all
// pass, while "." alone fails at 0 and "1E0001234567" fails at 11.
TEST(NumberStyle, ChecksNormalisesAndTrimsPlainNumbers)
{
    wxNumberStyleFormatter f;
    const struct
    {
        const char* text;
        int result;
    } checks[] = {{"12a", 2},       {"1.2.3", 3},         {"+-1", 1},    {"1E", 1},   {"", -1},
                  {"1.", -1},       {".5", -1},           {"-1E+5", -1}, {".", 0},    {"1E5.", 3},
                  {"1E999999", -1}, {"1E0001234567", 11}, {"E5", 0},     {"1e-2", -1}};
    for (const auto& c : checks)
        EXPECT_EQ(f.CheckNumber(c.text), c.result) << c.text;

    const struct
    {
        const char* text;
        const char* digits;
        bool positive;
        int exponent;
    } normals[] = {{"-0.00250", "250", false, -3}, {"000", "0", true, 0},    {"1.5E3", "15", true, 3},
                   {"1234.5", "12345", true, 3},   {"1.50", "150", true, 0}, {"-0", "0", true, 0},
                   {"+12e-2", "12", true, -1},     {"0.001", "1", true, -3}};
    // The result holds the significant digits, a sign flag, and the power of ten of the first
    // digit. For example, "1234.5" is 1.2345e3, giving "12345" and exponent 3. "-0.00250" is
    // 2.5e-3, giving "250", negative and -3. Zero comes out as "0", positive, exponent 0, even
    // from "-0".
    for (const auto& c : normals) {
        wxNumberDigits n;
        n.digits = c.text;
        f.NormaliseNumber(n);
        EXPECT_EQ(n.digits, c.digits) << c.text;
        EXPECT_EQ(n.positive, c.positive) << c.text;
        EXPECT_EQ(n.exponent, c.exponent) << c.text;
    }

    const struct
    {
        const char* text;
        int flags;
        const char* trimmed;
    } trims[] = {{"2.500", 0x8, "2.5"}, {"2.000", 0x8, "2."},    {"1.50E03", 0x8, "1.5E03"},
                 {"100", 0x8, "100"},   {"007.5", 0x4, "7.5"},   {"-007", 0x4, "-7"},
                 {"00.5", 0x4, "0.5"},  {".5", 0x4, "0.5"},      {"007.50", 0x8, "007.5"},
                 {"-000.00", 0xC, "0"}, {"007.50", 0, "007.50"}, {"0012.3400E5", 0xC, "12.34E5"}};
    // Flag 0x8 drops trailing decimal zeros, which can leave a bare point as in "2.". Flag 0x4
    // drops leading integer zeros but keeps one before the point, so ".5" gains a "0". 0xC does
    // both, and "-000.00" becomes "0" with no sign. Flag 0 leaves the text unchanged.
    for (const auto& c : trims) {
        wxString text = c.text;
        f.TrimNumber(text, c.flags);
        EXPECT_EQ(text, c.trimmed) << c.text;
    }
}

// The C library's numeric locale never reaches the formatter: the same texts under a decimal comma.
TEST(NumberStyle, TextsDoNotDependOnTheNumericLocale)
{
    // setlocale returns static storage that the next call may overwrite, so the name is copied
    // into a std::string before the locale is switched.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // The locale is also checked to actually use a decimal comma. The previous locale is restored
    // before FAIL, because FAIL leaves the test at once.
    if (!setlocale(LC_NUMERIC, "fr_FR.UTF-8") || localeconv()->decimal_point[0] != ',') {
        setlocale(LC_NUMERIC, saved.c_str());
        FAIL() << "fr_FR.UTF-8 is not installed (tools/install-deps.sh installs it)";
    }
    for (const FormatCase& c : kFormatCases) {
        wxNumberStyleFormatter formatter;
        // The SetStyle results are not asserted here, and error messages are not compared. Only
        // results and texts are compared, since the C-locale tests already cover the rest.
        formatter.SetStyle(c.style);
        wxString out;
        EXPECT_EQ(formatter.Format(c.input, out, NUMBER_STRICT, c.rounding), c.error) << c.style << c.input;
        EXPECT_EQ(out, c.error < 0 ? wxString(c.output) : wxString()) << c.style << " " << c.input;
    }
    for (const ReadCase& c : kReadCases) {
        wxNumberStyleFormatter formatter;
        formatter.SetStyle(c.style);
        wxString out;
        EXPECT_EQ(formatter.UnFormat(c.text, out, c.mode), c.result) << c.style << " '" << c.text << "'";
        EXPECT_EQ(out, c.number) << c.style << " '" << c.text << "'";
    }
    // EXPECT failures do not return early, so this restoration is always reached after the loops.
    setlocale(LC_NUMERIC, saved.c_str());
}
} // namespace
