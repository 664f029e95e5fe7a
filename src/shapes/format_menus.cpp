/*
 * Builds popup menus of samples for picking a time or date style. Every item formats the same
 * value in its own style, so the user sees the text each style gives. The chosen item's id is the
 * style number, and it is written back into the caller's style.
 */
#include "shapes/format_menus.h"

#include <cstdint>
#include <initializer_list>

#include <wx/intl.h>

#include "base/popup_menu.h"
#include "units/dates.h"
#include "units/typed_value.h"

namespace {

// Each sample is cut to this many characters so the menu stays narrow.
constexpr int kSampleChars = 30;

// One check item per style, its id the style number, the current style ticked.
bool ChooseStyle(TClient* view, uint16_t& style, const wxString& title, TValueType type, int32_t value,
                 std::initializer_list<int> styles)
{
    TPopupMenu menu;
    menu.SetTitle(title);
    for (int each : styles)
        menu.AppendCheck(FormatTypedValue(&value, type, static_cast<TValueStyle>(each), 0).Left(kSampleChars),
                         each);
    menu.Check(style, true);
    const int chosen = menu.Show(view);
    // An answer of 0 leaves the caller's style untouched and reports no choice.
    if (chosen == 0) return false;
    style = static_cast<uint16_t>(chosen);
    return true;
}

} // namespace

bool ChooseTimeStyle(TClient* view, uint16_t& style, int seconds)
{
    if (seconds == 0) seconds = GetNowSeconds();
    // A time of 0 cannot be told apart from "now", so at midnight no menu is shown and false is
    // returned.
    if (seconds == 0) return false;
    return ChooseStyle(view, style, _("Time Format"), ValueTypeOf(VK_HEURE), seconds,
                       {VS_TIME_HM, VS_TIME_HMS});
}

bool ChooseDateStyle(TClient* view, uint16_t& style, int julianDay)
{
    if (julianDay == 0) julianDay = GetTodayJulianDay();
    return ChooseStyle(view, style, _("Date Format"), ValueTypeOf(VK_DATE), julianDay,
                       {VS_DATE_YY_MM_DD, VS_DATE_YYYY_MM_DD, VS_DATE_DD_MM_YY, VS_DATE_DD_MM_YYYY,
                        VS_DATE_D_MON_YYYY, VS_DATE_D_MONTH_YYYY, VS_DATE_WEEKDAY_D_MONTH_YYYY,
                        VS_DATE_MM_DD_YY, VS_DATE_MM_DD_YYYY, VS_DATE_MONTH_D_YYYY, VS_DATE_MONTH_D_YYYY_2,
                        VS_DATE_WEEKDAY_MONTH_D_YYYY});
}
