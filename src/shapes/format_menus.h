// The "Format" menus of the time and date texts: samples of the time or date in each style, the
// current style ticked; choosing one gives its style.
#pragma once

#include <cstdint>

class TClient;

// seconds: the time of day shown (0: now). Nothing is shown at midnight itself.
bool ChooseTimeStyle(TClient* view, uint16_t& style, int seconds);
// julianDay: the date shown (0: today).
bool ChooseDateStyle(TClient* view, uint16_t& style, int julianDay);
