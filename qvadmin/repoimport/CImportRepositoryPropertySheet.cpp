/*
 * Runs a four-page wizard without a window: a table of page data, one navigation object per page,
 * and a wizard model that asks those objects where a move leads. The pages hold the choices and
 * reach the shared state, namely both builders, the case list and the reload flag, through the
 * sheet. Navigation goes through whichever model m_pModel points at, the sheet's own or one lent
 * by a window. Start loads the first page before the model activates it.
 */
#include "qvadmin/repoimport/CImportRepositoryPropertySheet.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbException.h"

// Each page's part in the navigation: what it offers when it becomes active and where Back,
// Next and Finish lead from it.
namespace {

// The sheet owns these objects through m_logics, while a model is given plain pointers to them, so
// a lent model must not use them after the sheet is gone.
struct SImportPageLogic : IWizardPageLogic {
    explicit SImportPageLogic(CImportRepositoryPropertySheet& owner) : sheet(owner) {}
    CImportRepositoryPropertySheet& sheet;
};

struct SRepositoryLogic : SImportPageLogic {
    using SImportPageLogic::SImportPageLogic;
    void OnSetActive(CWizardModel& wizard) override
    {
        sheet.RepositoryPage().OnSetActive();
        // The row can be chosen later, so Next starts disabled here and UpdateButtons enables it
        // when the selection changes.
        wizard.SetButtons(sheet.RepositoryPage().CanGoOn() ? CWizardModel::kNext : 0u);
    }
    // A failed connection or a cancelled login keeps the wizard on this page.
    int OnWizardNext() override { return sheet.RepositoryPage().OnWizardNext() ? kDefault : kStay; }
};

struct SCaseLogic : SImportPageLogic {
    using SImportPageLogic::SImportPageLogic;
    void OnSetActive(CWizardModel& wizard) override
    {
        wizard.SetButtons(CWizardModel::kBack | CWizardModel::kNext);
        sheet.CasePage().OnSetActive();
    }
    // With no case chosen there is no search index to choose.
    int OnWizardNext() override
    {
        // False from the case page does not refuse the move here: returning the options page's
        // dialog number makes the model jump there, past the index page.
        return sheet.CasePage().OnWizardNext() ? kDefault : static_cast<int>(CRepositoryImportOptionsPage::IDD);
    }
};

struct SIndexLogic : SImportPageLogic {
    using SImportPageLogic::SImportPageLogic;
    void OnSetActive(CWizardModel&) override { sheet.IndexPage().OnSetActive(); }
    bool OnKillActive() override
    {
        // The page stores what it needs on leaving; true lets the move go on in either direction.
        sheet.IndexPage().OnKillActive();
        return true;
    }
};

struct SOptionsLogic : SImportPageLogic {
    using SImportPageLogic::SImportPageLogic;
    void OnSetActive(CWizardModel& wizard) override { wizard.SetButtons(CWizardModel::kBack | CWizardModel::kFinish); }
    int OnWizardBack() override
    {
        // Mirrors the jump in SCaseLogic: with an empty case list Back names the case page,
        // otherwise the default move leads to the index page.
        return sheet.GetCaseEntries().empty() ? static_cast<int>(CCaseSelectionPage::IDD) : kDefault;
    }
    bool OnWizardFinish() override
    {
        const auto outcome = sheet.OptionsPage().OnWizardFinish();
        // Written on each Finish attempt, so a focus request from an earlier refusal does not
        // linger.
        sheet.SetWantsFolderFocus(outcome == CRepositoryImportOptionsPage::Outcome::FocusFolder);
        return outcome == CRepositoryImportOptionsPage::Outcome::Finish;
    }
};

} // namespace

// The order must follow EPage, because AddPagesTo pairs row i with m_logics[i] and GetActiveInfo
// reads the row of the model's current page. For example, eIndexPage is 2 and gets help topic 23.
const CImportRepositoryPropertySheet::SPageInfo CImportRepositoryPropertySheet::kPages[ePageCount] = {
    {CRepositorySelectionPage::IDD, CRepositorySelectionPage::kHeaderTitle, CRepositorySelectionPage::kHeaderSubTitle,
     21},
    {CCaseSelectionPage::IDD, CCaseSelectionPage::kHeaderTitle, CCaseSelectionPage::kHeaderSubTitle, 22},
    {CWiCaseSelection::IDD, CWiCaseSelection::kHeaderTitle, CWiCaseSelection::kHeaderSubTitle, 23},
    {CRepositoryImportOptionsPage::IDD, CRepositoryImportOptionsPage::kHeaderTitle,
     CRepositoryImportOptionsPage::kHeaderSubTitle, 20},
};

