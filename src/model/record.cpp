#include "model/record.h"

#include "model/registry.h"
#include "model/stream.h"
#include "model/streamable.h"

bool ReadRecordHead(DStreamIn& in, int kind, int32_t& version)
{
    // Most heads are the expected name, whole in the read buffer: compared in place.
    if (in.TakeName(GetKindNameBytes(kind))) {
        in.ReadInt(version);
        return true;
    }
    int kindRead = 0;
    return ReadRecordHead(in, {kind}, kindRead, version);
}

bool ReadRecordHead(DStreamIn& in, std::initializer_list<int> kinds, int& kindRead, int32_t& version)
{
    const long start = in.Tell();
    if (start < 0) return false;
    // The name is read once: a reader that takes the record goes on from there.
    char name[4 * kRecordNameChars];
    const size_t length = in.ReadRawWord(name, sizeof name);
    const TObjectKind next = KindFromNameBytes(std::string_view(name, length));
    bool wanted = false;
    for (int kind : kinds)
        wanted = wanted || (next != KIND_STREAMABLE && kind == next);
    if (wanted && in.IsOk()) {
        in.ReadInt(version);
        kindRead = next;
        return true;
    }
    in.ClearError();
    in.Seek(start);
    if (!wanted) return false;
    // The name ended the input: read it again as the error state requires.
    in.ReadRawWord(name, sizeof name);
    in.ReadInt(version);
    kindRead = next;
    return true;
}

void EndRecordHead(DStreamIn& in, int32_t version, int32_t readerVersion)
{
    if (version > readerVersion) in.Skip(kRecordSkipBytes, '\n');
}

DStreamOut& WriteRecordHead(DStreamOut& out, int kind, int32_t version)
{
    const std::string_view name = GetKindNameBytes(kind);
    out.Write(name.data(), name.size());
    out.PutChar(' ');
    return out.WriteInt(version);
}

DStreamOut& WritePart(DStreamOut& out, const TStreamable& part)
{
    out.PutChar('\t');
    return part.Write(out);
}
