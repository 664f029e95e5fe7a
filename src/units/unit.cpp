/*
 * Defines the unit of measure a document uses and a fixed table of preset unit systems. A TUnite
 * holds a resolution, a ratio of unit lengths per pixel, a decimal count and a unit type. Equality
 * over those four is how FindPreset matches a unit to a table row. GetScaleText picks a display
 * unit and number style from the unit type and ratio, then formats one pixel's length, using
 * FormatTypedValue for inch fractions and feet. The free functions map unit types to translated
 * names and number styles, and map names that old documents stored back to unit types.
 */
#include "units/unit.h"

#include <charconv>

#include <wx/intl.h>

#include "base/preferences.h"
#include "units/typed_value.h"

TUnite::TUnite(const wchar_t* name, int32_t resolution, double ratio, int32_t decimals, int32_t gridSize,
               int32_t snapSize, int32_t unitType)
    : name(name), resolution(resolution), ratio(ratio), decimals(decimals), gridSize(gridSize),
      snapSize(snapSize), unitType(unitType)
{
}

TUnite::~TUnite() = default;

bool TUnite::operator==(const TUnite& other) const
{
    // The ratio is compared with ==, so a computed ratio matches a preset only when it is exactly
    // the same double.
    return resolution == other.resolution && ratio == other.ratio && decimals == other.decimals &&
           unitType == other.unitType;
}

wxString TUnite::GetName(bool plural) const
{
    return GetUnitTypeName(unitType, plural);
}

int TUnite::GetNumberStyle() const
{
    return GetUnitNumberStyle(unitType);
}

wxString TUnite::GetScaleText() const
{
    const double r = ratio;
    double value = 1;
    int shownUnit = UNIT_NONE;
    int style = VS_DECIMAL;
    // Metric types step down to a smaller unit while the ratio is small. The 2cm = 1m preset has a
    // ratio of 0.005 meters, below 0.01, so it shows as 5 millimeters; Centimeters, with ratio
    // 0.01, shows as 0.1 millimeter.
    switch (unitType) {
    case UNIT_PIXEL:
    case UNIT_NANOMETER:
    case UNIT_MIL:
    case UNIT_INCH_DECIMAL:
    case UNIT_FOOT:
    case UNIT_MILE:
        // These types show the ratio unchanged in their own unit.
        value = r;
        shownUnit = unitType;
        break;
    case UNIT_MICROMETER:
        if (r < 0.1)
            value = r * 1000, shownUnit = UNIT_NANOMETER;
        else
            value = r, shownUnit = UNIT_MICROMETER;
        break;
    case UNIT_MILLIMETER:
        if (r < 0.1)
            value = r * 1000, shownUnit = UNIT_MICROMETER;
        else
            value = r, shownUnit = UNIT_MILLIMETER;
        break;
    case UNIT_CENTIMETER:
        if (r < 1)
            value = r * 10, shownUnit = UNIT_MILLIMETER;
        else
            value = r, shownUnit = UNIT_CENTIMETER;
        break;
    case UNIT_METER:
        if (r >= 0.01 && r < 1)
            value = r * 100, shownUnit = UNIT_CENTIMETER;
        else if (r < 0.01)
            value = r * 1000, shownUnit = UNIT_MILLIMETER;
        else
            value = r, shownUnit = UNIT_METER;
        break;
    case UNIT_KILOMETER:
        // Below one kilometer, the ratio is multiplied by 1000 and shown in meters.
        if (r < 1)
            value = r * 1000, shownUnit = UNIT_METER;
        else
            value = r, shownUnit = UNIT_KILOMETER;
        break;
    case UNIT_INCH_FRACTION:
        value = r, shownUnit = UNIT_INCH_FRACTION, style = VS_INCHES;
        break;
    case UNIT_FEET_INCH:
        // The ratio here is already in inches: the 1/4" = 1' preset's 0.25 gives 1/4" through the
        // feet-and-inch style.
        value = r, shownUnit = UNIT_INCH_FRACTION, style = VS_FEET_INCHES;
        break;
    // 0.5 yard becomes 18 inches, shown as 1'-6". 0.25 yard becomes 9 inches, shown as 9".
    case UNIT_YARD:
        // Below a yard the length is shown in inches, as feet and inches from a third of a yard.
        if (r < 1.0 / 3)
            value = r * 36, shownUnit = UNIT_INCH_FRACTION, style = VS_INCHES;
        else if (r < 1)
            value = r * 36, shownUnit = UNIT_INCH_FRACTION, style = VS_FEET_INCHES;
        else
            value = r, shownUnit = UNIT_YARD;
        break;
    default:
        // UNIT_NONE and any type without a case give an empty text.
        return wxString();
    }

    // Inch styles return here with format word 0, which means no padding. No unit name is added,
    // since the ' and " marks name the unit.
    if (style != VS_DECIMAL) return FormatTypedValue(&value, ValueTypeOf(VK_DOUBLE), style, 0);

    // "%g" in the C locale, whatever the process locale.
    char digits[64];
    // Six significant digits with trailing zeros dropped, so 5 millimeters gives "5". Like %g,
    // very small or large values take exponent form.
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    wxString text = wxString::FromAscii(digits, static_cast<size_t>(result.ptr - digits));
    const size_t point = text.find('.');
    if (point != wxString::npos) text[point] = PrefDecimalSeparator;
    // The plural is chosen by value >= 2, so 1.5 millimeter stays singular and 5 millimeters does
    // not.
    return text + L' ' + GetUnitTypeName(shownUnit, value >= 2);
}

