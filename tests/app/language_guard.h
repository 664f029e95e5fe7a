// Gives one test a display language and puts English back afterwards, as the other tests expect.
#pragma once

#include "app/language.h"
#include "base/preferences.h"

class LanguageGuard
{
public:
    explicit LanguageGuard(long language) : m_saved(PrefDisplayLanguage)
    {
        AddCatalogLookupPrefix(DREVON_BUILD_DIR);
        SetupLanguage(language);
    }
    ~LanguageGuard()
    {
        SetupLanguage(DISPLAY_LANGUAGE_ENGLISH);
        PrefDisplayLanguage = m_saved;
    }

private:
    long m_saved;
};
