// Units of measure: how a document pixel maps to a real-world length, and the preset unit systems.
#pragma once

#include <cstdint>

#include <wx/string.h>

class TPage;

enum TUnitType : int32_t
{
    UNIT_NONE = 0,
    UNIT_PIXEL = 1,
    UNIT_NANOMETER = 2,
    UNIT_MICROMETER = 3,
    UNIT_MILLIMETER = 4,
    UNIT_CENTIMETER = 5,
    UNIT_METER = 6,
    UNIT_KILOMETER = 7,
    UNIT_MIL = 8,
    UNIT_INCH_DECIMAL = 9,
    UNIT_INCH_FRACTION = 10,
    UNIT_FEET_INCH = 11, // the ratio is in inches
    UNIT_FOOT = 12,
    UNIT_YARD = 13,
    UNIT_MILE = 14,
};

constexpr int UNIT_PRESET_COUNT = 17;
// Rows 0 to 7 are the "True Size" group of the units dialog, rows 8 to 16 the "Scaled" group.
constexpr int UNIT_FIRST_SCALED_PRESET = 8;

class TUnite
{
public:
    // A scratch unit: no name, 100 DPI, one pixel per pixel.
    TUnite() = default;
    TUnite(const wchar_t* name, int32_t resolution, double ratio, int32_t decimals, int32_t gridSize,
           int32_t snapSize, int32_t unitType);
    TUnite(const TUnite&) = default;
    virtual ~TUnite();
    TUnite& operator=(const TUnite&) = default;

    // Resolution, ratio (exactly), decimals and unit type; name, grid and snap are not compared.
    bool operator==(const TUnite& other) const;
    bool operator!=(const TUnite& other) const { return !(*this == other); }

    wxString GetName(bool plural) const;
    int GetNumberStyle() const;
    // The length one pixel stands for, in the unit that suits it best ("0,1 millimeter").
    wxString GetScaleText() const;

    const wchar_t* name = nullptr; // not owned: a preset's text or the dialog's "Custom"
    int32_t resolution = 100;      // pixels per inch of paper
    double ratio = 1.0;            // length in units of unitType per pixel
    int32_t decimals = 0;
    int32_t gridSize = 10; // pixels
    int32_t snapSize = 10; // pixels
    int32_t unitType = UNIT_PIXEL;
};

class TUnites
{
public:
    TUnites() = default;
    virtual ~TUnites();

    // Row index of 0 to 16; any other index (-1 for a custom unit system) gives row 0.
    static const TUnite* GetPreset(int index);
    // Index of the first preset equal to unit, -1 when none.
    static int FindPreset(const TUnite& unit);
    // Index of the preset equal to the page's unit system, -1 when none.
    static int FindPresetForPage(const TPage* page);
};

// Translated name of a unit type; empty for 0 and unknown types.
wxString GetUnitTypeName(int unitType, bool plural);
// VS_INCHES for inches with fractions, VS_FEET_INCHES for feet and inches, else VS_DECIMAL.
int GetUnitNumberStyle(int unitType);
// Unit type named by a unit name that old documents stored ("Millimètres", "feet/inches"); 0 if none.
int UnitTypeFromLegacyName(const wxString& name);
