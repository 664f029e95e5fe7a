/*
 * Shows today's date as the text of a field. UpdateText formats the date in the stored style and
 * passes it to ShowContent, which lays the text out only when it changed. Register makes Create
 * the factory for this kind, and Clone copies the report part before the style.
 */
#include "shapes/text_date.h"

#include "base/command_ids.h"
#include "model/data_view.h"
#include "model/registry.h"
#include "shapes/format_menus.h"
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

// Placed at the clicked corner; the content is computed when the document takes it.
TStreamable* TDataTexteDate::Create(TClient* view, const wchar_t* /*option*/)
{
    // With no view there is no click to wait for, so the result is a bare object at the origin.
    if (!view) return new TDataTexteDate(nullptr, 0, 0);
    return CreateAtClickedPoint(
        view, 0, [view](const wxPoint& corner) { return new TDataTexteDate(view, corner.x, corner.y); });
}

int TDataTexteDate::UpdateText()
{
    // An unknown style formats to an empty string, which ShowContent ignores, so the old text
    // stays.
    return ShowContent(FormatTodayDate(style));
}

bool TDataTexteDate::ChooseFormat(TClient* view)
{
    return ChooseDateStyle(view, style, 0);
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
