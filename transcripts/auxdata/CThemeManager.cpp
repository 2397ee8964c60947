/*
 * Keeps every print theme of the running program and decides which one a transcript uses.
 * Ownership sits in m_owned, while the name, GUID and pending maps only borrow pointers, so a
 * theme has to leave the maps before it is destroyed. In theme-tree mode the themes live under the
 * "Themes" registry key, are registered with their metadata alone and get the rest on first
 * lookup. In single-theme mode there is just the no-theme, kept in the older flat sections.
 * Settings are loaded before themes, since the stored names steer which themes are looked up or
 * created. Matching a transcript builds an unregistered theme from its data, compares that with
 * the registered ones and adds a new theme only if none is equal.
 */
#include "transcripts/auxdata/CThemeManager.h"

#include "fileutil/text/CZelRegistry.h"
#include "fileutil/text/GuidText.h"
#include "foundation/text/CStopWatch.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/auxdata/ThemeFileOps.h"

#include <atomic>
#include <algorithm>
#include <cinttypes>
#include <iterator>
#include <cstdlib>
#include <strings.h>

namespace {
CThemeManager* g_pThemeManager = nullptr;
// Carries the argument of DestroyThemeManager into the destructor, which cannot take one.
bool g_bSaveOnExit = false;

// Used twice: the constructor subscribes to these classes, and OnEvent drops an event whose class
// is not listed. A class added here is therefore both received and handled.
constexpr int kSubscribedClasses[] = {12200, 14800, 12700, 14100, 14200, 14300, 14400, 14500, 14600, 15200, 16000};

struct LegacySection {
    int kind;
    const char* section;
};
// One entry for each of the thirteen print setup kinds. Placing, loading and saving the flat
// sections all walk this table, so a kind left out would keep its old section and be neither read
// nor written there.
constexpr LegacySection kLegacySections[] = {
    {PS_FULL_SIZE, "TranscriptPrintSetup"},
    {PS_CONDENSED, "CondensedTranscriptPrintSetup"},
    {PS_WORD_INDEX, "WordIndexPrintSetup"},
    {PS_DICTIONARY, "DictionaryPrintSetup"},
    {PS_COVER_PAGE, "FSCoverPrintSetup"},
    {PS_ERRATA_SHEET, "ErrataPrintSetup"},
    {PS_WITNESS_CERTIFICATE, "WitnessPrintSetup"},
    {PS_FULL_SIZE_PLEADING, "PleadingPrintSetup"},
    {PS_CONDENSED_PLEADING, "CondensedPleadingPrintSetup"},
    {PS_FULL_SIZE_DOCUMENT, "DocumentPrintSetup"},
    {PS_CONDENSED_DOCUMENT, "CondensedDocumentPrintSetup"},
    {PS_FULL_SIZE_RESEARCH, "ResearchPrintSetup"},
    {PS_CONDENSED_RESEARCH, "CondensedResearchPrintSetup"},
};

bool SameNoCase(const std::string& a, const std::string& b)
{
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string NewGuidText()
{
    GUID guid{};
    CoCreateGuid(&guid);
    return GuidText(guid);
}

void Debug(const std::string& text, const char* function)
{
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLogPPDebugF("%s\tThemeManager %s", text.c_str(), function);
}

std::string ReadText(CZelSettings& settings, const char* name, const std::string& current)
{
    QVFC::LString value;
    settings.ReadString(name, value, current.c_str(), 256);
    return value;
}
} // namespace

// Orders text without regard to case, so "Smith" and "SMITH" are equivalent keys in a map that
// uses it.
bool ThemeNoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

// The mode argument counts only on the call that creates the manager; later calls return the
// existing one whatever they pass. If memory runs out the result is null and the next call tries
// again. The pointer is set after the constructor returns, so code run by the constructor must not
// come back here: it would still find null and start a second manager.
CThemeManager* GetThemeManager(bool themeTree)
{
    if (!g_pThemeManager) {
        try {
            g_pThemeManager = new CThemeManager(themeTree);
        } catch (const std::bad_alloc&) {
            g_pThemeManager = nullptr;
        }
    }
    return g_pThemeManager;
}

void DestroyThemeManager(bool saveOnExit)
{
    // Has to be set before the delete, because the destructor reads it to decide whether to save.
    g_bSaveOnExit = saveOnExit;
    delete g_pThemeManager;
    g_pThemeManager = nullptr;
}

CThemeManager::CThemeManager(bool themeTree) : m_bThemeTree(themeTree)
{
    RegisterEvent(kThemeEventClass, 13);
    RegisterEvent(kThemeEventClass, 11);
    // The stored names come first: LoadAll looks up the company theme by them, and a new theme
    // tree names its main theme after the current one.
    Load();
    if (m_bThemeTree) {
        LoadAll();
    } else {
        // Single-theme mode registers the no-theme and points the current, company and mailbox
        // names at it, replacing whatever Load has just read. Registration precedes the legacy
        // load, which fetches its target through GetNoTheme.
        std::unique_ptr<CThemeCX> none = CreateTheme(kNoThemeName, kZeroGuid);
        AddTheme(kNoThemeName, kZeroGuid, none, false);
        SetCurrentThemeNames(kNoThemeName, kZeroGuid);
        SetCompanyThemeNames(kNoThemeName, kZeroGuid);
        SetMailboxThemeNames(kNoThemeName, kZeroGuid);
        LoadLegacyPrintSetups();
    }
    // Subscribing comes last, once the themes that OnEvent may save are in place.
    for (int eventClass : kSubscribedClasses)
        Subscribe(eventClass, 13);
    Subscribe(14800, 11);
}

CThemeManager::~CThemeManager()
{
    // Saving has to precede ClearAll, which empties the maps SaveAll walks and destroys the
    // themes.
    if (g_bSaveOnExit)
        SaveAll();
    ClearAll();
}

bool CThemeManager::Load(const char* fileName)
{
    CZelSettings::Load(fileName);
    m_strCurrentThemeName = ReadText(*this, "CurrentThemeName", m_strCurrentThemeName);
    m_strCurrentThemeGuid = ReadText(*this, "CurrentThemeGUID", m_strCurrentThemeGuid);
    m_strCurrentThemeVersion = ReadText(*this, "CurrentThemeVersion", m_strCurrentThemeVersion);
    m_strCompanyThemeName = ReadText(*this, "CompanyThemeName", m_strCompanyThemeName);
    m_strCompanyThemeGuid = ReadText(*this, "CompanyThemeGUID", m_strCompanyThemeGuid);
    m_strCompanyThemeVersion = ReadText(*this, "CompanyThemeVersion", m_strCompanyThemeVersion);
    m_strMailboxThemeName = ReadText(*this, "MailboxThemeName", m_strMailboxThemeName);
    m_strMailboxThemeGuid = ReadText(*this, "MailboxThemeGUID", m_strMailboxThemeGuid);
    m_strMailboxThemeVersion = ReadText(*this, "MailboxThemeVersion", m_strMailboxThemeVersion);
    return true;
}

bool CThemeManager::Save(const char* fileName)
{
    CZelSettings::Save(fileName);
    WriteString("CurrentThemeName", m_strCurrentThemeName.c_str());
    WriteString("CurrentThemeGUID", m_strCurrentThemeGuid.c_str());
    WriteString("CurrentThemeVersion", m_strCurrentThemeVersion.c_str());
    WriteString("CompanyThemeName", m_strCompanyThemeName.c_str());
    WriteString("CompanyThemeGUID", m_strCompanyThemeGuid.c_str());
    WriteString("CompanyThemeVersion", m_strCompanyThemeVersion.c_str());
    WriteString("MailboxThemeName", m_strMailboxThemeName.c_str());
    WriteString("MailboxThemeGUID", m_strMailboxThemeGuid.c_str());
    WriteString("MailboxThemeVersion", m_strMailboxThemeVersion.c_str());
    return true;
}

// ---- looking up ----------------------------------------------------------------------------

CThemeCX* CThemeManager::Loaded(CThemeCX* theme)
{
    // Themes found in the registry at start carry only their metadata. The lookups pass through
    // here, so the full content is read the first time a theme is handed out. Null passes through
    // unchanged.
    if (theme && !theme->m_bLoaded)
        theme->Load();
    return theme;
}

// Both keys must be registered, otherwise the result is null; the name then picks the theme that
// is returned.
CThemeCX* CThemeManager::FindTheme(const std::string& name, const std::string& guid)
{
    auto byName = m_mapByName.find(name);
    if (byName == m_mapByName.end() || !m_mapByGuid.count(guid))
        return nullptr;
    return Loaded(byName->second);
}

CThemeCX* CThemeManager::FindOrCreateTheme(const std::string& name, const std::string& guid)
{
    if (CThemeCX* found = FindTheme(name, guid))
        return found;
    std::unique_ptr<CThemeCX> theme = CreateTheme(name, guid);
    CThemeCX* made = theme.get();
    // CreateTheme replaces an empty name by "Default" and an empty GUID by a new one, so the keys
    // are read from the theme and not from the arguments. They are copied now because they are
    // needed again after AddTheme.
    const std::string themeName = made->GetName(), themeGuid = made->GetGuid();
    AddTheme(themeName, themeGuid, theme, false);
    // A theme whose name and GUID are those of a registered one went into that one.
    return Loaded(theme ? FindTheme(themeName, themeGuid) : made);
}

CThemeCX* CThemeManager::FindThemeByGuid(const std::string& guid)
{
    auto it = m_mapByGuid.find(guid);
    return it == m_mapByGuid.end() ? nullptr : Loaded(it->second);
}

CThemeCX* CThemeManager::FindThemeByName(const std::string& name)
{
    auto it = m_mapByName.find(name);
    return it == m_mapByName.end() ? nullptr : Loaded(it->second);
}

// The company theme may be given in brackets: with company theme "Smith", "[Smith]" is looked up
// as "Smith". The inner text must match exactly, case included. Other bracketed names, and
// kNoThemeName itself, are looked up as they stand.
CThemeCX* CThemeManager::FindThemeByDisplayName(const std::string& name)
{
    std::string lookup = name;
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']' && name != kNoThemeName) {
        const std::string inner = name.substr(1, name.size() - 2);
        if (inner == m_strCompanyThemeName)
            lookup = inner;
    }
    return FindThemeByName(lookup);
}

