/*
 * Maps each object kind, the index of its KindTable row, to its record name, tool command, factory
 * and translated display name. Record names resolve to kinds through an index of their ASCII
 * bytes, built on first use, and KIND_STREAMABLE also serves as the not-found answer. Reading an
 * object runs FindNextRecord, which moves the stream to the next line headed by a known record
 * name. ReadFoundObject then builds the object with the kind's factory and lets it read itself. A
 * kind whose factory RegisterFactory has not set can be found in a stream but not built.
 */
#include "model/registry.h"

#include <array>
#include <cstring>
#include <string>
#include <unordered_map>

#include <wx/intl.h>

#include "base/command_ids.h"
#include "model/encoding.h"
#include "model/stream.h"

// Display names are English source texts, translated when shown. Only the factories change at run time.
TKindInfo KindTable[KIND_COUNT] = {
    {L"TStreamable", 0, nullptr, wxTRANSLATE("Streamable")},
    {L"TBouton", 0, nullptr, wxTRANSLATE("Button")},
    {L"TDialog", 0, nullptr, wxTRANSLATE("Dialog")},
    {L"TEdl", 0, nullptr, wxTRANSLATE("Line Editor")},
    {L"TPop", 0, nullptr, wxTRANSLATE("Popup")},
    {L"TScrollBar", 0, nullptr, wxTRANSLATE("Scroll Bar")},
    {L"TStatic", 0, nullptr, wxTRANSLATE("Static Text")},
    {L"TStatus", 0, nullptr, wxTRANSLATE("Status Bar")},
    {L"TWindow", 0, nullptr, wxTRANSLATE("Window")},
    {L"TRadio", 0, nullptr, wxTRANSLATE("Radio Button")},
    {L"TCheck", 0, nullptr, wxTRANSLATE("Check Box")},
    {L"TListe", 0, nullptr, wxTRANSLATE("List")},
    {L"TDataTexte", ID_TOOL_TEXT, nullptr, wxTRANSLATE("Text")},
    {L"TDataGrid", 0, nullptr, wxTRANSLATE("Grid")},
    {L"TFont", 0, nullptr, wxTRANSLATE("Font")},
    {L"TDataRectangle", ID_TOOL_ROUNDED_RECTANGLE, nullptr, wxTRANSLATE("Rectangle")},
    {L"TSmallListe", 0, nullptr, wxTRANSLATE("Small List")},
    {L"TRect", 0, nullptr, wxTRANSLATE("TRec")},
    {L"TData", 0, nullptr, wxTRANSLATE("TData")},
    {L"TString", 0, nullptr, wxTRANSLATE("String")},
    {L"TVue", 0, nullptr, wxTRANSLATE("View")},
    {L"TBordure", 0, nullptr, wxTRANSLATE("Border")},
    {L"TPage", 0, nullptr, wxTRANSLATE("Page")},
    {L"TTableau", 0, nullptr, wxTRANSLATE("Table")},
    {L"TBrush", 0, nullptr, wxTRANSLATE("Brush")},
    {L"TPen", 0, nullptr, wxTRANSLATE("Pen")},
    {L"TSmallVue", 0, nullptr, wxTRANSLATE("Small View")},
    {L"TPolygone", 0, nullptr, wxTRANSLATE("Polygon")},
    {L"TPolyRectangle", ID_TOOL_RECTANGLE, nullptr, wxTRANSLATE("Rectangle")},
    {L"TClient", 0, nullptr, wxTRANSLATE("Client")},
    {L"TGroupBox", 0, nullptr, wxTRANSLATE("Group Box")},
    {L"TDataLine", ID_TOOL_LINE, nullptr, wxTRANSLATE("Line")},
    {L"TDataCercle", ID_TOOL_CIRCLE, nullptr, wxTRANSLATE("Circle / Ellipse")},
    {L"TDataImage", ID_TOOL_IMAGE, nullptr, wxTRANSLATE("Image")},
    {L"TDataGroup", 0, nullptr, wxTRANSLATE("Group of Objects")},
    {L"TEdit", 0, nullptr, wxTRANSLATE("Edit")},
    {L"TDataTexteRpt", 0, nullptr, wxTRANSLATE("Text Report")},
    {L"TApercu", 0, nullptr, wxTRANSLATE("Preview")},
    {L"TDataTexteHeure", ID_TOOL_CURRENT_TIME, nullptr, wxTRANSLATE("Hour")},
    {L"TDataTexteDate", ID_TOOL_CURRENT_DATE, nullptr, wxTRANSLATE("Date")},
    {L"TDataTexteChamp", 0, nullptr, wxTRANSLATE("Text Field")},
    {L"TDataTextePage", ID_TOOL_PAGE_NUMBER, nullptr, wxTRANSLATE("Page Number")},
    {L"TImageChamp", 0, nullptr, wxTRANSLATE("Image Field")},
    {L"TInfoChamp", 0, nullptr, wxTRANSLATE("Information Field")},
    {L"TDataSmallRect", 0, nullptr, wxTRANSLATE("Small Rectangle")},
    {L"TCmdLine", 0, nullptr, wxTRANSLATE("Command Line")},
    {L"TDataBezier", ID_TOOL_BEZIER, nullptr, wxTRANSLATE("Bezier")},
    {L"TDataSymbol", ID_TOOL_SYMBOL, nullptr, wxTRANSLATE("Symbol")},
    {L"TDataGroupSymbol", 0, nullptr, wxTRANSLATE("Group Symbol")},
    {L"TDataPolygone", ID_TOOL_POLYGON, nullptr, wxTRANSLATE("Polygon")},
    {L"TDataSin", ID_TOOL_SINE, nullptr, wxTRANSLATE("Sine")},
    {L"TSaverWindow", 0, nullptr, wxTRANSLATE("Screen Saver Window")},
    {L"TDataPolyLine", ID_TOOL_MULTILINE, nullptr, wxTRANSLATE("Multiline")},
    {L"TDataDim", ID_TOOL_DIMENSION, nullptr, wxTRANSLATE("Dimension")},
    {L"TDataFleche", ID_TOOL_ARROW, nullptr, wxTRANSLATE("Arrow")},
    {L"TToolbar", 0, nullptr, wxTRANSLATE("Toolbar")},
    {L"TDataBouton", 0, nullptr, wxTRANSLATE("Data Button")},
    {L"TControl", 0, nullptr, wxTRANSLATE("Control")},
    {L"TTabControl", 0, nullptr, wxTRANSLATE("Tab Control")},
    {L"TDataTexteNomFichier", ID_TOOL_DOCUMENT_NAME, nullptr, wxTRANSLATE("Filename")},
    {L"TImageEdl", 0, nullptr, wxTRANSLATE("Image Editor")},
    {L"TDataPolygoneReg", ID_TOOL_REGULAR_POLYGON, nullptr, wxTRANSLATE("Regular Polygon")},
    {L"TProgressBar", 0, nullptr, wxTRANSLATE("Progress Bar")},
    {L"TCombo", 0, nullptr, wxTRANSLATE("Combo Box")},
    {L"TDataString", 0, nullptr, wxTRANSLATE("DataString")},
    {L"TDataFreehand", ID_TOOL_FREEHAND, nullptr, wxTRANSLATE("Freehand Line")},
};

