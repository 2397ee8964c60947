/*
 * Drives the import wizard as a state machine over the active page number. Start prepares the
 * first page, then Next, Back and Finish leave the current page, whose answer may stop or redirect
 * the move, and Activate records the new page and notifies it. The sheet also shuts down the
 * source connection when it is replaced or the sheet is destroyed. The case list is only pointed
 * to and must outlive its use here.
 */
#include "qvadmin/CImportRepositoryPropertySheet.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/IAdminDocUI.h"
#include "repositorydb/QvdbCase.h"

// The rows must stay in EPage order because the active page number indexes them: page 2 gives the
// third row, with help topic 23.
const CImportRepositoryPropertySheet::SPageInfo CImportRepositoryPropertySheet::kPages[ePageCount] = {
    {CRepositorySelectionPage::IDD, CRepositorySelectionPage::kHeaderTitle, CRepositorySelectionPage::kHeaderSubTitle,
     21},
    {CCaseSelectionPage::IDD, CCaseSelectionPage::kHeaderTitle, CCaseSelectionPage::kHeaderSubTitle, 22},
    {CWiCaseSelection::IDD, CWiCaseSelection::kHeaderTitle, CWiCaseSelection::kHeaderSubTitle, 23},
    {CRepositoryImportOptionsPage::IDD, CRepositoryImportOptionsPage::kHeaderTitle,
     CRepositoryImportOptionsPage::kHeaderSubTitle, 20},
};

// The pages receive this while the sheet is still being built. m_options, m_nActive and
// m_bFinished are initialised after them, so page constructors must not read those.
CImportRepositoryPropertySheet::CImportRepositoryPropertySheet(Builder target, QVDB::CCaseEntryOptVecMgr* cases,
                                                               const std::string& caption)
    : m_target(std::move(target)), m_pCases(cases), m_strCaption(caption),
      m_pRepositoryPage(std::make_unique<CRepositorySelectionPage>(this)), m_cases(this), m_index(this)
{
}

CImportRepositoryPropertySheet::~CImportRepositoryPropertySheet()
{
    // Shuts down a source that is still connected; the target builder is left running.
    SetSourceBuilder({});
}

void CImportRepositoryPropertySheet::SetSourceBuilder(Builder source)
{
    // Setting the same builder again must not shut down the connection that stays in use.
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
        factory = QVFC::TPtr<QVDB::ICaseFactory>(dynamic_cast<QVDB::ICaseFactory*>(m_source->GetFactory(3).Get()));
    // Reached without a source and also when factory 3 is not a case factory; the caller's list is
    // then left as it was.
    if (!factory) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain case list from previous repository.");
        return;
    }
    factory->GetCases(cases);
}

void CImportRepositoryPropertySheet::Start()
{
    m_bFinished = false;
    m_pRepositoryPage->OnInitDialog();
    Activate(eRepositoryPage);
}

void CImportRepositoryPropertySheet::Activate(int page)
{
    // Recorded first, so a page that asks the sheet during OnSetActive finds itself active.
    m_nActive = page;
    switch (page) {
    case eRepositoryPage: m_pRepositoryPage->OnSetActive(); break;
    case eCasePage: m_cases.OnSetActive(); break;
    case eIndexPage: m_index.OnSetActive(); break;
    default: break;
    }
}

CImportRepositoryPropertySheet::SButtons CImportRepositoryPropertySheet::Buttons() const
{
    SButtons buttons;
    switch (m_nActive) {
    case eRepositoryPage: buttons.next = m_pRepositoryPage->CanGoOn(); break;
    case eCasePage:
    case eIndexPage: buttons.back = buttons.next = true; break;
    default: buttons.back = buttons.finish = true; break;
    }
    return buttons;
}

bool CImportRepositoryPropertySheet::Next()
{
    // Applies the button's own rule again, so a direct call cannot pass a first page that is not
    // ready.
    if (!Buttons().next)
        return false;
    switch (m_nActive) {
    case eRepositoryPage:
        if (!m_pRepositoryPage->OnWizardNext())
            return false;
        Activate(eCasePage);
        return true;
    case eCasePage:
        // With no case chosen there is no search index to choose.
        Activate(m_cases.OnWizardNext() ? eIndexPage : eOptionsPage);
        return true;
    case eIndexPage:
        m_index.OnKillActive();
        Activate(eOptionsPage);
        return true;
    default: return false;
    }
}

void CImportRepositoryPropertySheet::Back()
{
    switch (m_nActive) {
    case eCasePage: Activate(eRepositoryPage); break;
    case eIndexPage:
        m_index.OnKillActive();
        Activate(eCasePage);
        break;
    // The sheet does not record which page came before, so the case list decides: empty goes from
    // page 3 to 1, otherwise to 2.
    case eOptionsPage: Activate(m_pCases->empty() ? eCasePage : eIndexPage); break;
    default: break;
    }
}

bool CImportRepositoryPropertySheet::Finish()
{
    if (m_nActive != eOptionsPage)
        return false;
    // With another outcome the options page stays active and Finish can be called again.
    m_bFinished = m_options.OnWizardFinish() == CRepositoryImportOptionsPage::Outcome::Finish;
    return m_bFinished;
}

void CImportRepositoryPropertySheet::OnHelp()
{
    if (IAdminDocUI* ui = GetAdminDocUI())
        ui->ShowHelpTopic(GetHelpTopic());
}
