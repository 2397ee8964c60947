#pragma once
// The C run-time locale an import runs under, from the "ImportWiz" settings: set for the
// importing thread only while the object lives, and the thread's earlier locale put back when
// it is destroyed, so other threads classify characters as before.
#include "foundation/settings/CZelSettings.h"

#include <locale.h>

#include <string>

class CTxImportLocale : public CZelSettings {
public:
    // Categories as the settings number them; a value below 0 counts as 0, above 5 as 5.
    enum Category { catAll = 0, catCollate = 1, catCType = 2, catMonetary = 3, catNumeric = 4, catTime = 5 };

    // Reads "LocaleCategory1" (default 2), "LocaleCategory2" (default -1, none) and
    // "LocaleSetting" (default "C") and sets the locale of each category given.
    CTxImportLocale();
    ~CTxImportLocale() override;
    CTxImportLocale(const CTxImportLocale&) = delete;
    CTxImportLocale& operator=(const CTxImportLocale&) = delete;

    const char* GetSectionName() override { return "ImportWiz"; }

    // A name the run time does not know leaves the category as it was.
    void Init(int category, const char* locale);
    // The calling thread's locale of the category; for category 0 the whole locale, one name
    // when every category has it, else "LC_CTYPE=...;LC_NUMERIC=...;..." as the run time writes it.
    std::string QueryLocale(int category);
    static const char* CategoryName(int category);
    static int Clamp(int category) { return category < 0 ? 0 : (category > 5 ? 5 : category); }

private:
    static std::string CurrentLocale(int category);

    std::string m_previousText;
    locale_t m_previous = nullptr;
    locale_t m_owned = nullptr;
    std::string m_localeName;
    int m_firstCategory = catCType;
    int m_secondCategory = -1;
};
