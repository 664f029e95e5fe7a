#include "canvas/default_parameters.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/intl.h>

#include "base/atomic_file.h"
#include "model/drawing_resources.h"
#include "model/brush.h"
#include "model/colour.h"
#include "model/font.h"
#include "model/page.h"
#include "model/pen.h"
#include "model/stream.h"

namespace {

const wxString kPenSection = "StandardDataPen";
const wxString kGridPenSection = "StandardDataGridPen";
const wxString kFontSection = "StandardDataFont";
const wxString kPageSection = "StandardDataPage";
const wxString kBrushSection = "StandardDataBrush";
const wxString kDimensionPenSection = "StandardDataPenDim";
const wxString kDimensionFontSection = "StandardDataFontDim";

// Longest head line looked at when checking a record's numbers.
constexpr size_t kHeadLineBytes = 4096;
// Most bytes of a section looked at: every default record is a line or two.
constexpr size_t kSectionBytes = 64 * 1024;

bool IsInteger(const std::string& word)
{
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '-') ++first;
    if (first == last) return false;
    for (const char* p = first; p != last; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

bool IsNumber(const std::string& word)
{
    double value = 0;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

// How many of the words after the record name must be well-formed numbers, given the version
// and the words of the head line (the name first). Words past them are a newer version's fields.
using NumericFieldCount = size_t (*)(int32_t version, const std::vector<std::string>& words);

size_t PenNumbers(int32_t version, const std::vector<std::string>&)
{
    return version >= 3 ? 9 : version >= 1 ? 7 : 5; // the version and the fields it defines
}
size_t BrushNumbers(int32_t, const std::vector<std::string>&)
{
    return 4;
}
size_t FontNumbers(int32_t, const std::vector<std::string>&)
{
    return 14; // the version and 13 numbers; the face name follows
}
// The version, then the page-field line: its sub-version decides how many numbers follow (the
// page reader brings their values into range); sub-versions -4 to -6 end with a counted unit name.
size_t PageNumbers(int32_t version, const std::vector<std::string>& words)
{
    if (version < 3 || words.size() < 3) return 1; // older records hold no page-field line
    int32_t subVersion = 0;
    std::from_chars(words[2].data(), words[2].data() + words[2].size(), subVersion);
    size_t fields = 4; // width (or sub-version then width), height, paper, orientation
    if (subVersion < 0) fields = 5;
    if (subVersion <= -1) fields += 3;                     // ratio, decimals, resolution
    if (subVersion <= -2) fields += 1;                     // unit
    if (subVersion <= -3) fields += 1;                     // size mode
    if (subVersion <= -4 && subVersion >= -6) fields += 1; // length of the unit name
    return 1 + fields;
}

std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && IsStreamWhitespace(static_cast<unsigned char>(line[pos])))
            ++pos;
        size_t end = pos;
        while (end < line.size() && !IsStreamWhitespace(static_cast<unsigned char>(line[end])))
            ++end;
        if (end > pos) words.emplace_back(line, pos, end - pos);
        pos = end;
    }
    return words;
}

// Looks at the record's head line without consuming it: the record reader would turn a missing or
// malformed number into 0, which for a default means a wrong pen, font or page.
bool HeadLineIsReadable(DStreamIn& in, NumericFieldCount numbers)
{
    const long start = in.Tell();
    in.SkipWhitespace();
    std::string line;
    const bool read = in.ReadRawLine(line, kHeadLineBytes);
    in.ClearError();
    in.Seek(start);
    if (!read) return false;

    const std::vector<std::string> words = SplitWords(line);
    if (words.size() < 2 || !IsInteger(words[1])) return false;
    int32_t version = 0;
    std::from_chars(words[1].data(), words[1].data() + words[1].size(), version);
    const size_t required = numbers(version, words);
    if (words.size() < required + 1) return false;
    for (size_t i = 1; i <= required; ++i)
        if (!IsNumber(words[i])) return false;
    return true;
}

// The text colour after a font record: one unsigned number. Missing or malformed keeps the colour.
void ReadTextColour(DStreamIn& in, wxColour* colour)
{
    if (!colour) return;
    std::string word;
    in.ReadRawWord(word, 32);
    in.ClearError();
    if (word.empty() || !IsInteger(word) || word[0] == '-') return;
    uint32_t value = 0;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    if (result.ec != std::errc() || result.ptr != word.data() + word.size()) return;
    *colour = ColourFromStored(value);
}

