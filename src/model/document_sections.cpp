#include "model/document_sections.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/colour.h"
#include "model/data_group.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"

const wchar_t kClientSectionName[] = L"PAGE TClient";
const wchar_t kPaperSectionName[] = L"PAGE Papier";
const wchar_t kSnapSectionName[] = L"PAGE Snap";
const wchar_t kLayersSectionName[] = L"PAGE Layers";
const wchar_t kSymbolsSectionName[] = L"PAGE Symboles";
const wchar_t kDataVersionSectionName[] = L"PAGE TData-Version";
const wchar_t kDataSectionName[] = L"PAGE TData";

namespace {

constexpr std::string_view kLayersHeader = "PAGE Layers";
constexpr std::string_view kSymbolsHeader = "PAGE Symboles";
constexpr std::string_view kDataHeader = "PAGE TData";
constexpr size_t kHeaderLineBytes = 999;
constexpr uint32_t kOpaqueWhite = 4294967295u;
constexpr int kDefaultStep = 10;

// The name of a header line "[name]", trailing blanks allowed.
bool HeaderName(const char* line, size_t length, std::string_view& name)
{
    while (length > 0 && IsStreamWhitespace(static_cast<unsigned char>(line[length - 1])))
        --length;
    if (length < 2 || line[0] != '[' || line[length - 1] != ']') return false;
    name = std::string_view(line + 1, length - 2);
    return true;
}

struct TLayersHead
{
    int32_t version = 0;
    uint16_t visible = 0xFFFF;
    uint16_t active = LAYER_DEFAULT;
    uint16_t protectedMask = 0;
    int32_t count = 0;
};

// The first line of the layers section; the reader and the section search agree on it so that
// the search never looks into layer names.
void ReadLayersHead(DStreamIn& in, TLayersHead& head)
{
    in.ReadInt(head.version).ReadUShort(head.visible).ReadUShort(head.active);
    if (head.version >= 1) in.ReadUShort(head.protectedMask);
    in.ReadInt(head.count);
    head.count = std::clamp<int32_t>(head.count, 0, LAYER_COUNT);
    in.Skip(kRecordSkipBytes, '\n');
}

void SkipLayerNames(DStreamIn& in)
{
    TLayersHead head;
    ReadLayersHead(in, head);
    char line[4 * kLayerNameChars];
    for (int i = 0; i < head.count && in.IsOk(); ++i)
        in.ReadRawLine(line, sizeof line);
}

// Symbol definitions are read and dropped: their texts may hold anything.
void SkipSymbolRecords(DStreamIn& in)
{
    int32_t unused = 0;
    int32_t count = 0;
    in.ReadInt(unused).ReadInt(count);
    for (int32_t i = 0; i < count && in.IsOk(); ++i) {
        if (PeekKind(in) != KIND_DATA_GROUP_SYMBOL) break;
        TStreamable* definition = ReadObject(in);
        if (!definition) break;
        DeleteReadObject(definition);
    }
}

// What the search has learnt of one opened input: every header it passed (the first of each
// name) and where it stopped. Each line of a file is scanned, and each symbol definition skipped,
// at most once however many sections are looked up.
struct TSectionScan
{
    uint64_t openId = 0;
    long resumeAt = 0;
    bool amongObjects = false;
    bool finished = false;
    std::unordered_map<std::string, long> headers; // name -> position after its header line
};

TSectionScan& ScanOf(const DStreamIn& in)
{
    static TSectionScan scan;
    if (scan.openId != in.GetOpenId()) {
        scan = TSectionScan();
        scan.openId = in.GetOpenId();
    }
    return scan;
}

// The position after the header line of the wanted section, or -1.
long LocateSection(DStreamIn& in, std::string_view wanted)
{
    TSectionScan& scan = ScanOf(in);
    const auto known = scan.headers.find(std::string(wanted));
    if (known != scan.headers.end()) return known->second;
    if (scan.finished) return -1;
    in.ClearError();
    if (!in.Seek(scan.resumeAt)) return -1;
    char line[kHeaderLineBytes];
    for (;;) {
        const long lineStart = in.Tell();
        size_t length = 0;
        if (!in.ReadRawLine(line, sizeof line, &length)) {
            scan.finished = true;
            return -1;
        }
        std::string_view name;
        if (length == sizeof line || !HeaderName(line, length, name)) continue;
        in.ClearError();
        const long after = in.Tell();
        scan.headers.emplace(std::string(name), after);
        if (name == wanted) {
            // The next search reads this header again and skips what follows it.
            scan.resumeAt = lineStart;
            return after;
        }
        // Past the object section's header every line may be object data; a header found there
        // still counts, since nothing trusted comes after it.
        if (scan.amongObjects) continue;
        if (name == kLayersHeader)
            SkipLayerNames(in);
        else if (name == kSymbolsHeader)
            SkipSymbolRecords(in);
        else if (name == kDataHeader)
            scan.amongObjects = true;
    }
}

} // namespace

void DeleteReadObject(TStreamable* object)
{
    if (TData* data = dynamic_cast<TData*>(object))
        TDataGroup::DeleteOwned(data);
    else
        delete object;
}

bool FindDocumentSection(DStreamIn& in, const wxString& name)
{
    const wxScopedCharBuffer wanted = name.utf8_str();
    const long pos = LocateSection(in, std::string_view(wanted.data(), wanted.length()));
    in.ClearError();
    if (pos < 0 || !in.Seek(pos)) {
        in.ClearError();
        in.Seek(0);
        return false;
    }
    return true;
}