namespace {

// Record names are ASCII; a small open-addressing table of their bytes replaces a scan of the 66
// rows per record line (each record reads several names: its own and those of its parts).
class NameIndex
{
public:
    NameIndex()
    {
        for (int i = 0; i < KIND_COUNT; ++i) {
            std::string name;
            // Each wide character is narrowed to one byte, so m_names holds the bytes that readers
            // compare.
            for (const wchar_t* p = KindTable[i].recordName; *p; ++p)
                name += static_cast<char>(*p);
            m_names[i] = name;
        }
        // -1 marks an empty slot, where both insertion and Find stop.
        m_slots.fill(-1);
        // The first row of a name wins.
        for (int i = 0; i < KIND_COUNT; ++i) {
            // Empty names are never stored, so no row answers an empty word.
            if (m_names[i].empty() || Find(m_names[i]) != KIND_STREAMABLE) continue;
            size_t slot = Hash(m_names[i]);
            // Linear probing wraps by the mask, which needs kSlots to be a power of two. kSlots
            // must also exceed the number of distinct names; otherwise insertion would never find
            // a free slot and a miss in Find would loop forever.
            while (m_slots[slot] >= 0)
                slot = (slot + 1) & (kSlots - 1);
            m_slots[slot] = i;
        }
    }
    TObjectKind Find(std::string_view name) const
    {
        // A probe ends at an empty slot, meaning no such name, or at a row whose bytes equal the
        // word.
        for (size_t slot = Hash(name);; slot = (slot + 1) & (kSlots - 1)) {
            const int kind = m_slots[slot];
            if (kind < 0) return KIND_STREAMABLE;
            if (m_names[kind] == name) return static_cast<TObjectKind>(kind);
        }
    }
    std::string_view Name(int kind) const { return m_names[kind]; }

private:
    static constexpr size_t kSlots = 256;
    static size_t Hash(std::string_view name)
    {
        uint32_t h = 2166136261u; // FNV-1a
        for (unsigned char c : name)
            h = (h ^ c) * 16777619u;
        // Folding the high half onto the low before masking lets bits from all of the hash pick
        // the slot.
        return (h ^ (h >> 16)) & (kSlots - 1);
    }
    std::array<std::string, KIND_COUNT> m_names;
    std::array<int, kSlots> m_slots;
};

const NameIndex& GetNameIndex()
{
    // Built on the first call; C++ initializes a function-local static once, even when threads
    // race to it.
    static const NameIndex index;
    return index;
}

bool ValidKind(int kind)
{
    return kind >= 0 && kind < KIND_COUNT;
}

} // namespace