CThemeCX* CThemeManager::GetNoTheme()
{
    // Creates and registers the theme again if it is not there, so callers can rely on it even
    // after it was deleted.
    return FindOrCreateTheme(kNoThemeName, kZeroGuid);
}

CThemeCX* CThemeManager::GetCurrentTheme()
{
    // Stored names that no longer lead to a theme are replaced by those of the no-theme, so this
    // getter can change the current selection. GetCompanyTheme does the same for its own names.
    if (CThemeCX* theme = FindTheme(m_strCurrentThemeName, m_strCurrentThemeGuid))
        return theme;
    CThemeCX* none = GetNoTheme();
    SetCurrentTheme(none);
    return none;
}

CThemeCX* CThemeManager::GetCompanyTheme()
{
    if (CThemeCX* theme = FindTheme(m_strCompanyThemeName, m_strCompanyThemeGuid))
        return theme;
    CThemeCX* none = GetNoTheme();
    SetCompanyTheme(none);
    return none;
}

CThemeCX* CThemeManager::GetMailboxTheme()
{
    // Unlike the current and company getters, this one leaves the stored names alone when it falls
    // back, so they take effect again if that theme is registered later.
    if (CThemeCX* theme = FindTheme(m_strMailboxThemeName, m_strMailboxThemeGuid))
        return theme;
    return GetNoTheme();
}

void CThemeManager::SetCurrentTheme(CThemeCX* theme)
{
    if (!theme)
        theme = GetNoTheme();
    SetCurrentThemeNames(theme->GetName().c_str(), theme->GetGuid().c_str());
}

void CThemeManager::SetCompanyTheme(CThemeCX* theme)
{
    if (!theme)
        theme = GetNoTheme();
    SetCompanyThemeNames(theme->GetName().c_str(), theme->GetGuid().c_str());
}

