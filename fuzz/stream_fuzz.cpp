// Feeds arbitrary bytes to the stream readers: section search, words, lines, numbers and the
// record scanner.
#include <cstddef>
#include <cstdint>

#include "model/registry.h"
#include "model/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DStreamIn in;
    in.OpenMemory(data, size);
    static const char* const kSections[] = {"PAGE TData", "PAGE TData-Version", "PAGE TClient", "PAGE Layers", ""};
    for (const char* name : kSections) {
        if (!FindSection(in, name)) continue;
        wxString text;
        in.ReadWord(text, 40);
        in.ReadLine(text, 255);
        in.ReadLineCP1252(text, 255);
        int32_t i;
        uint32_t u;
        uint16_t s;
        double d;
        in.ReadInt(i).ReadUInt(u).ReadUShort(s).ReadDouble(d);
        char bytes[16];
        in.ReadBytes(bytes, sizeof bytes);
        in.Skip(64, '\n');
        in.SkipWhitespace();
    }
    in.ClearError();
    in.Seek(0);
    for (int guard = 0; guard < 10000 && in.IsOk(); ++guard) {
        const long before = in.Tell();
        PeekKind(in);
        if (FindNextRecord(in) == KIND_STREAMABLE) break;
        delete ReadObject(in);
        if (in.Tell() == before) in.Skip(32000, '\n');
    }
    return 0;
}
