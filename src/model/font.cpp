#include "model/font.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "model/record.h"
#include "model/stream.h"

namespace {

constexpr size_t kFaceNameChars = 99;
// Far above any text on a page, and within what FreeType renders.
constexpr int32_t kMaxPixelSize = 10000;

// The file keeps the toolkit's older weight numbers: 90 normal, 91 light, 92 bold.
constexpr int32_t kStoredWeightNormal = 90;
constexpr int32_t kStoredWeightLight = 91;
constexpr int32_t kStoredWeightBold = 92;

int32_t StoredWeight(int numericWeight)
{
    if (numericWeight >= wxFONTWEIGHT_SEMIBOLD) return kStoredWeightBold;
    if (numericWeight <= wxFONTWEIGHT_LIGHT) return kStoredWeightLight;
    return kStoredWeightNormal;
}

wxFontWeight WeightFromStored(int32_t weight)
{
    switch (weight) {
    case kStoredWeightLight:
        return wxFONTWEIGHT_LIGHT;
    case kStoredWeightBold:
        return wxFONTWEIGHT_BOLD;
    default:
        return wxFONTWEIGHT_NORMAL;
    }
}

wxFontStyle StyleFromStored(int32_t style)
{
    if (style == wxFONTSTYLE_ITALIC || style == wxFONTSTYLE_SLANT) return static_cast<wxFontStyle>(style);
    return wxFONTSTYLE_NORMAL;
}

wxFontFamily FamilyFromStored(int32_t family)
{
    if (family >= wxFONTFAMILY_DEFAULT && family <= wxFONTFAMILY_TELETYPE)
        return static_cast<wxFontFamily>(family);
    return wxFONTFAMILY_DEFAULT;
}

// The family part (high four bits) of a Windows pitch-and-family byte.
wxFontFamily FamilyFromPitchAndFamily(int32_t pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case 0x10:
        return wxFONTFAMILY_ROMAN;
    case 0x20:
        return wxFONTFAMILY_SWISS;
    case 0x30:
        return wxFONTFAMILY_MODERN;
    case 0x40:
        return wxFONTFAMILY_SCRIPT;
    case 0x50:
        return wxFONTFAMILY_DECORATIVE;
    default:
        return wxFONTFAMILY_DEFAULT;
    }
}

// GTK fonts cannot be stretched, and a width makes the toolkit shrink the font until its
// characters fit it; so the font is made from the height alone and the width is only kept.
// Making a font from pixels measures it on the screen, so the fonts made are shared: the texts
// of a document use a handful of fonts.
wxFont MakeFont(int pixelHeight, wxFontFamily family, wxFontStyle style, wxFontWeight weight, bool underlined,
                bool strikeOut, const wxString& face)
{
    using Key = std::tuple<int, int, int, int, bool, bool, wxString>;
    static std::map<Key, wxFont, std::less<>> made;
    constexpr size_t kMaxShared = 256;
    // Looked up without a copy of the face name: every text read asks for its font.
    const std::tuple<int, int, int, int, bool, bool, const wxString&> wanted(
        pixelHeight, family, style, weight, underlined, strikeOut, face);
    const auto found = made.find(wanted);
    if (found != made.end()) return found->second;
    wxFont font(wxSize(0, pixelHeight), family, style, weight, underlined, face, wxFONTENCODING_DEFAULT);
    if (strikeOut) font.SetStrikethrough(true);
    if (made.size() >= kMaxShared) made.clear();
    made.emplace(Key(wanted), font);
    return font;
}

} // namespace

TFont::TFont()
    : wxFont(MakeFont(kDefaultPixelHeight, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                      false, "Arial"))
{
    m_kind = KIND_FONT;
}

TFont::TFont(const TFont& other)
    : TStreamable(), wxFont(other), m_pixelSize(other.m_pixelSize), m_family(other.m_family), m_escapement(0)
{
    m_kind = KIND_FONT;
}

TFont& TFont::operator=(const TFont& other)
{
    Assign(other);
    return *this;
}

TFont::~TFont() = default;

void TFont::Assign(const TFont& other)
{
    if (&other == this) return;
    wxFont::operator=(other);
    m_pixelSize = other.m_pixelSize;
    m_family = other.m_family;
    m_kind = other.m_kind;
}

