// The page-field line of the section "PAGE Papier" and the "TPage" record of the
// default-parameters file.
#include <algorithm>
#include <cmath>
#include <string>

#include "model/encoding.h"
#include "model/page.h"
#include "model/paper_table.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"
#include "units/unit.h"

namespace {

// Longest old unit name kept (the old writers had room for no more).
constexpr size_t kLegacyUnitNameBytes = 80;

// The page unit name that sub-versions -4 to -6 stored: its byte count, one separator byte
// and the bytes. All stored bytes are consumed, at most kLegacyUnitNameBytes are decoded.
wxString ReadLegacyUnitName(DStreamIn& in, bool utf8)
{
    uint32_t length = 0;
    in.ReadUInt(length);
    if (length == 0) return wxString();
    in.GetC();
    const size_t stored = std::min<size_t>(length, in.GetRemaining());
    std::string bytes(std::min(stored, kLegacyUnitNameBytes), '\0');
    const size_t got = in.ReadBytes(bytes.data(), bytes.size());
    bytes.resize(got);
    for (size_t rest = stored - got; rest > 0 && in.IsOk(); --rest)
        in.GetC();
    if (utf8 && IsValidUtf8(bytes.data(), bytes.size())) return DecodeUtf8(bytes.data(), bytes.size());
    // Windows-1252, or UTF-8 cut inside a character: the name only serves to find its unit word.
    return DecodeCp1252(bytes.data(), bytes.size());
}

int32_t BringSideIntoRange(int32_t side, int32_t fallback)
{
    if (side < kPageMinSide) return fallback;
    return std::min(side, kPageMaxSide);
}

} // namespace

int TPage::WriteSettings(DStreamOut& out) const
{
    out.WriteInt(kSettingsVersion);
    out.PutChar(' ').WriteInt(GetWidth());
    out.PutChar(' ').WriteInt(GetHeight());
    out.PutChar(' ').WriteInt(GetPaperId());
    out.PutChar(' ').WriteInt(GetOrientation());
    out.PutChar(' ').WriteDouble(m_ratio);
    out.PutChar(' ').WriteInt(m_decimals);
    out.PutChar(' ').WriteInt(m_resolution);
    out.PutChar(' ').WriteInt(m_unitType);
    out.PutChar(' ').WriteUShort(m_sizeMode);
    out.PutChar('\n');
    return 1;
}

int TPage::ReadSettings(DStreamIn& in)
{
    ReadSettingsLine(in);
    return 1;
}

bool TPage::ReadSettingsLine(DStreamIn& in)
{
    constexpr int32_t kDefaultWidth = 800;
    constexpr int32_t kDefaultHeight = 1000;
    int32_t width = kDefaultWidth;
    int32_t height = kDefaultHeight;
    int32_t paper = 1;
    int32_t orientation = 1;
    double ratio = 1.0;
    int32_t decimals = 2;
    int32_t resolution = 100;
    uint16_t rawUnit = 6;
    int32_t unitType = 1;
    uint16_t sizeMode = 0;
    bool unitFound = false;

    // Lines without a sub-version begin with the width.
    int32_t first = 0;
    in.ReadInt(first);
    int32_t subVersion = 0;
    if (first >= 0) {
        width = first;
    } else {
        subVersion = first;
        in.ReadInt(width);
    }
    in.ReadInt(height).ReadInt(paper).ReadInt(orientation);
    if (subVersion <= -1) in.ReadDouble(ratio).ReadInt(decimals).ReadInt(resolution);
    if (subVersion <= -2) {
        in.ReadUShort(rawUnit);
        if (subVersion <= -7) {
            unitType = rawUnit;
            unitFound = true;
        } else if (rawUnit == 30) {
            unitType = 12; // feet
            unitFound = true;
        } else if (rawUnit == 31) {
            unitType = 10; // inches with fractions
            unitFound = true;
        }
    }
    if (subVersion <= -3) in.ReadUShort(sizeMode);
    if (subVersion <= -4 && subVersion >= -6) {
        const wxString unitName = ReadLegacyUnitName(in, subVersion != -4);
        if (!unitFound) unitType = UnitTypeFromLegacyName(unitName);
    }
    if (subVersion >= -5) paper = MapLegacyPaperIndex(paper);

    // A damaged file must still give a page that can be drawn and measured.
    width = BringSideIntoRange(width, kDefaultWidth);
    height = BringSideIntoRange(height, kDefaultHeight);
    if (resolution < kPageMinResolution) resolution = 100;
    resolution = std::min(resolution, kPageMaxResolution);
    if (!std::isfinite(ratio) || ratio <= 0) ratio = 1.0;
    decimals = std::clamp(decimals, 0, kPageMaxDecimals);

    x1 = 0;
    y1 = 0;
    SetSize(width, height);
    SetPaperId(paper);
    SetOrientation(orientation);
    SetRatio(ratio);
    SetDecimals(decimals);
    SetResolution(resolution);
    SetSizeMode(sizeMode);
    SetUnitType(unitType);

    if (subVersion < kSettingsVersion) {
        in.Skip(kRecordSkipBytes, '\n');
        return true;
    }
    return false;
}

DStreamOut& TPage::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_PAGE, kVersion);
    out.PutChar(' ');
    WriteSettings(out);
    return out;
}

DStreamIn& TPage::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_PAGE, version)) return in;
    // Versions before 3 held no page-field line; their fields are left where they are.
    if (version < 3) return in;
    // A newer record's extra fields and a newer sub-version's share one line: drop it once.
    const bool lineDropped = ReadSettingsLine(in);
    if (!lineDropped) EndRecordHead(in, version, kVersion);
    return in;
}