void CThemeManager::SetCurrentThemeNames(const char* name, const char* guid)
{
    m_strCurrentThemeName = name ? name : "";
    m_strCurrentThemeGuid = guid ? guid : "";
}

void CThemeManager::SetCompanyThemeNames(const char* name, const char* guid)
{
    m_strCompanyThemeName = name ? name : "";
    m_strCompanyThemeGuid = guid ? guid : "";
}

void CThemeManager::SetMailboxThemeNames(const char* name, const char* guid)
{
    m_strMailboxThemeName = name ? name : "";
    m_strMailboxThemeGuid = guid ? guid : "";
}

const std::vector<std::string>& CThemeManager::GetThemeNames()
{
    // The result is a member that the next call refills, so a caller must not hold the reference
    // across calls. Pending themes are left out until they are committed.
    m_aThemeNames.clear();
    for (const auto& [name, theme] : m_mapByName)
        if (!theme->m_bPending)
            m_aThemeNames.push_back(theme->GetName());
    return m_aThemeNames;
}

const std::vector<CThemeCX*>& CThemeManager::GetThemes()
{
    // Loads each listed theme in full, which makes this much heavier than GetThemeNames. The
    // vector is refilled on each call, and its pointers are borrowed: deleting a theme leaves its
    // entry here dangling until then.
    m_vecThemes.clear();
    for (const auto& [name, theme] : m_mapByName)
        if (!theme->m_bPending)
            m_vecThemes.push_back(Loaded(theme));
    return m_vecThemes;
}

// ---- creating and registering --------------------------------------------------------------

std::unique_ptr<CThemeCX> CThemeManager::CreateTheme(const std::string& name, const std::string& guid)
{
    // The theme is only built here; registering it is up to the caller. The "Themes" parent key is
    // given in theme-tree mode only.
    const std::string themeName = name.empty() ? "Default" : name;
    const std::string themeGuid = guid.empty() ? NewGuidText() : guid;
    return std::make_unique<CThemeCX>(m_bThemeTree ? "Themes" : nullptr, themeGuid.c_str(), themeName.c_str());
}

std::unique_ptr<CThemeCX> CThemeManager::Clone(const CThemeCX& theme)
{
    auto copy = std::make_unique<CThemeCX>(theme);
    // The mark is what allows DeleteCopy to destroy the object. AddTheme takes it off when the
    // theme becomes a registered one.
    copy->m_bIsCopy = true;
    return copy;
}

namespace {
std::atomic<bool> g_printSetupsIntoTheme{false};
}

void CThemeManager::SetPrintSetupsIntoTheme(bool on)
{
    g_printSetupsIntoTheme = on;
}

bool CThemeManager::PrintSetupsIntoTheme()
{
    return g_printSetupsIntoTheme;
}

void CThemeManager::DeleteCopy(std::unique_ptr<CThemeCX>& theme)
{
    // Only an object marked as a copy and not owned by the manager is freed. Otherwise, null
    // included, the pointer stays with the caller and a debug line is logged.
    if (theme && theme->m_bIsCopy && !m_owned.count(theme.get())) {
        theme.reset();
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "Cannot Delete Theme Copy: %" PRIxPTR, reinterpret_cast<uintptr_t>(theme.get()));
    Debug(text, "CThemeManager::DeleteCopy");
}

// Returns true only if the theme had to be renamed; false covers a plain addition, a merge and a
// null pointer alike. Ownership tells the outcome: after an addition the caller's pointer is
// empty, after a merge it still holds the theme. Callers therefore test the pointer, not the
// result.
bool CThemeManager::AddTheme(std::string name, const std::string& guid, std::unique_ptr<CThemeCX>& theme, bool pending)
{
    if (!theme)
        return false;
    const bool wasCopy = theme->m_bIsCopy;
    theme->m_bIsCopy = false;
    if (name.size() > 126)
        name.resize(126);
    auto byName = m_mapByName.find(name);
    auto byGuid = m_mapByGuid.find(guid);
    // Name and GUID both leading to one registered theme means it is the same theme, so its
    // content is updated in place and pointers to it stay valid. The copy mark is put back on the
    // source so that DeleteCopy still accepts it.
    if (byName != m_mapByName.end() && byGuid != m_mapByGuid.end() && byName->second == byGuid->second) {
        if (byName->second != theme.get()) {
            byName->second->CopyFrom(*theme);
            theme->m_bIsCopy = wasCopy;
        }
        return false;
    }
    bool renamed = false;
    // The name belongs to another theme, so this one gets a free name, in the object as well as in
    // the map key.
    if (byName != m_mapByName.end()) {
        name = MakeUniqueName(name);
        theme->SetName(name);
        renamed = true;
    }
    CThemeCX* registered = theme.get();
    // The raw pointer was taken before this move, which empties the caller's pointer. From here on
    // m_owned alone keeps the theme alive, and the maps borrow it.
    m_owned[registered] = std::move(theme);
    // A pending theme also goes into the name and GUID maps, so lookups find it; only the listings
    // leave it out.
    if (pending) {
        registered->m_bPending = true;
        m_mapPending.emplace(name, registered);
    }
    m_mapByName.emplace(name, registered);
    m_mapByGuid.emplace(guid, registered);
    return renamed;
}

// Always changes the name at least once, so it is meant for a name already in use. "Smith" becomes
// "Smith(1)", or "Smith(2)" if that is taken too; "Smith(4)" becomes "Smith(5)". Text in the
// brackets that is no number counts as 0, so "Smith(old)" becomes "Smith(1)".
std::string CThemeManager::MakeUniqueName(const std::string& name) const
{
    std::string candidate = name;
    int counter = 1;
    do {
        const size_t open = candidate.rfind('(');
        // Only a non-empty bracket at the very end counts as a counter; "Smith()" is extended to
        // "Smith()(1)". Each further pass meets the counter added by the pass before, which is how
        // the number rises until the name is free.
        if (!candidate.empty() && candidate.back() == ')' && open != std::string::npos && open + 1 < candidate.size() - 1) {
            counter = std::atoi(candidate.substr(open + 1, candidate.size() - open - 2).c_str()) + 1;
            candidate = candidate.substr(0, std::min<size_t>(open, 122));
        }
        candidate += "(" + std::to_string(counter) + ")";
    } while (m_mapByName.count(candidate));
    return candidate;
}