void TFont::SetFont(const wxFont& font)
{
    if (&font == static_cast<const wxFont*>(this)) return;
    if (const auto* recorded = dynamic_cast<const TFont*>(&font)) {
        m_pixelSize = recorded->m_pixelSize;
        m_family = recorded->m_family;
    } else if (font.IsOk()) {
        // A font from elsewhere (the font dialog) knows its size in points; the toolkit's own
        // pixel measure of it is what a font made from pixels matches again.
        const int height = std::clamp(font.GetPixelSize().GetHeight(), 1, static_cast<int>(kMaxPixelSize));
        m_pixelSize = wxSize(0, height);
        m_family = FamilyFromStored(font.GetFamily());
    }
    wxFont::operator=(font);
}

void TFont::SetRecordPixelSize(const wxSize& size)
{
    const int height = std::clamp(size.GetHeight(), 1, static_cast<int>(kMaxPixelSize));
    const int width = std::clamp(size.GetWidth(), 0, static_cast<int>(kMaxPixelSize));
    const bool ok = IsOk();
    wxFont::operator=(MakeFont(height, m_family, ok ? GetStyle() : wxFONTSTYLE_NORMAL,
                               ok ? GetWeight() : wxFONTWEIGHT_NORMAL, ok && GetUnderlined(),
                               ok && GetStrikethrough(), ok ? GetFaceName() : wxString("Arial")));
    m_pixelSize = wxSize(width, height);
}

DStreamIn& TFont::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_FONT, version)) return in;
    int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0, italic = 0, underline = 0,
            strikeOut = 0, charSet = 0, outPrecision = 0, clipPrecision = 0, quality = 0, family = 0;
    in.ReadInt(height)
        .ReadInt(width)
        .ReadInt(escapement)
        .ReadInt(orientation)
        .ReadInt(weight)
        .ReadInt(italic);
    in.ReadInt(underline).ReadInt(strikeOut).ReadInt(charSet).ReadInt(outPrecision).ReadInt(clipPrecision);
    in.ReadInt(quality).ReadInt(family);
    m_escapement = escapement;

    // The face name is the rest of the line and may hold spaces.
    in.SkipOneWhitespace();
    // Kept from one font to the next: every text read has a font.
    static thread_local wxString face;
    if (!in.ReadLine(face, kFaceNameChars)) face.clear();

    wxFontFamily fontFamily;
    wxFontStyle fontStyle;
    wxFontWeight fontWeight;
    if (version <= 0) {
        // The values of a Windows LOGFONT.
        if (height < 0) height = height == std::numeric_limits<int32_t>::min() ? kMaxPixelSize : -height;
        fontFamily = FamilyFromPitchAndFamily(family);
        fontWeight = weight > 500 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL;
        fontStyle = italic != 0 ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL;
    } else {
        fontFamily = FamilyFromStored(family);
        fontWeight = WeightFromStored(weight);
        fontStyle = StyleFromStored(italic);
    }
    if (height <= 0) {
        height = kDefaultPixelHeight;
        width = 0;
    }
    height = std::min(height, kMaxPixelSize);
    width = std::clamp(width, 0, kMaxPixelSize);

    const wxSize pixelSize(width, height);
    wxFont::operator=(
        MakeFont(height, fontFamily, fontStyle, fontWeight, underline != 0, strikeOut != 0, face));
    m_pixelSize = pixelSize;
    m_family = fontFamily;
    // Nothing to drop: the face name took the rest of the line.
    return in;
}

DStreamOut& TFont::Write(DStreamOut& out) const
{
    const bool ok = IsOk();
    WriteRecordHead(out, KIND_FONT, kVersion);
    out.PutChar(' ').WriteInt(m_pixelSize.GetHeight()).PutChar(' ').WriteInt(m_pixelSize.GetWidth());
    out.PutChar(' ').WriteInt(0).PutChar(' ').WriteInt(0);
    out.PutChar(' ').WriteInt(ok ? StoredWeight(GetNumericWeight()) : kStoredWeightNormal);
    out.PutChar(' ').WriteInt(ok ? GetStyle() : wxFONTSTYLE_NORMAL);
    out.PutChar(' ')
        .WriteInt(ok && GetUnderlined() ? 1 : 0)
        .PutChar(' ')
        .WriteInt(ok && GetStrikethrough() ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        out.PutChar(' ').WriteInt(0);
    out.PutChar(' ').WriteInt(m_family);
    out.PutChar(' ');
    if (ok) {
        // A line break would end the record early.
        wxString face = GetFaceName();
        face.Replace("\r", " ");
        face.Replace("\n", " ");
        out.WriteString(face);
    }
    out.PutChar('\n');
    return out;
}
