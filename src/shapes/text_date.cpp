#include "shapes/text_date.h"

#include "app/command_ids.h"
#include "model/registry.h"
#include "units/dates.h"

TDataTexteDate::TDataTexteDate(TClient* view, int x, int y) : TDataTexteRpt(view, x, y)
{
    m_kind = KIND_DATA_TEXTE_DATE;
    SetFlag(DATA_FIELD_TEXT, true);
    layoutMode = TEXT_LAYOUT_SINGLE_LINE;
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

DStreamIn& TDataTexteDate::Read(DStreamIn& in)
{
    return ReadField(in, KIND_DATA_TEXTE_DATE, style);
}

DStreamOut& TDataTexteDate::Write(DStreamOut& out) const
{
    return WriteField(out, KIND_DATA_TEXTE_DATE, style);
}

int TDataTexteDate::UpdateText()
{
    return ShowContent(FormatTodayDate(style));
}

int TDataTexteDate::HandleMessage(int code, int a, int b, void* data)
{
    if (code == ID_UPDATE_FIELDS) return UpdateText();
    return TDataTexteRpt::HandleMessage(code, a, b, data);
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