std::string CThemeManager::MakeCopyName(const CThemeCX& theme) const
{
    std::string base = theme.GetName();
    // Cutting at the first " (copy" keeps copies of copies from piling up suffixes: "Smith (copy
    // 2)" goes back to "Smith", then "Smith (copy)", "Smith (copy 2)" and so on are tried. The
    // name is only proposed, not reserved.
    const size_t cut = base.find(" (copy");
    if (cut != std::string::npos)
        base.resize(cut);
    std::string candidate = base + " (copy)";
    for (int n = 2; m_mapByName.count(candidate); ++n)
        candidate = base + " (copy " + std::to_string(n) + ")";
    return candidate;
}

CThemeCX* CThemeManager::AddCopy(const CThemeCX& theme, std::string& name, const std::string& guid, bool pending)
{
    std::unique_ptr<CThemeCX> clone = Clone(theme);
    // The name parameter is overwritten with the source theme's name, so what the caller put in
    // has no effect. AddTheme may still pick another name, which is to be read from the returned
    // theme.
    name = theme.GetName();
    clone->SetName(name);
    // The generated text is a temporary that lives only to the end of this statement, so SetGuid
    // must not keep the pointer.
    clone->SetGuid(guid.empty() ? NewGuidText().c_str() : guid.c_str());
    CThemeCX* made = clone.get();
    const std::string cloneGuid = made->GetGuid();
    AddTheme(name, cloneGuid, clone, pending);
    if (clone) // merged into a registered theme
        made = FindTheme(name, cloneGuid);
    // A pending copy stays in memory; its files and registry entries are written by
    // CommitPendingThemes.
    if (made && !pending) {
        made->WriteThemeFiles();
        made->Save();
    }
    return made;
}

CThemeCX* CThemeManager::NewThemeFromCurrent(const std::string& name, const std::string& guid)
{
    std::unique_ptr<CThemeCX> theme = CreateTheme(name, guid);
    if (CThemeCX* current = GetCurrentTheme())
        theme->CopyFrom(*current);
    // The copy took the current theme's name too; the new theme keeps the name it is
    // registered under.
    theme->SetName(name.empty() ? std::string("Default") : name);
    const std::string themeGuid = theme->GetGuid();
    // The value does not change, but setting it again gives every piece this GUID and has the
    // sections computed afresh after the copying.
    theme->SetGuid(themeGuid.c_str());
    CThemeCX* made = theme.get();
    AddTheme(name, themeGuid, theme, false);
    return theme ? FindTheme(name, themeGuid) : made;
}

void CThemeManager::Unregister(CThemeCX* theme)
{
    // Entries are found by pointer and not by key, so this works even if the theme's name has
    // changed since it was registered. The theme itself lives on, because m_owned is not touched.
    for (ThemeMap* map : {&m_mapByGuid, &m_mapByName, &m_mapPending})
        for (auto it = map->begin(); it != map->end();)
            it = it->second == theme ? map->erase(it) : std::next(it);
}

// Renames a theme and makes it the current one. Names are cut to 126 characters, and one already
// in use is made unique, so the caller should read the final name from the theme.
CThemeCX* CThemeManager::RenameTheme(CThemeCX* theme, std::string newName)
{
    if (!theme)
        return nullptr;
    // The theme must be fully loaded before its registry key is deleted further down; with only
    // the metadata in memory, the save at the end could not restore the pieces.
    Loaded(theme);
    const bool wasDefault = SameNoCase(theme->GetName(), "Default");
    if (newName.size() > 126)
        newName.resize(126);
    const std::string guid = theme->GetGuid();
    // A registered theme has its GUID in the map and so takes the other branch. This one serves an
    // owned theme missing under both keys: AddTheme then neither renames nor merges, but takes
    // ownership back, and the raw pointer stays valid.
    if (!m_mapByName.count(newName) && !m_mapByGuid.count(guid) && m_owned.count(theme)) {
        theme->SetName(newName);
        std::unique_ptr<CThemeCX> owned = std::move(m_owned[theme]);
        m_owned.erase(theme);
        Unregister(theme);
        AddTheme(newName, guid, owned, false);
    } else {
        if (m_mapByName.count(newName))
            newName = MakeUniqueName(newName);
        // The key is named by the GUID, which a rename keeps. The old tree is removed here and the
        // save at the end writes it anew.
        DeleteThemeKey(*theme);
        Unregister(theme);
        theme->SetName(newName);
        m_mapByName.emplace(theme->GetName(), theme);
        m_mapByGuid.emplace(guid, theme);
    }
    if (wasDefault)
        theme->GetEmailText().PrepareThemeFile(*theme, "EmailText", "defaultEmailText.txt", ".txt", true);
    m_strCompanyThemeName = theme->GetName();
    SetCurrentTheme(theme);
    theme->Save();
    return theme;
}

void CThemeManager::CommitPendingThemes()
{
    for (const auto& [name, theme] : m_mapPending) {
        theme->m_bPending = false;
        // Files and registry entries are written only if the theme's GUID still leads to this very
        // object.
        auto it = m_mapByGuid.find(theme->GetGuid());
        if (it != m_mapByGuid.end() && it->second == theme) {
            theme->WriteThemeFiles();
            theme->Save();
        }
    }
    m_mapPending.clear();
}

void CThemeManager::DeletePendingThemes()
{
    // Works on a copy, because DeleteTheme erases entries from m_mapPending and would invalidate
    // the iterator of a loop over it.
    const ThemeMap pending = m_mapPending;
    for (const auto& [name, theme] : pending)
        DeleteTheme(theme);
    m_mapPending.clear();
}

// ---- deleting ---------------------------------------------------------------------------