TUnites::~TUnites() = default;

namespace {
const TUnite* PresetTable()
{
    // Built on first use, so unit systems are ready for other modules' static initialisation too.
    static const TUnite presets[UNIT_PRESET_COUNT] = {
        {L"Pixels @ 100 DPI", 100, 1.0, 0, 10, 5, UNIT_PIXEL},
        {L"Pixels @ 200 DPI", 200, 1.0, 0, 10, 5, UNIT_PIXEL},
        {L"Pixels @ 300 DPI", 300, 1.0, 0, 10, 5, UNIT_PIXEL},
        {L"Centimeters", 254, 0.01, 2, 10, 5, UNIT_CENTIMETER},
        {L"Millimeters", 254, 0.1, 1, 10, 5, UNIT_MILLIMETER},
        {L"Inches (1/64\")", 64, 0.015625, 6, 32, 8, UNIT_INCH_FRACTION},
        {L"Inches (1/100\")", 100, 0.01, 2, 10, 5, UNIT_INCH_DECIMAL},
        {L"Inches (5/1000\")", 200, 0.005, 3, 10, 5, UNIT_INCH_DECIMAL},
        {L"1cm = 1m", 254, 0.01, 2, 10, 5, UNIT_METER},
        {L"2cm = 1m", 254, 0.005, 3, 20, 10, UNIT_METER},
        {L"5cm = 1m", 254, 0.002, 3, 10, 5, UNIT_METER},
        {L"10cm = 1m", 254, 0.001, 3, 10, 5, UNIT_METER},
        {L"1/8\" = 1'", 192, 0.5, 1, 24, 12, UNIT_FEET_INCH},
        {L"1/4\" = 1'", 192, 0.25, 2, 24, 8, UNIT_FEET_INCH},
        {L"3/8\" = 1'", 256, 0.125, 3, 16, 8, UNIT_FEET_INCH},
        {L"1/2\" = 1'", 192, 0.125, 3, 16, 8, UNIT_FEET_INCH},
        {L"1\" = 1'", 192, 0.0625, 4, 16, 8, UNIT_INCH_FRACTION},
    };
    return presets;
}
} // namespace

