#pragma once
// The case page of the repository import wizard (dialog 105) without its window: every case of
// the old repository with its import status (what an earlier import of that repository did
// with it), listed by the status options, checked by the administrator; Next brings the
// wizard's case list in step with the checks, keeping the options of cases still chosen. The
// rows are the case list's model (the window shows it): a case the options hide keeps its check
// but is not chosen.
#include "qvadmin/base/CCaseSelectionCtrlLogic.h"
#include "qvadmin/repoimport/CCaseEntryOptVecMgr.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <cstdint>
#include <string>
#include <vector>

class IRepositoryImportSheet;

// The case list's operations keyed by the case identifier.
namespace ImportCaseEntries {
std::shared_ptr<QVDB::CCaseEntryOpt> Add(QVDB::CCaseEntryOptVecMgr& list, const QVDB::SCaseEntry& entry);
std::shared_ptr<QVDB::CCaseEntryOpt> FindOrAdd(QVDB::CCaseEntryOptVecMgr& list, const QVDB::SCaseEntry& entry);
void Remove(QVDB::CCaseEntryOptVecMgr& list, const QVFC::LIdent& ident);
} // namespace ImportCaseEntries

class CCaseSelectionPage {
public:
    enum { IDD = 105, IDC_CASES = 1146 };
    static constexpr const char* kCaption = "Repository Import Wizard";
    static constexpr const char* kHeaderTitle = "Available Cases";
    static constexpr const char* kHeaderSubTitle = "Select cases";
    static constexpr const char* kSettingsName = "CaseSelectionCtrl";
    // Shown when the case list of either repository cannot be read.
    static constexpr const char* kCasesUnread = "The case list of the previous repository could not be read.";

    explicit CCaseSelectionPage(IRepositoryImportSheet* sheet) : m_pSheet(sheet) {}

    // Becoming active: loads the list when the sheet asks for it (the repository page was shown).
    void OnSetActive();
    void LoadCases();
    // The status options changed: rows are listed or hidden again; checks are kept.
    void OnOptionsChanged();
    // Next: true to go on to the next page, false when no case is chosen and the wizard goes
    // straight to the options page.
    bool OnWizardNext();

    // The case list: every case of the old repository, listed by the options.
    CCaseSelectionCtrlLogic& Cases() { return m_cases; }

    bool m_bListNeverImported = true;     // 1149
    bool m_bListPreviouslyImported = false; // 1150
    bool m_bListDeleted = false;          // 1151
    bool m_bListFailed = true;            // 1152

private:
    bool IsListed(int32_t status) const;

    IRepositoryImportSheet* m_pSheet;
    CCaseSelectionCtrlLogic m_cases{kSettingsName};
};
