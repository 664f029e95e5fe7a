// The preset look-up for a page lives apart from the preset table, so the units need the page
// only here.
#include "model/page.h"
#include "units/unit.h"

int TUnites::FindPresetForPage(const TPage* page)
{
    if (!page) return -1;
    TUnite unit(nullptr, 100, 1.0, 0, 10, 10, UNIT_PIXEL);
    page->GetUnit(unit);
    return FindPreset(unit);
}
