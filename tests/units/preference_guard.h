// Sets the separator preferences for one test and puts the previous values back afterwards.
#pragma once

#include "base/preferences.h"

class SeparatorGuard
{
public:
    SeparatorGuard(wchar_t decimal, wchar_t date) : m_decimal(PrefDecimalSeparator), m_date(PrefDateSeparator)
    {
        PrefDecimalSeparator = decimal;
        PrefDateSeparator = date;
    }
    ~SeparatorGuard()
    {
        PrefDecimalSeparator = m_decimal;
        PrefDateSeparator = m_date;
    }

private:
    wchar_t m_decimal;
    wchar_t m_date;
};
