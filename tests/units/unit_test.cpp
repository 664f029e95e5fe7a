/*
 * Checks the unit tables with ',' set as the decimal separator for each fixture test.
 * TUnites::GetPreset reads the preset table, and FindPreset maps a unit back to its row by
 * comparing some fields and not others. GetScaleText words a unit's ratio, moving to a larger or
 * smaller unit, or to feet and inches, where that suits the value. Free tests cover the name and
 * number-style helpers for unit types and the parsing of legacy unit names.
 */
#include <gtest/gtest.h>

#include "units/typed_value.h"
#include "units/unit.h"
#include "units/preference_guard.h"

namespace {
class UnitTest : public ::testing::Test
{
protected:
    SeparatorGuard separators{L',', L'-'};
};

// Every case shares resolution 254, 2 decimals, grid 10 and snap 5, so only the type and ratio
// change the scale text.
TUnite UnitOf(int unitType, double ratio)
{
    return TUnite(nullptr, 254, ratio, 2, 10, 5, unitType);
}
} // namespace

TEST_F(UnitTest, PresetIndexOutsideTheTableGivesRowZero)
{
    // Indexes below 0 or past the last preset, 16, fall back to row 0 instead of failing.
    for (int index : {-1, 17, -1000, 1000})
        EXPECT_STREQ(TUnites::GetPreset(index)->name, L"Pixels @ 100 DPI") << index;
    EXPECT_STREQ(TUnites::GetPreset(16)->name, L"1\" = 1'");
    EXPECT_EQ(TUnites::GetPreset(14)->resolution, 256);
    EXPECT_EQ(TUnites::GetPreset(9)->gridSize, 20);
    EXPECT_EQ(TUnites::GetPreset(9)->snapSize, 10);
}

TEST_F(UnitTest, EveryPresetIsFoundAtItsOwnIndex)
{
    // FindPreset must return each row's own index, which also requires that no two presets compare
    // equal.
    for (int i = 0; i < UNIT_PRESET_COUNT; ++i)
        EXPECT_EQ(TUnites::FindPreset(*TUnites::GetPreset(i)), i);
}

TEST_F(UnitTest, PresetLookupComparesResolutionRatioDecimalsAndType)
{
    TUnite unit(nullptr, 254, 0.01, 2, 10, 5, UNIT_METER);
    EXPECT_EQ(TUnites::FindPreset(unit), 8);
    unit.unitType = UNIT_CENTIMETER;
    EXPECT_EQ(TUnites::FindPreset(unit), 3);
    // Changing grid and snap still finds preset 3, so lookup does not compare them.
    unit.gridSize = 40;
    unit.snapSize = 2;
    EXPECT_EQ(TUnites::FindPreset(unit), 3);
    // A ratio off by 1e-7 finds no row, so ratios are matched exactly; changing decimals has the
    // same effect.
    unit.ratio = 0.0100001;
    EXPECT_EQ(TUnites::FindPreset(unit), -1);
    unit.ratio = 0.01;
    unit.decimals = 3;
    EXPECT_EQ(TUnites::FindPreset(unit), -1);
}

TEST_F(UnitTest, EqualityIgnoresTheName)
{
    TUnite custom(L"Custom", 0, 0, 0, 0, 0, UNIT_NONE);
    custom = *TUnites::GetPreset(3);
    custom.name = L"Custom";
    EXPECT_TRUE(custom == *TUnites::GetPreset(3));
    EXPECT_FALSE(custom == *TUnites::GetPreset(4));
    // Renaming the copy leaves the table row's name as it was.
    EXPECT_STREQ(TUnites::GetPreset(3)->name, L"Centimeters");
}

TEST_F(UnitTest, ScaleTextsOfThePresets)
{
    const wchar_t* const expected[UNIT_PRESET_COUNT] = {
        L"1 pixel",   L"1 pixel",    L"1 pixel",      L"0,1 millimeter", L"0,1 millimeter", L"1/64\"",
        L"0,01 inch", L"0,005 inch", L"1 centimeter", L"5 millimeters",  L"2 millimeters",  L"1 millimeter",
        L"1/2\"",     L"1/4\"",      L"1/8\"",        L"1/8\"",          L"1/16\"",
    };
    for (int i = 0; i < UNIT_PRESET_COUNT; ++i)
        EXPECT_EQ(TUnites::GetPreset(i)->GetScaleText(), wxString(expected[i])) << "preset " << i;
}

