/*
 * A text object holding one string: it answers for its own kind or any TData kind, and clones by
 * copying the base data, then the text.
 */
#include "model/data_string.h"

TDataString::TDataString(const wxString& initial) : text(initial)
{
    m_kind = KIND_DATA_STRING;
}

TDataString::~TDataString() = default;

bool TDataString::IsKindOf(int kind) const
{
    return kind == KIND_DATA_STRING || TData::IsKindOf(kind);
}

TData* TDataString::Clone(TData* target, int flag) const
{
    TDataString* copy = target ? dynamic_cast<TDataString*>(target) : new TDataString();
    // A target that is not a TDataString gets only the base data copied.
    if (!copy) return TData::Clone(target, flag);
    TData::Clone(copy, flag);
    copy->text = text;
    return copy;
}
