// The object sections of a document file: symbol definitions, data version and the objects.
#include <vector>

#include <wx/string.h>

#include "model/data.h"
#include "model/data_group.h"
#include "model/data_managed.h"
#include "model/data_manager.h"
#include "model/document_sections.h"
#include "model/registry.h"
#include "model/stream.h"
#include "model/symbol.h"

namespace {

bool IsSaved(const TData* object)
{
    return object && !(object->GetFlags() & DATA_NOT_SAVED);
}

// Once the members are in the document the group shells (nested ones too) are dropped, and so
// are the definitions the document did not take.
void DeleteGroupShells(TDataGroup* group)
{
    for (int i = 0; i < group->GetCount(); ++i) {
        TData* member = group->GetChild(i);
        if (TDataGroup* inner = TDataGroup::AsPlainGroup(member))
            DeleteGroupShells(inner);
        else if (member && member->IsKindOf(KIND_DATA_GROUP_SYMBOL))
            DeleteReadObject(member); // a definition is never taken as a document object
    }
    group->Clear();
    delete group;
}

} // namespace

int TDataManager::GetDataVersion()
{
    return DOCUMENT_VERSION;
}

int TDataManager::WriteSymbolRecords(DStreamOut& out) const
{
    int written = 0;
    for (int i = 0; i < m_symbols.GetCount(); ++i) {
        const TDataGroupSymbol* definition = m_symbols.Get(i);
        if (!IsSaved(definition)) continue;
        definition->Write(out);
        ++written;
    }
    return written;
}

int TDataManager::WriteSymbolsSection(DStreamOut& out) const
{
    int count = 0;
    for (int i = 0; i < m_symbols.GetCount(); ++i)
        if (IsSaved(m_symbols.Get(i))) ++count;
    WriteSection(out, kSymbolsSectionName);
    out.WriteInt(0).PutChar(' ').WriteInt(count).PutChar('\n');
    if (count) WriteSymbolRecords(out);
    return 1;
}

int TDataManager::WriteObjects(DStreamOut& out) const
{
    int written = 0;
    const int count = m_objects.GetCount();
    for (int i = 0; i < count; ++i) {
        const TData* object = m_objects.Get(i);
        if (!IsSaved(object)) continue;
        object->Write(out);
        ++written;
    }
    return written;
}

int TDataManager::WriteDocument(DStreamOut& out) const
{
    WriteSymbolsSection(out);
    WriteSection(out, kDataVersionSectionName);
    out.WriteInt(0).PutChar(' ').WriteInt(DOCUMENT_VERSION).PutChar('\n');
    int count = 0;
    for (int i = 0; i < m_objects.GetCount(); ++i)
        if (IsSaved(m_objects.Get(i))) ++count;
    WriteSection(out, kDataSectionName);
    out.WriteInt(count).PutChar('\n');
    if (count) WriteObjects(out);
    return out.IsOk() ? 1 : 0;
}

int TDataManager::ReadDataVersion(DStreamIn& in)
{
    return ReadDocumentDataVersion(in);
}

TStreamable* TDataManager::ReadSymbolRecord(DStreamIn& in)
{
    if (PeekKind(in) != KIND_DATA_GROUP_SYMBOL) return nullptr;
    TStreamable* record = ReadObject(in);
    // A damaged head line makes the reader go on to a later record of another kind.
    if (record && !dynamic_cast<TDataGroupSymbol*>(record)) {
        DeleteReadObject(record);
        return nullptr;
    }
    return record;
}

int TDataManager::ReadSymbolRecords(DStreamIn& in, int count)
{
    // Checked together once all are read: a definition may use one that follows it.
    std::vector<TDataGroupSymbol*> read;
    for (int i = 0; i < count && in.IsOk(); ++i) {
        in.ClearEndReached();
        TStreamable* record = ReadSymbolRecord(in);
        if (!record) break;
        read.push_back(static_cast<TDataGroupSymbol*>(record));
        // A definition that ran into the end of the file lost what followed.
        if (in.HasReachedEnd()) m_readIncomplete = true;
    }
    if (static_cast<int>(read.size()) < count) m_readIncomplete = true;
    const std::vector<TDataGroupSymbol*> refused = AddSymbols(read, &m_readMessages);
    for (TDataGroupSymbol* definition : refused)
        DeleteReadObject(definition);
    return static_cast<int>(read.size() - refused.size());
}

int TDataManager::ReadSymbolsSection(DStreamIn& in)
{
    if (!FindDocumentSection(in, kSymbolsSectionName)) return 0;
    int32_t unused = 0;
    int32_t count = 0;
    in.ReadInt(unused).ReadInt(count);
    return count > 0 ? ReadSymbolRecords(in, count) : 0;
}

int TDataManager::ReadObjects(DStreamIn& in, int* records)
{
    int taken = 0;
    int found = 0;
    for (;;) {
        // The end of the objects is the end of the input or the next section; any record before
        // it that does not read means the records after it are lost.
        if (!in.IsOk()) break;
        const TObjectKind kind = FindNextRecord(in);
        if (kind == KIND_STREAMABLE) break;
        in.ClearEndReached();
        TStreamable* record = ReadFoundObject(in, kind);
        if (!record) {
            m_readIncomplete = true;
            break;
        }
        ++found;
        // A record that ran into the end of the file was cut short, even when its reader went
        // back from the end to look for an optional part.
        if (in.HasReachedEnd()) m_readIncomplete = true;
        TData* object = dynamic_cast<TData*>(record);
        if (!object || !object->IsKindOf(KIND_DATA)) {
            DeleteReadObject(record);
            m_readIncomplete = true;
            break;
        }
        const int before = m_objects.GetCount();
        if (!AddToList(object)) {
            RemoveFromList(object);
            DeleteReadObject(object);
            m_readIncomplete = true;
            break;
        }
        // A plain group stands for its members, which take its place in the list.
        TDataGroup* group = TDataGroup::AsPlainGroup(object);
        if (group) DeleteGroupShells(group);
        for (int i = before; i < m_objects.GetCount(); ++i) {
            NotifyObservers(m_objects.Get(i), NOTIFY_ADDED);
            ++taken;
        }
    }
    if (records) *records = found;
    return taken;
}

int TDataManager::ReadDocument(DStreamIn& in)
{
    m_readMessages.Clear();
    m_readIncomplete = false;
    ReadSymbolsSection(in);
    if (!FindDocumentSection(in, kDataSectionName)) return 0;
    int32_t count = 0;
    in.ClearEndReached();
    in.ReadInt(count);
    // A file that ends at the count, or before it, is cut within the object section.
    if (in.HasReachedEnd()) m_readIncomplete = true;
    // The count says whether objects follow, and how many at least: reading goes on to the next
    // section, and fewer records mean the file was cut.
    if (count == 0) return 0;
    int records = 0;
    const int taken = ReadObjects(in, &records);
    if (records < count) m_readIncomplete = true;
    return taken;
}