void CThemeManager::RemoveThemeFile(CRgsObject& object, const CThemeCX& theme)
{
    // A piece without a file has nothing to remove and is passed over without a log line.
    const std::string file = object.GetFileName();
    if (file.empty())
        return;
    // Only files of the themes folder are the theme's to delete; a name that came from
    // elsewhere is left alone.
    if (!txfiles::IsInside(file, CRgsObject::GetThemesFolder()) || !object.RemoveFile())
        Debug("Failed to delete " + file + " for theme: " + theme.GetName(), "CThemeManager::DeleteTheme");
}

// Both keys must be registered, and the GUID picks the theme. The steps run from the outside in:
// the files are removed while the pieces can still name them, then the registry key, then the map
// entries, and finally the object. Pointers to the theme held elsewhere dangle afterwards.
bool CThemeManager::DeleteTheme(const std::string& name, const std::string& guid)
{
    auto byGuid = m_mapByGuid.find(guid);
    if (byGuid == m_mapByGuid.end() || !m_mapByName.count(name)) {
        Debug("Theme \"" + name + "\" not deleted; not found in both maps.", "CThemeManager::DeleteTheme");
        return false;
    }
    CThemeCX* theme = byGuid->second;
    RemoveThemeFile(theme->EnsureEmailTextFile(), *theme);
    RemoveThemeFile(theme->GetCoverPage(), *theme);
    RemoveThemeFile(theme->GetErrataSheet(), *theme);
    RemoveThemeFile(theme->GetStationery(), *theme);
    RemoveThemeFile(theme->GetWitnessCertificate(), *theme);
    DeleteThemeKey(*theme);
    Unregister(theme);
    m_owned.erase(theme);
    return true;
}

bool CThemeManager::DeleteTheme(CThemeCX* theme)
{
    if (!theme)
        return false;
    // Copies are passed because the other overload takes references and destroys the theme whose
    // strings they would refer to.
    const std::string name = theme->GetName(), guid = theme->GetGuid();
    return DeleteTheme(name, guid);
}

bool CThemeManager::DeleteThemeKey(const CThemeCX& theme)
{
    RegKeyHandle root(OpenRootKey());
    if (!root.Valid())
        return false;
    RegKeyHandle themes;
    if (RegOpenKeyExA(root.Get(), "Themes", 0, KEY_ALL_ACCESS, themes.Receive()) != ERROR_SUCCESS)
        return false;
    return DeleteKeyTree(themes.Get(), theme.GetGuid().c_str()) == ERROR_SUCCESS;
}

void CThemeManager::ClearAll()
{
    QVFC::CStopWatch watch("CThemeManager::ClearAll", true);
    m_mapByGuid.clear();
    m_mapByName.clear();
    // The pending themes are among those deleted; their entries go with them.
    m_mapPending.clear();
    m_vecThemes.clear();
    // The owners go last, so no map or list holds a pointer to a destroyed theme at any moment.
    m_owned.clear();
}

// ---- loading and saving ---------------------------------------------------------------------

bool CThemeManager::LoadAll()
{
    if (!m_bThemeTree) {
        LoadLegacyPrintSetups();
        return true;
    }
    RegKeyHandle root(OpenRootKey());
    RegKeyHandle themes;
    // Without a "Themes" key that can be opened there is nothing to enumerate, and the tree is
    // built from defaults or from the older sections.
    if (!root.Valid() || RegOpenKeyExA(root.Get(), "Themes", 0, KEY_READ, themes.Receive()) != ERROR_SUCCESS) {
        QVFC::CStopWatch watch("CThemeManager::CreateThemeTree", true);
        return CreateThemeTree();
    }
    QVFC::CStopWatch watch("CThemeManager::LoadAll", true);
    // The names are collected before any theme is handled, since the loop below can delete keys
    // and that would shift the enumeration indexes.
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        char name[kRegKeyNameBufferSize];
        // RegEnumKeyExA reads the buffer size from this variable and overwrites it with the name's
        // length, so it is set anew on each pass. A name too long for the buffer is skipped; any
        // other error ends the listing.
        DWORD size = sizeof name;
        const LONG rc = RegEnumKeyExA(themes.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc == ERROR_SUCCESS && size <= 255)
            names.emplace_back(name, size);
        else if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA)
            break;
    }
    for (const std::string& guid : names) {
        auto theme = std::make_unique<CThemeCX>("Themes", guid.c_str(), nullptr);
        // Reads just the metadata, which keeps the start quick with many themes; Loaded fetches
        // the rest on demand.
        theme->LoadMetadata();
        if (theme->GetName().empty()) {
            if (CXLogEnabled(CXLOG_WARN))
                CXLogPPWarnF("Invalid theme: %s\tThemeManager CThemeManager::LoadAll", guid.c_str());
            RegKeyHandle key;
            DWORD subKeys = 0;
            // A nameless theme is not registered. Its key is deleted only if it has no subkeys, so
            // stored pieces are never thrown away with it.
            if (RegOpenKeyExA(themes.Get(), guid.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS &&
                RegQueryInfoKeyCounts(key.Get(), &subKeys, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                subKeys == 0) {
                // Windows keeps a deleted key until its last handle is closed, so this one is
                // closed first.
                key.Close();
                DeleteKeyTree(themes.Get(), guid.c_str());
            }
            continue;
        }
        const std::string name = theme->GetName();
        AddTheme(name, guid, theme, false);
    }
    // Called for their effect: stored company names that lead nowhere are reset to the no-theme,
    // and the no-theme is created if the registry had none.
    GetCompanyTheme();
    GetNoTheme();
    return true;
}

// Turns the two-character sequences for carriage return and line feed into the real characters. A
// text of A, backslash, r, backslash, n, B shrinks from six characters to four: A, CR, LF, B.
void CThemeManager::ConvertAboutText(CThemeCX& theme)
{
    std::string text = theme.GetCompanyInfo().GetAboutText();
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"\\r", "\r"}, {"\\n", "\n"}}) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, 2, to);
    }
    theme.GetCompanyInfo().SetAboutText(text);
}

