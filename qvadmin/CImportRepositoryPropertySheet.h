#pragma once
// The repository import wizard without its window: the open repository's builder, the old
// repository's builder once the first page connected, the caller's case list, the reload flag
// of the case page, the four pages in order (repository, cases, search indexes, options) with
// their headers and help topics, and the moves between them: Back from the options page passes
// over the search-index page when no case is chosen, and so does Next from the case page.
#include "foundation/TPtr.h"
#include "qvadmin/CCaseEntryOptVecMgr.h"
#include "qvadmin/CImportRepositoryCases.h"
#include "qvadmin/CImportRepositoryOptions.h"
#include "qvadmin/CImportRepositorySelection.h"
#include "qvadmin/CWiCaseSelection.h"
#include "repositorydb/QvdbRepository.h"

#include <memory>
#include <string>

class CImportRepositoryPropertySheet : public IWordIndexImportSheet {
public:
    using Builder = QVFC::TPtr<QVDB::IFactoryBuilder>;
    enum EPage { eRepositoryPage = 0, eCasePage = 1, eIndexPage = 2, eOptionsPage = 3, ePageCount = 4 };
    static constexpr int kFinished = 12325;
    static constexpr unsigned kHeaderBitmap = 10797;
    static constexpr const char* kPlacementName = "CImportRepositoryPropertySheet";
    static constexpr const char* kCaption = "Repository Import Wizard";

    struct SPageInfo {
        unsigned dialog;
        const char* title;
        const char* subtitle;
        unsigned helpTopic;
    };
    static const SPageInfo kPages[ePageCount];

    // What the wizard's window offers.
    struct SButtons {
        bool back = false, next = false, finish = false;
    };

    CImportRepositoryPropertySheet(Builder target, QVDB::CCaseEntryOptVecMgr* cases,
                                   const std::string& caption = kCaption);
    ~CImportRepositoryPropertySheet() override;
    CImportRepositoryPropertySheet(const CImportRepositoryPropertySheet&) = delete;
    CImportRepositoryPropertySheet& operator=(const CImportRepositoryPropertySheet&) = delete;

    const std::string& GetCaption() const { return m_strCaption; }
    Builder& GetTargetBuilder() { return m_target; }
    Builder& GetSourceBuilder() { return m_source; }
    // Shuts the previous source builder down first.
    void SetSourceBuilder(Builder source);
    bool GetReloadCases() const { return m_bReloadCases; }
    void SetReloadCases(bool reload) { m_bReloadCases = reload; }

    // IWordIndexImportSheet
    QVDB::CCaseEntryOptVecMgr& GetCaseEntries() override { return *m_pCases; }
    void GetSourceRepositoryCases(std::vector<QVDB::SCaseEntry>& cases) override;
    // The options page's options.
    const CRepImportOPtions* GetImportOptions() const { return &m_options.GetOptions(); }

    CRepositorySelectionPage& RepositoryPage() { return *m_pRepositoryPage; }
    CCaseSelectionPage& CasePage() { return m_cases; }
    CWiCaseSelection& IndexPage() { return m_index; }
    CRepositoryImportOptionsPage& OptionsPage() { return m_options; }
    // Tests give the first page their own builders and search answers.
    void SetRepositoryPage(std::unique_ptr<CRepositorySelectionPage> page);

    // Opening: the first page loads and becomes active.
    void Start();
    int GetActivePage() const { return m_nActive; }
    const SPageInfo& GetActiveInfo() const { return kPages[m_nActive]; }
    SButtons Buttons() const;
    // The active page's Next; true when the wizard moved.
    bool Next();
    void Back();
    // The options page's Finish; true when the wizard ends with kFinished.
    bool Finish();
    bool IsFinished() const { return m_bFinished; }
    // F1 or the caption's help button: the active page's topic.
    void OnHelp();
    unsigned GetHelpTopic() const { return kPages[m_nActive].helpTopic; }

private:
    void Activate(int page);

    Builder m_target;
    Builder m_source;
    QVDB::CCaseEntryOptVecMgr* m_pCases;
    std::string m_strCaption;
    bool m_bReloadCases = true;
    std::unique_ptr<CRepositorySelectionPage> m_pRepositoryPage;
    CCaseSelectionPage m_cases;
    CWiCaseSelection m_index;
    CRepositoryImportOptionsPage m_options;
    int m_nActive = eRepositoryPage;
    bool m_bFinished = false;
};