int WriteClientSettings(DStreamOut& out, double zoom, const wxColour& pageColour)
{
    WriteSection(out, kClientSectionName);
    out.WriteInt(kClientSectionVersion).PutChar(' ').WriteDouble(zoom);
    out.PutChar(' ').WriteULong(StoredColour(pageColour)).PutChar('\n');
    return out.IsOk() ? 1 : 0;
}

void ReadClientSettings(DStreamIn& in, double& zoom, wxColour& pageColour)
{
    zoom = 1.0;
    uint32_t colour = kOpaqueWhite;
    if (FindDocumentSection(in, kClientSectionName)) {
        double version = 0;
        in.ReadDouble(version).ReadDouble(zoom);
        if (version >= 1) {
            in.ReadULong(colour);
            if (version == 1) colour |= 0xFF000000u;
        }
        // Before version 2 the zoom was stored in percent.
        if (version < 2) zoom /= 100;
    }
    if (!std::isfinite(zoom)) zoom = 1.0;
    pageColour = ColourFromStored(colour);
}

int WritePaperSettings(DStreamOut& out, const TPage& page)
{
    WriteSection(out, kPaperSectionName);
    page.WriteSettings(out);
    return out.IsOk() ? 1 : 0;
}

void ReadPaperSettings(DStreamIn& in, TPage& page)
{
    // The page-field line drops the rest of a newer line itself; nothing more is skipped here.
    if (FindDocumentSection(in, kPaperSectionName)) page.ReadSettings(in);
}

int WriteSnapSettings(DStreamOut& out, const TPage& page)
{
    WriteSection(out, kSnapSectionName);
    int gridX = 0, gridY = 0, snapX = 0, snapY = 0;
    page.GetGridSizeXY(gridX, gridY);
    page.GetSnapSizeXY(snapX, snapY);
    out.WriteInt(page.IsGridShown()).PutChar(' ').WriteInt(page.IsSnapEnabled());
    out.PutChar(' ').WriteInt(page.IsSnapEnabled());
    out.PutChar(' ').WriteInt(gridX).PutChar(' ').WriteInt(gridY);
    out.PutChar(' ').WriteInt(snapX).PutChar(' ').WriteInt(snapY).PutChar('\n');
    return out.IsOk() ? 1 : 0;
}

void ReadSnapSettings(DStreamIn& in, TPage& page)
{
    int32_t grid = 0, snap = 0, snapAgain = 0;
    int32_t gridX = kDefaultStep, gridY = kDefaultStep, snapX = kDefaultStep, snapY = kDefaultStep;
    if (FindDocumentSection(in, kSnapSectionName))
        in.ReadInt(grid)
            .ReadInt(snap)
            .ReadInt(snapAgain)
            .ReadInt(gridX)
            .ReadInt(gridY)
            .ReadInt(snapX)
            .ReadInt(snapY);
    // A step below one pixel cannot be drawn or snapped to.
    const auto step = [](int32_t v) { return v < 1 ? kDefaultStep : std::min(v, kPageMaxSide); };
    page.ShowGrid(grid);
    page.EnableSnap(snap);
    page.SetGridSizeXY(step(gridX), step(gridY));
    page.SetSnapSizeXY(step(snapX), step(snapY));
}

wxString StoredLayerName(const wxString& name)
{
    wxString stored = name.Left(kLayerNameChars);
    for (wxString::iterator it = stored.begin(); it != stored.end(); ++it)
        if (*it == '\n' || *it == '\r') *it = ' ';
    return stored;
}

int WriteLayerSettings(DStreamOut& out, const TPage& page)
{
    WriteSection(out, kLayersSectionName);
    out.WriteInt(kLayersSectionVersion).PutChar(' ').WriteUShort(page.GetVisibleLayers());
    out.PutChar(' ').WriteUShort(page.GetActiveLayer()).PutChar(' ').WriteUShort(page.GetProtectedLayers());
    out.PutChar(' ').WriteInt(LAYER_COUNT).PutChar('\n');
    for (int i = 0; i < LAYER_COUNT; ++i)
        out.WriteString(StoredLayerName(page.GetLayerName(i))).PutChar('\n');
    return out.IsOk() ? 1 : 0;
}

void ReadLayerSettings(DStreamIn& in, TPage& page)
{
    TLayersHead head;
    if (FindDocumentSection(in, kLayersSectionName)) {
        ReadLayersHead(in, head);
        for (int i = 0; i < head.count && in.IsOk(); ++i) {
            wxString name;
            // A line that is too long or not decodable leaves the layer its name.
            const bool read = head.version >= 3 ? in.ReadLine(name, kLayerNameChars)
                                                : in.ReadLineCP1252(name, kLayerNameChars);
            if (read) page.SetLayerName(i, name);
        }
        if (head.version <= 1 && head.active == 255) head.active = LAYER_DEFAULT;
    }
    page.SetVisibleLayers(head.visible);
    page.SetActiveLayer(head.active);
    page.SetProtectedLayers(head.protectedMask);
}

int ReadDocumentDataVersion(DStreamIn& in)
{
    int32_t version = 1;
    if (FindDocumentSection(in, kDataVersionSectionName)) {
        int32_t unused = 0;
        in.ReadInt(unused).ReadInt(version);
    }
    if (!FindDocumentSection(in, kDataSectionName)) return 0;
    return version;
}
