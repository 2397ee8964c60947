#pragma once
// The one owner of the print themes of the process: by GUID and by name, the current, company
// and mailbox themes, creating, copying, renaming and deleting themes, loading and saving them.
// Theme tree mode keeps every theme under the key "Themes"; single-theme mode keeps only the
// "[No Theme]" theme, whose print setups live in fixed sections under the root (per case below
// a key prefix).
#include "CorvantisDB/connection/CEventHub.h"
#include "foundation/settings/CZelSettings.h"
#include "transcripts/auxdata/CThemeCX.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A theme event: the object that changed and whether the header and footer are saved too.
class CThemeEvent : public CZelEvent {
public:
    CThemeEvent(int eventClass, int eventNumber, CRgsObject* object, bool saveHdrFtr = true)
        : CZelEvent(eventClass, eventNumber), m_pObject(object), m_bSaveHdrFtr(saveHdrFtr)
    {
    }
    CZelEvent* Clone() const override { return new CThemeEvent(*this); }

    CRgsObject* m_pObject;
    bool m_bSaveHdrFtr;
};

struct ThemeNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class CThemeManager : public CZelSettings, public CEventProducer, public CEventConsumer {
public:
    static constexpr const char* kNoThemeName = "[No Theme]";
    static constexpr const char* kZeroGuid = "00000000-0000-0000-0000-000000000000";
    static constexpr int kThemeEventClass = 12100;

    explicit CThemeManager(bool themeTree);
    ~CThemeManager() override;
    CThemeManager(const CThemeManager&) = delete;
    CThemeManager& operator=(const CThemeManager&) = delete;

    const char* GetSectionName() override { return "ThemeManager"; }
    bool Load(const char* fileName = nullptr) override;
    bool Save(const char* fileName = nullptr) override;
    std::string GetName() const override { return "CThemeManager"; }
    void OnEvent(const CZelEvent& event) override;

    // ---- looking up ----
    CThemeCX* FindTheme(const std::string& name, const std::string& guid);
    CThemeCX* FindOrCreateTheme(const std::string& name, const std::string& guid);
    CThemeCX* FindThemeByGuid(const std::string& guid);
    CThemeCX* FindThemeByName(const std::string& name);
    CThemeCX* FindThemeByDisplayName(const std::string& name);
    CThemeCX* GetNoTheme();
    CThemeCX* GetCurrentTheme();
    CThemeCX* GetCompanyTheme();
    CThemeCX* GetMailboxTheme();
    void SetCurrentTheme(CThemeCX* theme);
    void SetCompanyTheme(CThemeCX* theme);
    void SetCurrentThemeNames(const char* name, const char* guid);
    void SetCompanyThemeNames(const char* name, const char* guid);
    void SetMailboxThemeNames(const char* name, const char* guid);
    const std::vector<std::string>& GetThemeNames();
    const std::vector<CThemeCX*>& GetThemes();

    // ---- creating and registering ----
    // A new theme that the caller owns until it is registered with AddTheme.
    std::unique_ptr<CThemeCX> CreateTheme(const std::string& name, const std::string& guid);
    std::unique_ptr<CThemeCX> Clone(const CThemeCX& theme);
    // Deletes a copy made by Clone and clears the caller's pointer; anything else is left.
    void DeleteCopy(std::unique_ptr<CThemeCX>& theme);
    // Registers the theme (taking it, unless its name and GUID lead to a registered theme,
    // which takes its content instead); true when the name had to be changed.
    bool AddTheme(std::string name, const std::string& guid, std::unique_ptr<CThemeCX>& theme, bool pending);
    std::string MakeUniqueName(const std::string& name) const;
    std::string MakeCopyName(const CThemeCX& theme) const;
    CThemeCX* AddCopy(const CThemeCX& theme, std::string& name, const std::string& guid, bool pending);
    CThemeCX* NewThemeFromCurrent(const std::string& name, const std::string& guid);
    CThemeCX* RenameTheme(CThemeCX* theme, std::string newName);
    void CommitPendingThemes();

