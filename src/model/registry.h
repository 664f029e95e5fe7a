// The class registry: record names, creating commands, factories and display names by kind.
#pragma once

#include <string_view>

#include <wx/string.h>

#include "model/streamable.h"

class TClient;
class DStreamIn;
class DStreamOut;

// With a null view: a blank object for the stream reader. With a view: the interactive creation
// of the object on that canvas (option "Rounded", "Spline" or null); null when the user cancels.
using TObjectFactory = TStreamable* (*)(TClient* view, const wchar_t* option);

struct TKindInfo
{
    const wchar_t* recordName;
    int commandId;
    TObjectFactory factory;
    const char* displayName; // English source text, translated by GetKindDisplayName
};

extern TKindInfo KindTable[KIND_COUNT];

TObjectKind KindFromName(const wxString& name);
TObjectKind KindFromName(const wchar_t* name);
// The same look-up over the record name's bytes (record names are ASCII).
TObjectKind KindFromNameBytes(std::string_view name);
TObjectKind KindFromCommand(int commandId);
const wchar_t* GetKindName(int kind);
// The record name's bytes (ASCII), empty for an invalid kind; for writers.
std::string_view GetKindNameBytes(int kind);
wxString GetKindDisplayName(int kind);
int RegisterFactory(int kind, TObjectFactory factory);
TObjectFactory GetFactory(int kind);
TStreamable* CreateObject(int kind, TClient* view, const wchar_t* option);
TStreamable* CreateObjectForCommand(int commandId, TClient* view, const wchar_t* option);

TObjectKind PeekKind(DStreamIn& in);
TObjectKind FindNextRecord(DStreamIn& in);
TStreamable* ReadObject(DStreamIn& in);
// The record FindNextRecord has just found (the input at its start, kind its answer), so a
// reader that looked for it does not look again.
TStreamable* ReadFoundObject(DStreamIn& in, TObjectKind kind);
DStreamIn& ReadStreamable(DStreamIn& in, TStreamable& obj);
DStreamOut& WriteStreamable(DStreamOut& out, const TStreamable& obj);
