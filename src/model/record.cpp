#include "model/record.h"

#include "model/registry.h"
#include "model/stream.h"
#include "model/streamable.h"

bool ReadRecordHead(DStreamIn& in, int kind, int32_t& version)
{
    int kindRead = 0;
    return ReadRecordHead(in, {kind}, kindRead, version);
}

bool ReadRecordHead(DStreamIn& in, std::initializer_list<int> kinds, int& kindRead, int32_t& version)
{
    const TObjectKind next = PeekKind(in);
    if (next == KIND_STREAMABLE) return false;
    for (int kind : kinds) {
        if (kind == next) {
            char name[4 * kRecordNameChars];
            in.ReadRawWord(name, sizeof name);
            in.ReadInt(version);
            kindRead = kind;
            return true;
        }
    }
    return false;
}

void EndRecordHead(DStreamIn& in, int32_t version, int32_t readerVersion)
{
    if (version > readerVersion) in.Skip(kRecordSkipBytes, '\n');
}

DStreamOut& WriteRecordHead(DStreamOut& out, int kind, int32_t version)
{
    out.WriteWide(GetKindName(kind));
    out.PutChar(' ');
    return out.WriteInt(version);
}

DStreamOut& WritePart(DStreamOut& out, const TStreamable& part)
{
    out.PutChar('\t');
    return part.Write(out);
}