TObjectKind KindFromNameBytes(std::string_view name)
{
    if (name.empty()) return KIND_STREAMABLE;
    return GetNameIndex().Find(name);
}

TObjectKind KindFromName(const wxString& name)
{
    std::string bytes;
    bytes.reserve(name.length());
    for (wxUniChar c : name) {
        // A character of code 0x80 or above cannot belong to an ASCII record name, so the answer
        // is not-found rather than a match on truncated bytes.
        if (c.GetValue() >= 0x80) return KIND_STREAMABLE;
        bytes += static_cast<char>(c.GetValue());
    }
    return KindFromNameBytes(bytes);
}

TObjectKind KindFromName(const wchar_t* name)
{
    return name ? KindFromName(wxString(name)) : KIND_STREAMABLE;
}

TObjectKind KindFromCommand(int commandId)
{
    // Rows without a tool hold command 0, so 0 is refused instead of matching the first such row.
    // Otherwise the first row with the command wins.
    if (commandId == 0) return KIND_STREAMABLE;
    for (int i = 0; i < KIND_COUNT; ++i)
        if (KindTable[i].commandId == commandId) return static_cast<TObjectKind>(i);
    return KIND_STREAMABLE;
}

const wchar_t* GetKindName(int kind)
{
    return ValidKind(kind) ? KindTable[kind].recordName : nullptr;
}

std::string_view GetKindNameBytes(int kind)
{
    // An out-of-range kind gives an empty name, with which WriteRecordHead writes only the space
    // and version.
    return ValidKind(kind) ? GetNameIndex().Name(kind) : std::string_view("", 0);
}

wxString GetKindDisplayName(int kind)
{
    if (!ValidKind(kind)) return wxString();
    // wxTRANSLATE only marks the table texts for extraction; the translation is looked up here on
    // each call, in the current language.
    return wxGetTranslation(KindTable[kind].displayName);
}

int RegisterFactory(int kind, TObjectFactory factory)
{
    if (!ValidKind(kind)) return 0;
    // Replaces any factory set before; answers 1 on success and 0 for an out-of-range kind.
    KindTable[kind].factory = factory;
    return 1;
}

TObjectFactory GetFactory(int kind)
{
    return ValidKind(kind) ? KindTable[kind].factory : nullptr;
}

