/*
 * Gives the streamable base its do-nothing behaviour: Read and Write touch no bytes, IsKindOf
 * matches nothing, and the type name is looked up from m_kind.
 */
#include "model/streamable.h"

#include "model/registry.h"
#include "model/stream.h"

TStreamable::~TStreamable() = default;

DStreamIn& TStreamable::Read(DStreamIn& in)
{
    return in;
}

DStreamOut& TStreamable::Write(DStreamOut& out) const
{
    return out;
}

bool TStreamable::IsKindOf(int) const
{
    return false;
}

wxString TStreamable::GetTypeName() const
{
    return GetKindDisplayName(m_kind);
}