    // ---- the themes of transcripts ----
    // Chooses the theme a transcript read from a file is to use and makes it the auxiliary
    // data's theme: one registered with the stored identity (matched), one whose content is the
    // transcript's, a theme made from the transcript when allowCreate, or "[No Theme]". name and
    // guid are the stored ones and may be changed. True when a theme was added, or when a theme
    // found by display name gave way to another with matching content. The single-theme manager
    // fills "[No Theme]" from the transcript and answers false.
    bool MatchTranscriptTheme(CTXAuxData& auxData, std::string& name, std::string& guid, bool allowCreate,
                              bool& matched, bool takeHdrFtr, bool pending);
    // The first registered theme, in GUID order, with the theme's metadata; a theme without a
    // company name compares with the company theme's company info.
    CThemeCX* FindMatchingTheme(CThemeCX& theme);
    // Registers a copy of the theme named after the transcript and makes it the auxiliary data's
    // theme; name and guid become the new theme's.
    CThemeCX* CreateThemeFromTranscript(CTXAuxData& auxData, CThemeCX& theme, std::string& name, std::string& guid,
                                        bool pending);
    void DeletePendingThemes();

    // ---- deleting ----
    bool DeleteTheme(const std::string& name, const std::string& guid);
    bool DeleteTheme(CThemeCX* theme);
    bool DeleteThemeKey(const CThemeCX& theme);
    void ClearAll();

    // ---- loading and saving ----
    bool LoadAll();
    bool CreateThemeTree();
    bool SaveAll();
    void LoadLegacyPrintSetups();
    bool SaveLegacyPrintSetups(bool saveHdrFtr);
    void SetCasePrintSettings(const char* caseKey);
    bool UpgradePrintSetups();
    void CopyAllObjectFilesToThemeFolder();

    bool IsThemeTree() const { return m_bThemeTree; }
    // The program-wide option of transcript reading: a transcript's print setups go into its
    // theme even when the theme was not matched (in the single-theme mode the one theme, which
    // then keeps them); off, they are read into a copy that is dropped. Off by default.
    static void SetPrintSetupsIntoTheme(bool on);
    static bool PrintSetupsIntoTheme();
    bool IsPending(const std::string& name) const { return m_mapPending.count(name) > 0; }
    size_t GetThemeCount() const { return m_mapByGuid.size(); }
    const std::string& GetCurrentThemeName() const { return m_strCurrentThemeName; }
    const std::string& GetCurrentThemeGuid() const { return m_strCurrentThemeGuid; }
    const std::string& GetCompanyThemeName() const { return m_strCompanyThemeName; }
    const std::string& GetCompanyThemeGuid() const { return m_strCompanyThemeGuid; }
    const std::string& GetMailboxThemeName() const { return m_strMailboxThemeName; }
    const std::string& GetMailboxThemeGuid() const { return m_strMailboxThemeGuid; }
    const std::string& GetPrintSettingsPrefix() const { return m_strPrintSettingsPrefix; }

    bool m_bSaveThemes = true;
    bool m_bSaveHdrFtr = true;

private:
    using ThemeMap = std::map<std::string, CThemeCX*, ThemeNoCaseLess>;
    CThemeCX* Loaded(CThemeCX* theme);
    void Unregister(CThemeCX* theme);
    void RemoveThemeFile(CRgsObject& object, const CThemeCX& theme);
    // Section and key prefix of the single-theme print setups of the theme.
    void PlaceLegacyPrintSetups(CThemeCX& theme, const std::string& prefix);
    void ConvertAboutText(CThemeCX& theme);

    ThemeMap m_mapByGuid, m_mapByName, m_mapPending;
    std::map<CThemeCX*, std::unique_ptr<CThemeCX>> m_owned;
    std::vector<CThemeCX*> m_vecThemes;
    std::string m_strCurrentThemeName = "Default", m_strCurrentThemeGuid, m_strCurrentThemeVersion;
    std::string m_strCompanyThemeName = "Default", m_strCompanyThemeGuid, m_strCompanyThemeVersion;
    std::string m_strMailboxThemeName, m_strMailboxThemeGuid, m_strMailboxThemeVersion;
    std::string m_strPrintSettingsPrefix;
    std::vector<std::string> m_aThemeNames;
    bool m_bThemeTree;
};

// The process's manager, made on the first call with the given mode; null when it cannot be
// made.
CThemeManager* GetThemeManager(bool themeTree);
// Deletes the manager, saving everything first when saveOnExit is set.
void DestroyThemeManager(bool saveOnExit);