TStreamable* CreateObject(int kind, TClient* view, const wchar_t* option)
{
    const TObjectFactory factory = GetFactory(kind);
    // A kind with no factory yields null rather than an error.
    return factory ? factory(view, option) : nullptr;
}

TStreamable* CreateObjectForCommand(int commandId, TClient* view, const wchar_t* option)
{
    return CreateObject(KindFromCommand(commandId), view, option);
}

TObjectKind PeekKind(DStreamIn& in)
{
    // A stream that has already failed answers not-found and stays where it is.
    if (!in.IsOk()) return KIND_STREAMABLE;
    const long start = in.Tell();
    // A record name is ASCII, so its bytes decide; a word the text reader would refuse
    // (bad UTF-8, over 99 characters) cannot match a name either.
    char word[4 * 99];
    const size_t n = in.ReadRawWord(word, sizeof word);
    const TObjectKind kind = KindFromNameBytes(std::string_view(word, n));
    // Clearing any error from reading the word and seeking back leaves the stream where the caller
    // had it.
    in.ClearError();
    in.Seek(start);
    return kind;
}

TObjectKind FindNextRecord(DStreamIn& in)
{
    if (!in.IsOk()) return KIND_STREAMABLE;
    const long start = in.Tell();
    constexpr size_t kMaxChars = 255;
    char line[4 * kMaxChars];
    // Each pass reads one line. The loop ends on a section header, at the end of the input, or at
    // a line whose first word is a known record name.
    for (;;) {
        const long lineStart = in.Tell();
        // A line inside the read buffer is looked at where it lies; others are copied.
        const char* bytes = nullptr;
        size_t length = 0;
        if (!in.TakeBufferedLine(bytes, length, sizeof line)) {
            in.ReadRawLine(line, sizeof line, &length);
            if (!in.IsOk()) break; // the last line of the input is never taken
            bytes = line;
        }
        // Only a section or a record line matters, and only when the text reader would take it.
        if (length == 0 || (bytes[0] != '[' && bytes[0] != 'T')) continue;
        // The 255-character limit counts UTF-8 characters, not bytes, and the costly count runs
        // only when the bytes exceed it: 300 bytes of two-byte characters make 150 characters and
        // pass.
        if (!IsValidUtf8(bytes, length) || (length > kMaxChars && CountUtf8Chars(bytes, length) > kMaxChars))
            continue;
        // A section header ends the search as not-found, and the stream returns to where the
        // search began, not to the header.
        if (bytes[0] == '[') break;
        // The name runs up to the first stream whitespace. Byte 0 is known to be 'T', so the scan
        // starts at 1.
        size_t wordEnd = 1;
        while (wordEnd < length && !IsStreamWhitespace(static_cast<unsigned char>(bytes[wordEnd])))
            ++wordEnd;
        const TObjectKind kind = KindFromNameBytes(std::string_view(bytes, wordEnd));
        if (kind != KIND_STREAMABLE) {
            in.ClearError();
            // Back to the line's start, so the object's Read finds its own head.
            in.Seek(lineStart);
            return kind;
        }
    }
    in.ClearError();
    in.Seek(start);
    return KIND_STREAMABLE;
}

TStreamable* ReadObject(DStreamIn& in)
{
    if (!in.IsOk()) return nullptr;
    return ReadFoundObject(in, FindNextRecord(in));
}

TStreamable* ReadFoundObject(DStreamIn& in, TObjectKind kind)
{
    if (!in.IsOk() || kind == KIND_STREAMABLE) return nullptr;
    // The position after the search: a Read that consumes nothing from here yields no object.
    const long start = in.Tell();
    TStreamable* obj = CreateObject(kind, nullptr, nullptr);
    if (!obj) return nullptr;
    obj->Read(in);
    if (in.Tell() == start) {
        delete obj;
        return nullptr;
    }
    return obj;
}

DStreamIn& ReadStreamable(DStreamIn& in, TStreamable& obj)
{
    return obj.Read(in);
}

DStreamOut& WriteStreamable(DStreamOut& out, const TStreamable& obj)
{
    return obj.Write(out);
}