// Builds the tree with a main theme and the no-theme. The main theme becomes both the company and
// the current one. Its content comes from the older flat sections if they exist, otherwise from an
// ordinary load.
bool CThemeManager::CreateThemeTree()
{
    RegKeyHandle root(OpenRootKey());
    if (!root.Valid())
        return false;
    RegKeyHandle themes;
    if (RegCreateKeyExA(root.Get(), "Themes", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        themes.Receive(), nullptr) != ERROR_SUCCESS)
        return false;
    if (m_strCurrentThemeName.empty())
        m_strCurrentThemeName = m_strCompanyThemeName = "Default";
    std::unique_ptr<CThemeCX> main = CreateTheme(m_strCurrentThemeName, NewGuidText());
    std::unique_ptr<CThemeCX> none = CreateTheme(kNoThemeName, kZeroGuid);
    if (!main || !none)
        return false;
    CThemeCX* noTheme = none.get();
    // Registered first because the legacy load and save below reach it through GetNoTheme, which
    // would otherwise create one of its own.
    AddTheme(kNoThemeName, kZeroGuid, none, false);
    RegKeyHandle legacy;
    // Only the presence of this one section decides between migration and a fresh start; its
    // content is not looked at here.
    const bool migrate = RegOpenKeyExA(root.Get(), "TranscriptPrintSetup", 0, KEY_READ, legacy.Receive()) == ERROR_SUCCESS;
    legacy.Close();
    CThemeCX* theme = main.get();
    if (!migrate) {
        theme->Load();
        const std::string name = theme->GetName(), guid = theme->GetGuid();
        AddTheme(name, guid, main, false);
        SetCompanyTheme(theme);
        SetCurrentTheme(theme);
        theme->GetEmailText().PrepareThemeFile(*theme, "EmailText", "defaultEmailText.txt", ".txt", true);
        theme->Save();
        noTheme->Load();
        noTheme->GetEmailText().PrepareThemeFile(*noTheme, "EmailText", "defaultEmailText.txt", ".txt", true);
        SaveLegacyPrintSetups(m_bSaveHdrFtr);
        return true;
    }
    for (CThemeCX* t : {theme, noTheme}) {
        // Seven of the thirteen kinds are carried over here, into both themes and before either is
        // loaded; the pleading, document and research setups are not in the list.
        const std::pair<int, const char*> copies[] = {{PS_FULL_SIZE, "TranscriptPrintSetup"},
                                                      {PS_CONDENSED, "CondensedTranscriptPrintSetup"},
                                                      {PS_WORD_INDEX, "WordIndexPrintSetup"},
                                                      {PS_DICTIONARY, "DictionaryPrintSetup"},
                                                      {PS_COVER_PAGE, "FSCoverPrintSetup"},
                                                      {PS_ERRATA_SHEET, "ErrataPrintSetup"},
                                                      {PS_WITNESS_CERTIFICATE, "WitnessPrintSetup"}};
        for (const auto& [kind, section] : copies)
            t->GetPrintSetup(kind)->CopyFromLegacySection(section, false);
        t->GetCompanyInfo().CopyFromLegacySection("CompanyInfo", false);
    }
    theme->Load();
    // The theme takes the company's name before it is registered, so the maps and the stored
    // current and company names agree on it. SetName may alter the text, which is why the name is
    // read back.
    theme->SetName(theme->GetCompanyInfo().GetCompanyName());
    const std::string name = theme->GetName(), guid = theme->GetGuid();
    AddTheme(name, guid, main, false);
    SetCompanyTheme(theme);
    SetCurrentTheme(theme);
    for (CThemeCX* t : {theme, noTheme}) {
        if (t == noTheme)
            t->Load();
        ConvertAboutText(*t);
        t->GetCoverPage().PrepareThemeFile(*t, "Cover Pages", "Sample Cover Page.rtf", ".rtf", true);
        t->GetErrataSheet().PrepareThemeFile(*t, "Errata Sheets", "Sample Errata Sheet.rtf", ".rtf", true);
        t->GetEmailText().PrepareThemeFile(*t, "EmailText", "defaultEmailText.txt", ".txt", true);
        // Only the main theme is saved as a theme of the tree. The no-theme is filled from the
        // flat sections here, ahead of its own turn in the loop, and written back to them after
        // it.
        if (t == theme) {
            t->Save();
            LoadLegacyPrintSetups();
        }
    }
    SaveLegacyPrintSetups(m_bSaveHdrFtr);
    return true;
}

bool CThemeManager::SaveAll()
{
    if (!m_bThemeTree)
        return SaveLegacyPrintSetups(m_bSaveHdrFtr);
    QVFC::CStopWatch watch("CThemeManager::SaveAll", true);
    // The theme names are stored even if saving the themes themselves is switched off.
    Save();
    CRgsWriteBatch batch;
    if (!m_bSaveThemes)
        return true;
    for (const auto& [guid, theme] : m_mapByGuid) {
        // A theme that was never loaded holds only metadata, and saving it would write unread
        // pieces over the stored ones.
        if (theme->m_bLoaded) {
            Debug("SAVING theme " + theme->GetName(), "CThemeManager::SaveAll");
            theme->Save();
        } else {
            Debug("NOT saving theme " + theme->GetName() + " because it is not yet populated.", "CThemeManager::SaveAll");
        }
    }
    return true;
}

// Points the setups at their flat sections and must run before they are loaded or saved there.
// With the prefix "CasePrintSettings\A17\" the word index setup goes to
// "CasePrintSettings\A17\WordIndexPrintSetup"; an empty prefix means the top level.
void CThemeManager::PlaceLegacyPrintSetups(CThemeCX& theme, const std::string& prefix)
{
    for (const LegacySection& s : kLegacySections) {
        CBasePS* setup = theme.GetPrintSetup(s.kind);
        setup->SetSection((prefix + s.section).c_str());
        setup->SetKeyPrefix(prefix);
    }
}

