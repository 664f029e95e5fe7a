// The shape all records share: a head line "<record name> <version> <fields...>", then one
// tab-led line per part, the base class's record last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

class DStreamIn;
class DStreamOut;
class TStreamable;

// Longest record name word a reader accepts.
constexpr size_t kRecordNameChars = 99;
// What a reader drops of a head line written by a newer version.
constexpr size_t kRecordSkipBytes = 32000;

// When the next record is of the kind, consumes its name and version and returns true;
// otherwise consumes nothing and returns false.
bool ReadRecordHead(DStreamIn& in, int kind, int32_t& version);
// The same for a record that may come under several names; kindRead tells which one it was.
bool ReadRecordHead(DStreamIn& in, std::initializer_list<int> kinds, int& kindRead, int32_t& version);
// After the fields this reader knows: drops the rest of the head line of a newer record.
void EndRecordHead(DStreamIn& in, int32_t version, int32_t readerVersion);

// Writes the record name of the kind, a space and the version.
DStreamOut& WriteRecordHead(DStreamOut& out, int kind, int32_t version);
// Writes a tab and the part's whole record.
DStreamOut& WritePart(DStreamOut& out, const TStreamable& part);
