// The preset look-up for a page lives with the page: the units sit below the model and know no page.
#include "model/page.h"
#include "units/unit.h"

int TUnites::FindPresetForPage(const TPage* page)
{
    if (!page) return -1;
    TUnite unit(nullptr, 100, 1.0, 0, 10, 10, UNIT_PIXEL);
    page->GetUnit(unit);
    return FindPreset(unit);
}
