/*
 * Runs the importing thread under the locale named in the settings, using the per-thread uselocale
 * and newlocale calls so that the process-wide locale is left alone. The constructor notes the
 * thread's current handle, then Init applies the name to the first category and, when one is set,
 * to the second, building on the result of the first. The destructor puts the noted handle back
 * and frees the locale object Init made. Construction and destruction belong on the same thread,
 * since uselocale acts on its caller.
 */
#include "transcripts/textimport/CTxImportLocale.h"

#include "platform/devkitcx/CCXLogger.h"

#include <langinfo.h>

namespace {

// Both tables are indexed by Category, so their order has to follow the enum; Clamp keeps the
// index within 0 to 5.
const int kRunTimeCategory[] = {LC_ALL, LC_COLLATE, LC_CTYPE, LC_MONETARY, LC_NUMERIC, LC_TIME};
const int kRunTimeMask[] = {LC_ALL_MASK, LC_COLLATE_MASK, LC_CTYPE_MASK, LC_MONETARY_MASK, LC_NUMERIC_MASK,
                            LC_TIME_MASK};

// The run time's order of the composite name.
struct SNamedCategory {
    int category;
    const char* name;
};
const SNamedCategory kComposite[] = {{LC_CTYPE, "LC_CTYPE"},       {LC_NUMERIC, "LC_NUMERIC"},
                                     {LC_TIME, "LC_TIME"},         {LC_COLLATE, "LC_COLLATE"},
                                     {LC_MONETARY, "LC_MONETARY"}, {LC_MESSAGES, "LC_MESSAGES"}};

std::string NameOf(int runTimeCategory)
{
    // A null handle queries without changing anything. LC_GLOBAL_LOCALE means the thread has no
    // locale of its own, so setlocale is asked instead of nl_langinfo_l.
    locale_t current = uselocale(static_cast<locale_t>(nullptr));
    if (current == LC_GLOBAL_LOCALE) {
        const char* name = setlocale(runTimeCategory, nullptr);
        return name ? name : "";
    }
    const char* name = nl_langinfo_l(_NL_LOCALE_NAME(runTimeCategory), current);
    return name ? name : "";
}

} // namespace

CTxImportLocale::CTxImportLocale()
{
    ReadInt("LocaleCategory1", m_firstCategory, catCType);
    ReadInt("LocaleCategory2", m_secondCategory, -1);
    QVFC::LString name;
    ReadString("LocaleSetting", name, "C", 256);
    m_localeName = static_cast<const char*>(name);
    m_previousText = QueryLocale(catAll);
    m_previous = uselocale(static_cast<locale_t>(nullptr));
    Init(m_firstCategory, m_localeName.c_str());
    if (m_secondCategory >= 0)
        Init(m_secondCategory, m_localeName.c_str());
}

CTxImportLocale::~CTxImportLocale()
{
    // Switched back first: freeing m_owned while the thread still uses it would leave the thread
    // on a dead locale.
    uselocale(m_previous);
    if (m_owned)
        freelocale(m_owned);
    CXLogPPDebugF("CTxImportLocale::~CTxImportLocale(): Locale restored to: %s", CurrentLocale(catAll).c_str());
}

void CTxImportLocale::Init(int category, const char* locale)
{
    category = Clamp(category);
    const char* name = locale ? locale : "";
    CXLogPPDebugF("Setting locale for category: %s to: \"%s\"", CategoryName(category), name);
    // newlocale takes over its base on success, so it gets a copy and m_previous stays intact. The
    // copy also carries the other categories along, including one set by an earlier Init. On
    // failure the copy still has to be freed here.
    locale_t base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
    if (base) {
        locale_t changed = newlocale(kRunTimeMask[category], name, base);
        if (!changed) {
            freelocale(base);
        } else {
            uselocale(changed);
            if (m_owned)
                freelocale(m_owned);
            m_owned = changed;
        }
    }
    CXLogPPDebugF("Locale is now: %s", CurrentLocale(catAll).c_str());
}

std::string CTxImportLocale::QueryLocale(int category)
{
    category = Clamp(category);
    std::string text = CurrentLocale(category);
    if (category == catAll)
        CXLogPPDebugF("Currently set locale: %s", text.c_str());
    else
        CXLogPPDebugF("Currently set locale (%s): %s", CategoryName(category), text.c_str());
    return text;
}

std::string CTxImportLocale::CurrentLocale(int category)
{
    category = Clamp(category);
    if (category != catAll)
        return NameOf(kRunTimeCategory[category]);
    if (uselocale(static_cast<locale_t>(nullptr)) == LC_GLOBAL_LOCALE)
        return NameOf(LC_ALL);
    // With LC_CTYPE set to "C" in an otherwise en_US.UTF-8 thread the names differ, and the result
    // starts "LC_CTYPE=C;LC_NUMERIC=en_US.UTF-8;".
    const std::string first = NameOf(kComposite[0].category);
    bool same = true;
    for (const SNamedCategory& c : kComposite)
        same = same && NameOf(c.category) == first;
    if (same)
        return first;
    std::string composite;
    for (const SNamedCategory& c : kComposite) {
        if (!composite.empty())
            composite += ';';
        composite += c.name;
        composite += '=';
        composite += NameOf(c.category);
    }
    return composite;
}

const char* CTxImportLocale::CategoryName(int category)
{
    static const char* const kNames[] = {"LC_ALL", "LC_COLLATE", "LC_CTYPE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME"};
    return kNames[Clamp(category)];
}