// Reads the section's record (and the text colour after a font) into a copy and keeps it only
// when it was there and whole. The record is read from a copy of the section's bytes ended by
// line feeds, so that the end of a hand-edited file ends its last word and line as a break would.
template <typename T>
bool ReadSectionRecord(DStreamIn& in, const wxString& section, T* target, NumericFieldCount numbers,
                       wxColour* colour = nullptr)
{
    if (!target) return false;
    in.ClearError();
    if (!FindSection(in, section)) {
        in.ClearError();
        return false;
    }
    std::string bytes(std::min(in.GetRemaining(), kSectionBytes), '\0');
    bytes.resize(in.ReadBytes(bytes.data(), bytes.size()));
    in.ClearError();
    bytes += "\n\n"; // a byte after the last line, so reading that line is no end state
    DStreamIn record;
    record.OpenMemory(bytes.data(), bytes.size());

    if (!HeadLineIsReadable(record, numbers)) return false;
    T copy(*target);
    const int kind = copy.GetKind();
    copy.Read(record);
    if (!record.IsOk() || record.Tell() == 0 || copy.GetKind() != kind) return false;
    *target = copy;
    ReadTextColour(record, colour);
    return true;
}

template <typename T> int WriteSectionRecord(DStreamOut& out, const wxString& section, const T* value)
{
    if (!value) return 1;
    WriteSection(out, section);
    value->Write(out);
    out.PutChar('\n');
    return 1;
}

int WriteFontSection(DStreamOut& out, const wxString& section, const TFont* font, const wxColour* colour)
{
    if (!font) return 1;
    WriteSection(out, section);
    font->Write(out);
    out.WriteULong(colour ? StoredColour(*colour) : StoredColour(*wxBLACK));
    out.PutChar('\n');
    return 1;
}

bool ReadFontSection(DStreamIn& in, const wxString& section, TFont* font, wxColour* colour)
{
    return ReadSectionRecord(in, section, font, FontNumbers, colour);
}

} // namespace

int WriteDefaultPen(DStreamOut& out)
{
    return WriteSectionRecord(out, kPenSection, DefaultPen);
}
int WriteGridPen(DStreamOut& out)
{
    return WriteSectionRecord(out, kGridPenSection, GridPen);
}
int WriteDefaultFont(DStreamOut& out)
{
    return WriteFontSection(out, kFontSection, DefaultFont, DefaultTextColour);
}
int WriteDefaultPage(DStreamOut& out)
{
    return WriteSectionRecord(out, kPageSection, DefaultPage);
}
int WriteDefaultBrush(DStreamOut& out)
{
    return WriteSectionRecord(out, kBrushSection, DefaultBrush);
}
int WriteDimensionPen(DStreamOut& out)
{
    return WriteSectionRecord(out, kDimensionPenSection, DimensionPen);
}
int WriteDimensionFont(DStreamOut& out)
{
    return WriteFontSection(out, kDimensionFontSection, DimensionFont, DimensionTextColour);
}

bool ReadDefaultPen(DStreamIn& in)
{
    return ReadSectionRecord(in, kPenSection, DefaultPen, PenNumbers);
}
bool ReadGridPen(DStreamIn& in)
{
    return ReadSectionRecord(in, kGridPenSection, GridPen, PenNumbers);
}
bool ReadDefaultFont(DStreamIn& in)
{
    return ReadFontSection(in, kFontSection, DefaultFont, DefaultTextColour);
}
bool ReadDefaultPage(DStreamIn& in)
{
    return ReadSectionRecord(in, kPageSection, DefaultPage, PageNumbers);
}
bool ReadDefaultBrush(DStreamIn& in)
{
    return ReadSectionRecord(in, kBrushSection, DefaultBrush, BrushNumbers);
}
bool ReadDimensionPen(DStreamIn& in)
{
    return ReadSectionRecord(in, kDimensionPenSection, DimensionPen, PenNumbers);
}
bool ReadDimensionFont(DStreamIn& in)
{
    return ReadFontSection(in, kDimensionFontSection, DimensionFont, DimensionTextColour);
}

bool WriteDefaultParameters(const wxString& path, wxString* error)
{
    return WriteFileAtomically(
        path,
        [](const wxString& temp) {
            DStreamOut out;
            if (!out.Open(temp)) return false;
            WriteDefaultPen(out);
            WriteGridPen(out);
            WriteDefaultFont(out);
            WriteDefaultPage(out);
            WriteDefaultBrush(out);
            WriteDimensionPen(out);
            WriteDimensionFont(out);
            return out.Close();
        },
        error);
}

bool ReadDefaultParameters(const wxString& path)
{
    if (path.empty() || !wxFileName::FileExists(path)) return false;
    DStreamIn in;
    if (!in.Open(path)) return false;
    ReadDefaultPen(in);
    ReadGridPen(in);
    ReadDefaultFont(in);
    ReadDefaultPage(in);
    ReadDefaultBrush(in);
    ReadDimensionPen(in);
    ReadDimensionFont(in);
    in.Close();
    return true;
}
