/*
 * Shows the current time as the text, with seconds only in the hours-minutes-seconds style.
 * UpdateText formats the time at the moment it is called and passes it to ShowContent, which lays
 * the text out again only on a change. Create places a new one at the clicked point, and Clone
 * copies the report part and then the style.
 */
#include "shapes/text_time.h"

#include "base/command_ids.h"
#include "model/data_view.h"
#include "model/registry.h"
#include "shapes/format_menus.h"
#include "units/dates.h"

TDataTexteHeure::TDataTexteHeure(TClient* view, int x, int y)
    : TDataTexteField(KIND_DATA_TEXTE_HEURE, kDefaultStyle, view, x, y)
{
}

TDataTexteHeure::~TDataTexteHeure() = default;

void TDataTexteHeure::Register()
{
    RegisterFactory(KIND_DATA_TEXTE_HEURE, &TDataTexteHeure::Create);
}

// Placed at the clicked corner; the content is computed when the document takes it.
TStreamable* TDataTexteHeure::Create(TClient* view, const wchar_t* /*option*/)
{
    if (!view) return new TDataTexteHeure(nullptr, 0, 0);
    return CreateAtClickedPoint(
        view, 0, [view](const wxPoint& corner) { return new TDataTexteHeure(view, corner.x, corner.y); });
}

int TDataTexteHeure::UpdateText()
{
    // Any style other than VS_TIME_HMS, the default included, gives hours and minutes.
    return ShowContent(style == VS_TIME_HMS ? FormatNowHMS() : FormatNowHM());
}

bool TDataTexteHeure::ChooseFormat(TClient* view)
{
    return ChooseTimeStyle(view, style, 0);
}

uint64_t TDataTexteHeure::GetCommandMask() const
{
    uint64_t mask = 0;
    for (int bit : {0, 1, 30, 2, 11, 36, 21, 13})
        mask |= CommandBit(bit);
    return mask;
}

TData* TDataTexteHeure::Clone(TData* target, int flag) const
{
    // A copy into an object of another report kind gets the text but not the style.
    if (!target) target = new TDataTexteHeure(nullptr, 0, 0);
    TDataTexteRpt::Clone(target, flag);
    if (auto* copy = dynamic_cast<TDataTexteHeure*>(target)) copy->style = style;
    return target;
}
