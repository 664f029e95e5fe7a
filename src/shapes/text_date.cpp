#include "shapes/text_date.h"

#include "base/command_ids.h"
#include "model/registry.h"
#include "units/dates.h"

TDataTexteDate::TDataTexteDate(TClient* view, int x, int y)
    : TDataTexteField(KIND_DATA_TEXTE_DATE, kDefaultStyle, view, x, y)
{
}

TDataTexteDate::~TDataTexteDate() = default;

void TDataTexteDate::Register()
{
    RegisterFactory(KIND_DATA_TEXTE_DATE, &TDataTexteDate::Create);
}

// The interactive placing needs the canvas; until then only the reader's blank object is made.
TStreamable* TDataTexteDate::Create(TClient* view, const wchar_t* /*option*/)
{
    if (view) return nullptr;
    return new TDataTexteDate(nullptr, 0, 0);
}

int TDataTexteDate::UpdateText()
{
    return ShowContent(FormatTodayDate(style));
}

uint64_t TDataTexteDate::GetCommandMask() const
{
    uint64_t mask = 0;
    for (int bit : {0, 1, 30, 2, 11, 36, 21, 13})
        mask |= CommandBit(bit);
    return mask;
}

TData* TDataTexteDate::Clone(TData* target, int flag) const
{
    if (!target) target = new TDataTexteDate(nullptr, 0, 0);
    TDataTexteRpt::Clone(target, flag);
    if (auto* copy = dynamic_cast<TDataTexteDate*>(target)) copy->style = style;
    return target;
}