TEST_F(UnitTest, ScaleTextsMoveToTheUnitThatSuits)
{
    struct Case
    {
        int unitType;
        double ratio;
        const wchar_t* text;
    } cases[] = {
        {UNIT_METER, 0.5, L"50 centimeters"},
        {UNIT_METER, 1.0, L"1 meter"},
        {UNIT_METER, 2.5, L"2,5 meters"},
        {UNIT_METER, 0.001, L"1 millimeter"},
        {UNIT_CENTIMETER, 0.25, L"2,5 millimeters"},
        {UNIT_CENTIMETER, 1.5, L"1,5 centimeter"},
        {UNIT_MILLIMETER, 0.05, L"50 micrometers"},
        {UNIT_MICROMETER, 0.05, L"50 nanometers"},
        {UNIT_KILOMETER, 0.5, L"500 meters"},
        {UNIT_KILOMETER, 3, L"3 kilometers"},
        {UNIT_MIL, 10, L"10 mils"},
        {UNIT_FOOT, 0.25, L"0,25 foot"},
        {UNIT_MILE, 2, L"2 miles"},
        {UNIT_NANOMETER, 1e-7, L"1e-07 nanometer"},
        {UNIT_YARD, 0.25, L"9\""},
        {UNIT_YARD, 0.5, L"1'-6\""},
        {UNIT_YARD, 2, L"2 yards"},
        {UNIT_INCH_FRACTION, 1.5, L"1 1/2\""},
        {UNIT_FEET_INCH, 18, L"1'-6\""},
        {UNIT_NONE, 1, L""},
        {15, 1, L""},
        {-3, 1, L""},
    };
    // Examples: 0.5 meter becomes "50 centimeters", and 0.5 kilometer becomes "500 meters". 0.25
    // yard is 9 inches and is written 9". 1e-7 nanometer has no smaller unit and prints in
    // exponent form. Unknown types such as 15 and -3, and UNIT_NONE, give empty text.
    for (const Case& c : cases)
        EXPECT_EQ(UnitOf(c.unitType, c.ratio).GetScaleText(), wxString(c.text))
            << c.unitType << " " << c.ratio;
}

TEST_F(UnitTest, ScaleTextReadsTheSeparatorAtEachCall)
{
    const TUnite* millimeters = TUnites::GetPreset(4);
    EXPECT_EQ(millimeters->GetScaleText(), "0,1 millimeter");
    PrefDecimalSeparator = L'.';
    // A preset keeps no stored text: the same row gives "0.1" once the preference changes.
    EXPECT_EQ(millimeters->GetScaleText(), "0.1 millimeter");
}

TEST(UnitNames, TextsOfTheUnitTypes)
{
    // true gives the plural form, false the singular; for feet/inches the singular is just "inch".
    EXPECT_EQ(GetUnitTypeName(UNIT_FEET_INCH, true), "feet/inches");
    EXPECT_EQ(GetUnitTypeName(UNIT_FEET_INCH, false), "inch");
    for (int type : {UNIT_INCH_DECIMAL, UNIT_INCH_FRACTION}) {
        EXPECT_EQ(GetUnitTypeName(type, true), "inches");
        EXPECT_EQ(GetUnitTypeName(type, false), "inch");
    }
    EXPECT_EQ(GetUnitTypeName(UNIT_FOOT, true), "feet");
    EXPECT_EQ(GetUnitTypeName(UNIT_MILLIMETER, false), "millimeter");
    EXPECT_EQ(GetUnitTypeName(UNIT_NONE, true), "");
    EXPECT_EQ(GetUnitTypeName(15, false), "");
    EXPECT_EQ(GetUnitTypeName(-1, false), "");
    EXPECT_EQ(TUnites::GetPreset(12)->GetName(true), "feet/inches");
}

TEST(UnitNames, NumberStyleOfEachUnitType)
{
    // Only the two fractional inch types get inch styles; every other type shown, UNIT_NONE
    // included, is decimal.
    EXPECT_EQ(GetUnitNumberStyle(UNIT_INCH_FRACTION), VS_INCHES);
    EXPECT_EQ(GetUnitNumberStyle(UNIT_FEET_INCH), VS_FEET_INCHES);
    EXPECT_EQ(GetUnitNumberStyle(UNIT_INCH_DECIMAL), VS_DECIMAL);
    EXPECT_EQ(GetUnitNumberStyle(UNIT_NONE), VS_DECIMAL);
    EXPECT_EQ(TUnites::GetPreset(16)->GetNumberStyle(), VS_INCHES);
}

TEST(UnitNames, LegacyUnitNames)
{
    struct Case
    {
        const wchar_t* name;
        int unitType;
    } cases[] = {
        {L"Millim\u00e8tres", UNIT_MILLIMETER},
        {L"PIXELS", UNIT_PIXEL},
        {L"feet/inches", UNIT_FEET_INCH},
        {L"pieds/pouces", UNIT_FEET_INCH},
        {L"Inches", UNIT_INCH_DECIMAL},
        {L"miles", UNIT_MILE},
        {L"Milles", UNIT_MILE},
        {L"mils", UNIT_MIL},
        {L"Verges", UNIT_YARD},
        {L"yards", UNIT_YARD},
        {L"Centim\u00c8TRES", UNIT_CENTIMETER},
        {L"Microm\u00e8tres", UNIT_MICROMETER},
        {L"kilometers", UNIT_KILOMETER},
        {L"meters", UNIT_NONE},
        {L"feet", UNIT_NONE},
        {L"", UNIT_NONE},
    };
    // Matching ignores case, accented capitals included, and takes both the English and French
    // spellings listed. "meters" and "feet" give UNIT_NONE, so not every English unit name is
    // recognized.
    for (const Case& c : cases)
        EXPECT_EQ(UnitTypeFromLegacyName(c.name), c.unitType) << wxString(c.name);
}