namespace {
struct LegacyObject {
    int kind;
    const char* section;
};
// In the order the theme tree's legacy load reads them.
constexpr LegacyObject kLegacyObjects[] = {{THEME_COMPANY_INFO, "CompanyInfo"},   {THEME_STATIONERY, "Stationery"},
                                           {THEME_ERRATA_SHEET, "ErrataSheet"},   {THEME_WITNESS_CERTIFICATE, "WitnessCertificate"},
                                           {THEME_COVER_PAGE, "CoverPage"},       {THEME_EMAIL_TEXT, "EmailText"}};
} // namespace

void CThemeManager::LoadLegacyPrintSetups()
{
    CThemeCX* theme = GetNoTheme();
    if (!theme)
        return;
    const std::string prefix = m_strPrintSettingsPrefix.empty() ? std::string() : m_strPrintSettingsPrefix + "\\";
    PlaceLegacyPrintSetups(*theme, prefix);
    for (const LegacySection& s : kLegacySections)
        theme->GetPrintSetup(s.kind)->Load(nullptr);
    // The header and footer section takes no prefix, so cases with print settings of their own
    // still share one header and footer.
    theme->GetHdrFtr().SetSection("HeaderFooter");
    theme->GetHdrFtr().Load(nullptr);
    if (m_bThemeTree)
        for (const LegacyObject& o : kLegacyObjects) {
            theme->GetObject(o.kind)->SetSection(o.section);
            theme->GetObject(o.kind)->Load(nullptr);
        }
}

bool CThemeManager::SaveLegacyPrintSetups(bool saveHdrFtr)
{
    CRgsWriteBatch batch;
    CThemeCX* theme = GetNoTheme();
    if (!theme)
        return true;
    const std::string prefix = m_strPrintSettingsPrefix.empty() ? std::string() : m_strPrintSettingsPrefix + "\\";
    // Placed again on each save, because GetNoTheme may just have created the theme and its setups
    // would not point at the flat sections yet.
    PlaceLegacyPrintSetups(*theme, prefix);
    for (const LegacySection& s : kLegacySections)
        theme->GetPrintSetup(s.kind)->Save(nullptr);
    if (saveHdrFtr) {
        theme->GetHdrFtr().SetSection("HeaderFooter");
        theme->GetHdrFtr().Save(nullptr);
    }
    if (m_bThemeTree)
        for (const LegacyObject& o : kLegacyObjects) {
            if (o.kind == THEME_WITNESS_CERTIFICATE)
                continue;
            theme->GetObject(o.kind)->SetSection((prefix + o.section).c_str());
            theme->GetObject(o.kind)->Save(nullptr);
        }
    return true;
}

void CThemeManager::SetCasePrintSettings(const char* caseKey)
{
    // The order matters: the setups in memory belong to the old prefix and are saved under it
    // before the prefix changes, then those of the new case are loaded over them. A null key goes
    // back to the settings outside any case.
    SaveLegacyPrintSetups(m_bSaveHdrFtr);
    m_strPrintSettingsPrefix = caseKey ? std::string("CasePrintSettings\\") + caseKey : std::string();
    LoadLegacyPrintSetups();
}

bool CThemeManager::UpgradePrintSetups()
{
    CThemeCX* company = GetCompanyTheme();
    CThemeCX* none = GetNoTheme();
    // In the single-theme mode both are the one theme, which must be raised only once.
    for (CThemeCX* theme : {company, none == company ? nullptr : none}) {
        // The null entry stands in for the no-theme when the company theme is the same object.
        if (!theme)
            continue;
        CBasePS* full = theme->GetPrintSetup(PS_FULL_SIZE);
        // Values 2 and 3 move up by one and others stay. The step cannot be repeated on the same
        // data: a 2 becomes 3, and a second run would make it 4.
        const int bold = full->GetInt("TextBold");
        if (bold == 2 || bold == 3)
            full->SetInt("TextBold", bold + 1);
        for (int kind : {PS_FULL_SIZE, PS_CONDENSED, PS_WORD_INDEX, PS_ERRATA_SHEET, PS_WITNESS_CERTIFICATE})
            theme->GetPrintSetup(kind)->Upgrade();
    }
    return true;
}

void CThemeManager::CopyAllObjectFilesToThemeFolder()
{
    for (const auto& [guid, theme] : m_mapByGuid)
        theme->CopyObjectFilesToThemeFolder();
}

void CThemeManager::OnEvent(const CZelEvent& event)
{
    if (event.GetEventNumber() != 11 && event.GetEventNumber() != 13)
        return;
    const bool listed = std::find(std::begin(kSubscribedClasses), std::end(kSubscribedClasses), event.GetEventClass()) !=
                        std::end(kSubscribedClasses);
    if (!listed)
        return;
    // Null for an event of a listed class that is not a theme event; the code below then uses its
    // defaults.
    const auto* themeEvent = dynamic_cast<const CThemeEvent*>(&event);
    // In theme-tree mode only the piece named by the event is saved, and an event without one does
    // nothing. Single-theme mode saves the whole flat set, with the header and footer unless a
    // theme event says otherwise.
    if (m_bThemeTree) {
        if (themeEvent && themeEvent->m_pObject)
            themeEvent->m_pObject->Save(nullptr);
        return;
    }
    SaveLegacyPrintSetups(themeEvent ? themeEvent->m_bSaveHdrFtr : true);
}

// ---- the themes of transcripts ----------------------------------------------------------------

namespace {
// The auxiliary data's theme is the given one, with its name and GUID, its texts left as read.
void PointAuxDataAt(CTXAuxData& auxData, CThemeCX* theme)
{
    auxData.AttachTheme(theme);
    auxData.m_strThemeName = theme->GetName();
    auxData.m_strThemeGuid = theme->GetGuid();
}
} // namespace

