#pragma once
// The repository import wizard without its window: the open repository's builder, the old
// repository's builder once the first page connected, the caller's case list, the reload flag
// of the case page, the four pages in order (repository, cases, search indexes, options) with
// their headers and help topics, and the moves between them: Back from the options page passes
// over the search-index page when no case is chosen, and so does Next from the case page.
#include "foundation/text/TPtr.h"
#include "wizard/sheet/CWizardModel.h"
#include "qvadmin/repoimport/CCaseEntryOptVecMgr.h"
#include "qvadmin/repoimport/CImportRepositoryCases.h"
#include "qvadmin/repoimport/CImportRepositoryOptions.h"
#include "qvadmin/repoimport/CImportRepositorySelection.h"
#include "qvadmin/repoimport/IRepositoryImportSheet.h"
#include "qvadmin/repoimport/CWiCaseSelection.h"
#include "repositorydb/model/QvdbRepository.h"

#include <memory>
#include <string>

class CImportRepositoryPropertySheet : public IRepositoryImportSheet {
public:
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

    // IRepositoryImportSheet
    Builder& GetTargetBuilder() override { return m_target; }
    Builder& GetSourceBuilder() override { return m_source; }
    void SetSourceBuilder(Builder source) override;
    bool GetReloadCases() const override { return m_bReloadCases; }
    void SetReloadCases(bool reload) override { m_bReloadCases = reload; }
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

    // The pages' decisions as the wizard's navigation asks for them, by page index.
    IWizardPageLogic* PageLogic(int page) { return m_logics[page].get(); }
    // Adds the four pages with their help topics, templates and headers to a model.
    void AddPagesTo(CWizardModel& model);
    // Navigates through the model of a window that holds the pages (as AddPagesTo adds them)
    // instead of the sheet's own.
    void UseModel(CWizardModel& model) { m_pModel = &model; }
    // Back to the sheet's own model (the window that lent its model is closing).
    void UseOwnModel() { m_pModel = &m_ownModel; }
    CWizardModel& Model() { return *m_pModel; }

    // Opening: the first page loads and becomes active.
    void Start();
    int GetActivePage() const { return m_pModel->Current(); }
    const SPageInfo& GetActiveInfo() const { return kPages[GetActivePage()]; }
    SButtons Buttons() const;
    void UpdateButtons() override;
    // The clicks; true when the wizard moved (Finish: ended with kFinished).
    bool Next() { return m_pModel->Next(); }
    bool Back() { return m_pModel->Back(); }
    bool Finish() { return m_pModel->Finish(); }
    bool IsFinished() const { return m_pModel->End() == CWizardModel::EEnd::Finished; }
    // A refused Finish asked for the folder edit to get the focus.
    bool WantsFolderFocus() const { return m_bFocusFolder; }
    void SetWantsFolderFocus(bool focus) { m_bFocusFolder = focus; }
    // F1 or the caption's help button: the active page's topic.
    void OnHelp();
    unsigned GetHelpTopic() const { return m_pModel->CurrentHelpId(); }

private:

    Builder m_target;
    Builder m_source;
    QVDB::CCaseEntryOptVecMgr* m_pCases;
    std::string m_strCaption;
    bool m_bReloadCases = true;
    std::unique_ptr<CRepositorySelectionPage> m_pRepositoryPage;
    CCaseSelectionPage m_cases;
    CWiCaseSelection m_index;
    CRepositoryImportOptionsPage m_options;
    std::unique_ptr<IWizardPageLogic> m_logics[ePageCount];
    CWizardModel m_ownModel;
    CWizardModel* m_pModel = &m_ownModel;
    bool m_bFocusFolder = false;
};
