/*
 * Fills the wizard's case page and carries its checks over into the sheet's list of chosen cases.
 * When the sheet asks for a reload, the cases are read from the source repository and their
 * statuses from the target's upgrade factory, looked up under the source repository's identifier.
 * Each status decides, through the options, whether a row is listed. On Next the sheet's list is
 * updated in place by case identifier, so entries for cases still selected keep their flags.
 */
#include "qvadmin/repoimport/CImportRepositoryCases.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/repoimport/IRepositoryImportSheet.h"
#include "qvadmin/repoimport/CRepositoryImporter.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbException.h"

#include <algorithm>
#include <map>

using QVFC::LIdent;
using QVFC::TPtr;

namespace ImportCaseEntries {

std::shared_ptr<QVDB::CCaseEntryOpt> Add(QVDB::CCaseEntryOptVecMgr& list, const QVDB::SCaseEntry& entry)
{
    auto added = std::make_shared<QVDB::CCaseEntryOpt>(entry, 0);
    list.push_back(added);
    return added;
}

// The match is by identifier alone, and a held entry is returned untouched, so its option flags
// survive another pass through the page. Null slots are passed over.
std::shared_ptr<QVDB::CCaseEntryOpt> FindOrAdd(QVDB::CCaseEntryOptVecMgr& list, const QVDB::SCaseEntry& entry)
{
    for (const auto& held : list)
        if (held && held->m_entry.m_ident == entry.m_ident)
            return held;
    return Add(list, entry);
}

void Remove(QVDB::CCaseEntryOptVecMgr& list, const LIdent& ident)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const auto& held) { return held && held->m_entry.m_ident == ident; });
    if (found != list.end())
        list.erase(found);
}

} // namespace ImportCaseEntries

namespace {
// The wait cursor for the length of a load.
struct SWaitCursor {
    // The destructor brings the arrow back on every way out of LoadCases, early returns included.
    SWaitCursor()
    {
        if (IUIServices* ui = GetUIServices())
            ui->SetCursor(UICursor::Wait);
    }
    ~SWaitCursor()
    {
        if (IUIServices* ui = GetUIServices())
            ui->SetCursor(UICursor::Arrow);
    }
};
} // namespace

bool CCaseSelectionPage::IsListed(int32_t status) const
{
    switch (status) {
    case 1:
    case 8: return m_bListPreviouslyImported;
    case 2: return m_bListFailed;
    case 4: return m_bListDeleted;
    // A status with no case of its own, 0 included, follows the never-imported option.
    default: return m_bListNeverImported;
    }
}

void CCaseSelectionPage::OnSetActive()
{
    if (!m_pSheet)
        return;
    if (m_pSheet->GetReloadCases()) {
        LoadCases();
        m_pSheet->SetReloadCases(false);
    }
}

void CCaseSelectionPage::LoadCases()
{
    SWaitCursor wait;
    m_cases.RemoveAllRecords();
    if (!m_pSheet) {
        CXLOG_REPORT(CXLOG_ERROR, "Programmer Error - Not designed for flexibility");
        return;
    }
    auto& oldBuilder = m_pSheet->GetSourceBuilder();
    if (!oldBuilder || !oldBuilder->GetRepository()) {
        CXLOG_REPORT(CXLOG_ERROR, "Old Factory is not initialized");
        return;
    }
    const LIdent key = oldBuilder->GetRepository()->GetIdent();
    auto& newBuilder = m_pSheet->GetTargetBuilder();
    if (!newBuilder) {
        CXLOG_REPORT(CXLOG_ERROR, "New Factory is not initialized");
        return;
    }
    TPtr<QVDB::IUpgradeFactory> upgrades = newBuilder->GetFactoryOf<QVDB::IUpgradeFactory>();
    if (!upgrades) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to get upgrade factory.");
        return;
    }
    unsigned status = 0;
    if (!CRepositoryImporter::GetUpgradeStatus(upgrades, key, status, false)) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to ensure that upgrade status tables have been created.");
        return;
    }
    std::map<LIdent, uint32_t> statuses;
    std::vector<QVDB::SCaseEntry> all;
    try {
        // Both lists are read in full before a row is added, so an exception from either leaves no
        // partial list.
        upgrades->ListUpgradedCases(key, statuses);
        TPtr<QVDB::ICaseFactory> cases = oldBuilder->GetFactoryOf<QVDB::ICaseFactory>();
        if (!cases) {
            CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain case list from previous repository.");
            return;
        }
        cases->GetCases(all);
    } catch (const QVDB::Exception& e) {
        // No list is shown rather than one that reads as "no cases" or "none imported yet".
        QVDB::LogException(e);
        RepositoryDialogs::Show(kCasesUnread, XMB_ICONERROR);
        return;
    }
    for (const QVDB::SCaseEntry& entry : all) {
        const auto found = statuses.find(entry.m_ident);
        // A case without a recorded status gets 0, which IsListed sends to its default branch.
        const auto caseStatus = static_cast<int32_t>(found == statuses.end() ? 0 : found->second);
        m_cases.AddCase(entry, caseStatus, IsListed(caseStatus), false);
    }
    m_cases.Populate();
}

void CCaseSelectionPage::OnOptionsChanged()
{
    m_cases.ForEachCaseRecord(
        [this](CCaseSelectionCtrlLogic::SRecord& record) { record.visible = IsListed(record.status); });
    m_cases.Populate();
}

bool CCaseSelectionPage::OnWizardNext()
{
    if (!m_pSheet)
        return true;
    QVDB::CCaseEntryOptVecMgr& list = m_pSheet->GetCaseEntries();
    // Taken before the loop because Add makes the list non-empty. A list that starts empty has
    // nothing to find or remove, so selected cases are simply appended; otherwise each is looked
    // up first, so that one already chosen is not added twice.
    const bool heldBefore = !list.empty();
    // A checked case that the options hide is not selected.
    m_cases.ForEachCase([&](QVDB::SCaseEntry& entry, bool selected) {
        if (selected) {
            if (heldBefore)
                ImportCaseEntries::FindOrAdd(list, entry);
            else
                ImportCaseEntries::Add(list, entry);
        } else if (heldBefore) {
            ImportCaseEntries::Remove(list, entry.m_ident);
        }
    });
    return !list.empty();
}