// Gives the transcript a theme: the one it names, an equal registered one, a new one, or the
// no-theme. It returns true when a theme was added, and also when a known name with differing
// content led to an equal registered theme. The matched flag is set when name and GUID were both
// found, or when an unnamed transcript's data equals a registered theme. A theme created from the
// transcript puts its name and GUID into the arguments.
bool CThemeManager::MatchTranscriptTheme(CTXAuxData& auxData, std::string& name, std::string& guid,
                                         bool allowCreate, bool& matched, bool takeHdrFtr, bool pending)
{
    matched = false;
    CThemeCX* none = GetNoTheme();
    if (!m_bThemeTree) {
        // The one theme takes the transcript's company details, documents and stationery.
        none->FillFromAuxData(auxData, takeHdrFtr);
        PointAuxDataAt(auxData, none);
        return false;
    }
    // Taking a theme fills the auxiliary data's texts from it.
    auto take = [&](CThemeCX* theme) { auxData.SetTheme(theme); };
    // Lays the transcript's data over a clone, so the comparison leaves the registered theme as it
    // was.
    auto workingCopy = [&](const CThemeCX& theme) {
        std::unique_ptr<CThemeCX> copy = Clone(theme);
        copy->FillFromAuxData(auxData, takeHdrFtr);
        return copy;
    };

    if (!name.empty()) {
        if (CThemeCX* found = FindTheme(name, guid)) {
            take(found);
            matched = true;
            return false;
        }
        if (!allowCreate) {
            take(none);
            return false;
        }
        if (CThemeCX* byName = FindThemeByDisplayName(name)) {
            std::unique_ptr<CThemeCX> copy = workingCopy(*byName);
            // The name is known but the GUID is not. If the transcript's data changes nothing in
            // the theme of that name, it counts as the same theme.
            if (byName->SameMetaData(*copy)) {
                DeleteCopy(copy);
                take(byName);
                return false;
            }
            if (CThemeCX* same = FindMatchingTheme(*copy)) {
                take(same);
                DeleteCopy(copy);
                return true;
            }
            std::string addedName = name;
            // The empty GUID makes AddCopy generate a new one. If the copy still bears the
            // registered theme's name, AddTheme makes it unique, for example "Smith(1)".
            CThemeCX* added = AddCopy(*copy, addedName, std::string(), pending);
            DeleteCopy(copy);
            if (!added) {
                take(none);
                return false;
            }
            added->m_bPending = pending;
            take(added);
            return true;
        }
        // The name is unknown here, so the theme starts blank and not from a registered one. If no
        // registered theme equals it, it is added under the transcript's own name and GUID.
        std::unique_ptr<CThemeCX> fresh = CreateTheme(std::string(), std::string());
        fresh->FillFromAuxData(auxData, takeHdrFtr);
        fresh->SetName(name);
        if (CThemeCX* same = FindMatchingTheme(*fresh)) {
            // This theme is not marked as a copy, so DeleteCopy would refuse it; it is reset
            // directly.
            fresh.reset();
            take(same);
            return false;
        }
        // AddCopy registers a clone; the new theme itself is never registered.
        CThemeCX* made = CreateThemeFromTranscript(auxData, *fresh, name, guid, pending);
        if (!made) {
            take(none);
            return false;
        }
        made->m_bPending = pending;
        return true;
    }

    name = kNoThemeName;
    guid = kZeroGuid;
    auxData.AttachTheme(none);
    std::unique_ptr<CThemeCX> copy = workingCopy(*none);
    // An unnamed transcript whose data adds nothing to the no-theme simply gets the no-theme, and
    // no theme is created for it.
    if (allowCreate && !none->SameMetaData(*copy)) {
        DeleteCopy(copy);
        copy = workingCopy(*none);
        if (CThemeCX* same = FindMatchingTheme(*copy)) {
            DeleteCopy(copy);
            take(same);
            matched = true;
            return false;
        }
        // Emptied so that the new theme is named after the transcript's title or company and gets
        // a new GUID, instead of taking over those of the no-theme.
        name.clear();
        guid.clear();
        CThemeCX* made = CreateThemeFromTranscript(auxData, *copy, name, guid, pending);
        DeleteCopy(copy);
        if (!made) {
            take(none);
            return false;
        }
        made->m_bPending = pending;
        return true;
    }
    DeleteCopy(copy);
    take(none);
    return false;
}

// Returns the first registered theme with equal metadata, or null. The search has side effects: it
// loads the themes it tests, and a theme without a company name, the given one or a registered
// one, takes over the company theme's details so that a blank does not count as a difference.
CThemeCX* CThemeManager::FindMatchingTheme(CThemeCX& theme)
{
    CThemeCX* company = GetCompanyTheme();
    if (theme.GetCompanyInfo().GetCompanyName().empty() && company && company != &theme)
        theme.GetCompanyInfo().Assign(company->GetCompanyInfo());
    for (const auto& [guid, registered] : m_mapByGuid) {
        CThemeCX* candidate = Loaded(registered);
        if (candidate->GetCompanyInfo().GetCompanyName().empty() && company && company != candidate)
            candidate->GetCompanyInfo().Assign(company->GetCompanyInfo());
        if (theme.SameMetaData(*candidate))
            return candidate;
    }
    return nullptr;
}

// Registers a copy of the given theme under the first non-empty of the given name, the
// transcript's title, its company and "New Theme". The theme passed in is adjusted on the way but
// stays with the caller.
CThemeCX* CThemeManager::CreateThemeFromTranscript(CTXAuxData& auxData, CThemeCX& theme, std::string& name,
                                                   std::string& guid, bool pending)
{
    std::string themeName = name;
    if (themeName.empty())
        themeName = auxData.m_pszTxTitle;
    if (themeName.empty())
        themeName = auxData.m_pszCompany;
    if (themeName.empty())
        themeName = "New Theme";
    // Only the company's name is filled in here, whereas FindMatchingTheme takes over the complete
    // details.
    if (theme.GetCompanyInfo().GetCompanyName().empty())
        if (CThemeCX* company = GetCompanyTheme())
            theme.GetCompanyInfo().SetCompanyName(
                CThemeCX::SanitizeThemeName(company->GetCompanyInfo().GetCompanyName()));
    theme.SetName(themeName);
    std::string addedName = theme.GetName();
    CThemeCX* made = AddCopy(theme, addedName, guid, pending);
    if (!made)
        return nullptr;
    // Read back from the registered theme, because AddTheme may have made the name unique and
    // AddCopy may have generated the GUID.
    name = made->GetName();
    guid = made->GetGuid();
    PointAuxDataAt(auxData, made);
    return made;
}
