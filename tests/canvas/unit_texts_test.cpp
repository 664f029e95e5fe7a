/*
 * Checks the text the canvas gives for lengths, positions and areas in the page's units, from the
 * page's unit type, units-per-pixel ratio and decimals, with the decimal separator set by
 * SeparatorGuard. The fixture builds a fresh frame and a 1000 by 1000 TClient for each test. The
 * Length and Area helpers wrap the buffer-filling calls.
 */
#include <cwchar>
#include <string>

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "canvas/client.h"
#include "canvas/yield.h"
#include "units/preference_guard.h"
#include "units/unit.h"

namespace {

class UnitTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "units");
        canvas = new TClient(frame, 1000, 1000);
    }
    void TearDown() override
    {
        frame->Destroy();
        // Top-level frames are deleted only when events are processed, so yielding here frees the
        // frame and canvas before the next test.
        YieldEvents();
    }
    void SetUnits(int unitType, double ratio, int decimals)
    {
        canvas->GetPage()->SetUnitType(unitType);
        canvas->GetPage()->SetRatio(ratio);
        canvas->GetPage()->SetDecimals(decimals);
    }
    wxFrame* frame = nullptr;
    TClient* canvas = nullptr;
};

std::wstring Length(const TClient* canvas, int pixels, int width = 0, bool plus = false)
{
    // The zeroed 100-character buffer, filled with at most 99, always keeps a terminator.
    wchar_t buffer[100] = {};
    canvas->FormatLength(buffer, 99, pixels, width, plus);
    return buffer;
}

std::wstring Area(const TClient* canvas, double squarePixels, int maxLen = 99, int* answer = nullptr)
{
    wchar_t buffer[100] = {};
    // The count FormatArea returns is handed back through answer when one is given.
    const int n = canvas->FormatArea(buffer, maxLen, squarePixels, 0, false);
    if (answer) *answer = n;
    return buffer;
}

TEST_F(UnitTextsTest, LengthsPositionsAndAreasInThePageUnits)
{
    struct Case
    {
        const char* page;
        int unitType;
        double ratio; // units per pixel: the unit and the resolution together
        int decimals;
        wchar_t separator;
        int length;
        const wchar_t* lengthText;
        wxPoint position;
        const char* positionText;
        double area;
        const wchar_t* areaText;
    };
    // Millimetres at 96 dpi: 100 pixels times 25.4 / 96 is 26.458, shown as "26,46"; an area of 96
    // by 96 pixels is 25.4 mm squared, 645.16. With fractions at 0.5 inch per pixel, 37 pixels is
    // 18.5, shown as 18 1/2".
    const Case cases[] = {
        {"millimetres at 96 dpi",
         UNIT_MILLIMETER,
         25.4 / 96,
         2,
         L',',
         100,
         L"26,46",
         {96, 192},
         "X = 25,40  Y = 50,80",
         96.0 * 96,
         L"645,16"},
        {"millimetres at 100 dpi",
         UNIT_MILLIMETER,
         0.254,
         2,
         L'.',
         100,
         L"25.40",
         {100, 200},
         "X = 25.40  Y = 50.80",
         10000,
         L"645.16"},
        {"centimetres at 300 dpi",
         UNIT_CENTIMETER,
         2.54 / 300,
         3,
         L'.',
         300,
         L"2.540",
         {-300, 0},
         "X = -2.540  Y = 0.000",
         300.0 * 300,
         L"6.452"},
        {"pixels", UNIT_PIXEL, 1.0, 0, L',', 17, L"17", {3, 4}, "X = 3  Y = 4", 12, L"12"},
        {"inches with fractions",
         UNIT_INCH_FRACTION,
         0.5,
         2,
         L'.',
         37,
         L"18 1/2\"",
         {36, 61},
         "X = 18\"  Y = 30 1/2\"",
         400,
         L"100\""},
        {"feet and inches",
         UNIT_FEET_INCH,
         1.0,
         2,
         L'.',
         18,
         L"1'-6\"",
         {12, 0},
         "X = 1'  Y = 0\"",
         288,
         L"2.00'"},
    };
    for (const Case& c : cases) {
        // The guard's first character is the separator the expected texts use between the whole
        // and the decimal part.
        const SeparatorGuard separators(c.separator, L'/');
        SetUnits(c.unitType, c.ratio, c.decimals);
        EXPECT_EQ(Length(canvas, c.length), c.lengthText) << c.page;
        EXPECT_EQ(canvas->FormatPosition(c.position), c.positionText) << c.page;
        EXPECT_EQ(Area(canvas, c.area), c.areaText) << c.page;
    }
}

TEST_F(UnitTextsTest, PositionsAreRelativeToTheOrigin)
{
    const SeparatorGuard separators(L'.', L'/');
    SetUnits(UNIT_MILLIMETER, 0.254, 2);
    canvas->SetOrigin(wxPoint(100, 50));
    // Positions are offset by the origin: x 110 is 10 pixels, 2.54 mm, and y 40 is -10 pixels,
    // -2.54 mm.
    EXPECT_EQ(canvas->FormatPosition(100, 50), "X = 0.00  Y = 0.00");
    wchar_t x[100] = {}, y[100] = {};
    canvas->FormatX(x, 99, 110, 0, false);
    canvas->FormatY(y, 99, 40, 0, false);
    EXPECT_EQ(std::wstring(x), L"2.54");
    EXPECT_EQ(std::wstring(y), L"-2.54");
    EXPECT_EQ(Length(canvas, 10), L"2.54") << "a length is not moved by the origin";
}

TEST_F(UnitTextsTest, PlusSignAndWidth)
{
    const SeparatorGuard separators(L'.', L'/');
    SetUnits(UNIT_MILLIMETER, 0.254, 2);
    // With plus set, zero and positive lengths get a leading +; width 8 pads "2.54" on the left
    // with spaces.
    EXPECT_EQ(Length(canvas, 0, 0, true), L"+0.00");
    EXPECT_EQ(Length(canvas, 10, 0, true), L"+2.54");
    EXPECT_EQ(Length(canvas, -10, 0, true), L"-2.54");
    EXPECT_EQ(Length(canvas, 10, 8, false), L"    2.54");
}

TEST_F(UnitTextsTest, ACutAreaTextGetsNoFootMark)
{
    const SeparatorGuard separators(L'.', L'/');
    SetUnits(UNIT_FEET_INCH, 1.0, 2);
    int answer = 0;
    // The area 288 square inches is 2 square feet; when "2.00" just fills a buffer of 4, the foot
    // mark is left off.
    EXPECT_EQ(Area(canvas, 288, 4, &answer), L"2.00") << "the text fills the buffer";
    EXPECT_EQ(answer, 4);
    EXPECT_EQ(Area(canvas, 288, 5, &answer), L"2.00'");
    EXPECT_EQ(answer, 4) << "the answer does not count the mark";
    SetUnits(UNIT_MILLIMETER, 0.254, 2);
    wchar_t cut[4] = {};
    // The 1000 pixels are 254.00 mm, six characters; the buffer keeps three and the return still
    // counts all six.
    EXPECT_EQ(canvas->FormatLength(cut, 3, 1000, 0, false), 6) << "the whole length of 254.00";
    EXPECT_EQ(std::wstring(cut), L"254");
}

} // namespace