const TUnite* TUnites::GetPreset(int index)
{
    // Any out-of-range index, including -1 for a custom unit system, falls back to the first row.
    if (index < 0 || index >= UNIT_PRESET_COUNT) index = 0;
    return &PresetTable()[index];
}

int TUnites::FindPreset(const TUnite& unit)
{
    const TUnite* presets = PresetTable();
    // A linear scan that returns the first equal row, so an earlier row wins over any later equal
    // one.
    for (int i = 0; i < UNIT_PRESET_COUNT; ++i)
        if (presets[i] == unit) return i;
    return -1;
}

wxString GetUnitTypeName(int unitType, bool plural)
{
    // Both arrays are indexed directly by unit type from 0 to 14, so their order must follow
    // TUnitType. wxTRANSLATE only marks the strings for the catalog; the translation is looked up
    // at return time in the current language.
    static const char* const singular[] = {
        "",
        wxTRANSLATE("pixel"),
        wxTRANSLATE("nanometer"),
        wxTRANSLATE("micrometer"),
        wxTRANSLATE("millimeter"),
        wxTRANSLATE("centimeter"),
        wxTRANSLATE("meter"),
        wxTRANSLATE("kilometer"),
        wxTRANSLATE("mil"),
        wxTRANSLATE("inch"),
        wxTRANSLATE("inch"),
        wxTRANSLATE("inch"),
        wxTRANSLATE("foot"),
        wxTRANSLATE("yard"),
        wxTRANSLATE("mile"),
    };
    static const char* const plurals[] = {
        "",
        wxTRANSLATE("pixels"),
        wxTRANSLATE("nanometers"),
        wxTRANSLATE("micrometers"),
        wxTRANSLATE("millimeters"),
        wxTRANSLATE("centimeters"),
        wxTRANSLATE("meters"),
        wxTRANSLATE("kilometers"),
        wxTRANSLATE("mils"),
        wxTRANSLATE("inches"),
        wxTRANSLATE("inches"),
        wxTRANSLATE("feet/inches"),
        wxTRANSLATE("feet"),
        wxTRANSLATE("yards"),
        wxTRANSLATE("miles"),
    };
    // The range check keeps the index inside both arrays.
    if (unitType <= UNIT_NONE || unitType > UNIT_MILE) return wxString();
    return wxGetTranslation(wxString::FromAscii(plural ? plurals[unitType] : singular[unitType]));
}

int GetUnitNumberStyle(int unitType)
{
    // All other types, yards included, use the plain decimal style.
    if (unitType == UNIT_INCH_FRACTION) return VS_INCHES;
    if (unitType == UNIT_FEET_INCH) return VS_FEET_INCHES;
    return VS_DECIMAL;
}

int UnitTypeFromLegacyName(const wxString& name)
{
    if (name.empty()) return UNIT_NONE;
    static const struct
    {
        const wchar_t* word;
        int unitType;
    } words[] = {
        {L"pixel", UNIT_PIXEL},       {L"feet/", UNIT_FEET_INCH},   {L"pieds/", UNIT_FEET_INCH},
        {L"microm", UNIT_MICROMETER}, {L"millim", UNIT_MILLIMETER}, {L"centim", UNIT_CENTIMETER},
        {L"kilom", UNIT_KILOMETER},   {L"inch", UNIT_INCH_DECIMAL}, {L"mils", UNIT_MIL},
        {L"yard", UNIT_YARD},         {L"verge", UNIT_YARD},        {L"mile", UNIT_MILE},
        {L"mille", UNIT_MILE},
    };
    // Matching is by substring of the lowercased name, in table order, so order settles overlaps.
    // Feet/Inches hits feet/ before inch and gives UNIT_FEET_INCH, and Millimètres hits millim; a
    // name containing none of the words gives UNIT_NONE.
    const wxString lower = name.Lower();
    for (const auto& entry : words)
        if (lower.find(entry.word) != wxString::npos) return entry.unitType;
    return UNIT_NONE;
}