CImportRepositoryPropertySheet::CImportRepositoryPropertySheet(Builder target, QVDB::CCaseEntryOptVecMgr* cases,
                                                               const std::string& caption)
    : m_target(std::move(target)), m_pCases(cases), m_strCaption(caption),
      m_pRepositoryPage(std::make_unique<CRepositorySelectionPage>(this)), m_cases(this), m_index(this)
{
    // The logic objects must exist before AddPagesTo hands their pointers to the model. They ask
    // the sheet for a page at each call, so SetRepositoryPage can still swap the first page later.
    m_logics[eRepositoryPage] = std::make_unique<SRepositoryLogic>(*this);
    m_logics[eCasePage] = std::make_unique<SCaseLogic>(*this);
    m_logics[eIndexPage] = std::make_unique<SIndexLogic>(*this);
    m_logics[eOptionsPage] = std::make_unique<SOptionsLogic>(*this);
    AddPagesTo(m_ownModel);
}

CImportRepositoryPropertySheet::~CImportRepositoryPropertySheet()
{
    // Setting an empty builder shuts down the old repository's connection; the target builder is
    // not shut down here.
    SetSourceBuilder({});
}

void CImportRepositoryPropertySheet::SetSourceBuilder(Builder source)
{
    // Setting the builder already held must not shut it down, since it stays in use.
    if (m_source && m_source.Get() != source.Get())
        m_source->Shutdown();
    m_source = std::move(source);
}

void CImportRepositoryPropertySheet::SetRepositoryPage(std::unique_ptr<CRepositorySelectionPage> page)
{
    m_pRepositoryPage = std::move(page);
}

void CImportRepositoryPropertySheet::GetSourceRepositoryCases(std::vector<QVDB::SCaseEntry>& cases)
{
    QVFC::TPtr<QVDB::ICaseFactory> factory;
    if (m_source)
        factory = m_source->GetFactoryOf<QVDB::ICaseFactory>();
    if (!factory) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain case list from previous repository.");
        return;
    }
    try {
        factory->GetCases(cases);
    } catch (const QVDB::Exception& e) {
        // The read may have filled part of the list before it raised, and a partial list would
        // look complete to the case page.
        cases.clear();
        QVDB::LogException(e);
        RepositoryDialogs::Show(CCaseSelectionPage::kCasesUnread, XMB_ICONERROR);
    }
}

void CImportRepositoryPropertySheet::AddPagesTo(CWizardModel& model)
{
    for (int i = 0; i < ePageCount; ++i) {
        const size_t index = model.AddPage(m_logics[i].get(), m_strCaption, kPages[i].helpTopic,
                                           static_cast<int>(kPages[i].dialog));
        model.SetHeader(index, kPages[i].title, kPages[i].subtitle);
    }
}

void CImportRepositoryPropertySheet::Start()
{
    m_pRepositoryPage->OnInitDialog();
    m_pModel->Start();
}

void CImportRepositoryPropertySheet::UpdateButtons()
{
    // A change in the first page's list must not overwrite the buttons of another active page.
    if (m_pModel->Current() == eRepositoryPage)
        m_pModel->SetButtons(m_pRepositoryPage->CanGoOn() ? CWizardModel::kNext : 0u);
}

CImportRepositoryPropertySheet::SButtons CImportRepositoryPropertySheet::Buttons() const
{
    SButtons buttons;
    buttons.back = m_pModel->IsBackEnabled();
    buttons.next = m_pModel->IsNextEnabled();
    buttons.finish = m_pModel->IsFinishShown();
    return buttons;
}

void CImportRepositoryPropertySheet::OnHelp()
{
    if (IAdminWindows* ui = GetAdminWindows())
        ui->ShowHelpTopic(GetHelpTopic());
}
