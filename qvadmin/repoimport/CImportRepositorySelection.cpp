/*
 * Keeps rows sorted by name over the base class's slot table, together with the index of one
 * selected row. A change to the list rebuilds or sorts the rows, finds the selection again by slot
 * and has the sheet refresh its buttons. Next replaces the sheet's source builder with one made
 * from the selected slot, initializes it and then repeats the login until an administrator is
 * accepted or the dialog is cancelled. After a failed try the sheet may still hold that builder;
 * the next try replaces it.
 */
#include "qvadmin/repoimport/CImportRepositorySelection.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminIds.h"
#include "legacyimport/repository/LegacyRepository.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/directory/CDirectoryAuthority.h"
#include "qvadmin/repoimport/IRepositoryImportSheet.h"
#include "qvadmin/repoimport/CUpgradeAdminCheck.h"
#include "qvadmin/users/CLoginLogic.h"
#include "repositorydb/model/QvdbException.h"

#include <strings.h>

#include <algorithm>

using QVFC::LString;
using QVFC::TPtr;
using namespace RepositoryDialogs;

namespace {
constexpr const char* kNoConnection = "Unable to obtain connection to previous repository.";
constexpr const char* kNoInit = "Unable to initialize connection to previous repository.";
} // namespace

CRepositorySelectionPage::CRepositorySelectionPage(IRepositoryImportSheet* sheet)
    : CRepositorySlotTable(EList::Older, "CRepositorySelectionPage"), m_pSheet(sheet)
{
}

void CRepositorySelectionPage::OnSetActive()
{
    // The next choice may be another repository, so cases read from an earlier one must not be
    // kept.
    if (m_pSheet)
        m_pSheet->SetReloadCases(true);
}

void CRepositorySelectionPage::SortRecords()
{
    // The selection is a row index and sorting moves rows, so the slot is remembered and looked up
    // again. With "Beta" (slot 3) selected in row 0 and "alpha" (slot 0) in row 1, sorting puts
    // Beta in row 1 and FindRecord(3) returns 1.
    const int selectedSlot = m_nSelected >= 0 ? m_records[m_nSelected].slot : -1;
    std::stable_sort(m_records.begin(), m_records.end(), [](const SRecord& a, const SRecord& b) {
        return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    m_nSelected = FindRecord(selectedSlot);
    UpdateButtons();
}

void CRepositorySelectionPage::LoadRepositories()
{
    IUIServices* ui = GetUIServices();
    if (ui)
        ui->SetCursor(UICursor::Wait);
    m_records.clear();
    // Must be reset with the rows: SortRecords reads m_records at this index, and an old index
    // could lie past the end of the list being rebuilt.
    m_nSelected = -1;
    LoadRepositoryEntries();
    // Unused slots get no row, so a row index and a slot number can differ.
    for (int i = 0; i < kSlots; ++i)
        if (IsUsed(i))
            AddRepositoryRecord(i, false);
    UpdateButtons();
    if (ui)
        ui->SetCursor(UICursor::Arrow);
}

int CRepositorySelectionPage::FindRecord(int slot) const
{
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].slot == slot)
            return static_cast<int>(i);
    return -1;
}

void CRepositorySelectionPage::SelectRecord(int record)
{
    // An index out of range clears the selection, so callers can pass the -1 of a failed
    // FindRecord straight on.
    m_nSelected = record >= 0 && record < static_cast<int>(m_records.size()) ? record : -1;
    UpdateButtons();
}

void CRepositorySelectionPage::UpdateButtons()
{
    if (m_pSheet)
        m_pSheet->UpdateButtons();
}

void CRepositorySelectionPage::AddRepositoryRecord(int slot, bool select)
{
    m_records.push_back({slot, GetName(slot)});
    // Marks the row just appended; SortRecords then carries the selection to its sorted place.
    if (select)
        m_nSelected = static_cast<int>(m_records.size()) - 1;
    SortRecords();
}

void CRepositorySelectionPage::OnAdd()
{
    int slot = -1;
    switch (AddRepository(slot)) {
    case EAdd::Added: AddRepositoryRecord(slot, true); break;
    case EAdd::Listed: SelectRecord(FindRecord(slot)); break;
    case EAdd::Located:
        // The local check and the search wrote their entries: the list shows them all.
        LoadRepositories();
        // Loading cleared the selection, so the located slot is looked up among the new rows.
        SelectRecord(FindRecord(slot));
        break;
    default: break;
    }
}

void CRepositorySelectionPage::OnRemove()
{
    if (m_nSelected < 0)
        return;
    // Read before the reload, which rebuilds the rows and leaves none selected, so Next is
    // disabled until another row is chosen.
    const int slot = m_records[m_nSelected].slot;
    if (Show(Formatted(61476, GetName(slot).c_str()), XMB_YESNO) != AdminIds::kIdYes)
        return;
    RemoveEntry(slot);
    LoadRepositories();
}

bool CRepositorySelectionPage::OnWizardNext()
{
    if (m_nSelected < 0) {
        Show("Please select a repository to upgrade.", XMB_OK);
        return false;
    }
    if (!m_pSheet) {
        CXLOG_REPORT(CXLOG_ERROR, "Programmer Error - Not designed for flexability");
        return false;
    }
    // Releases the builder of an earlier try first; the sheet shuts it down before the new
    // connection is made.
    m_pSheet->SetSourceBuilder({});
    QVDB::SConnect connect;
    GetEntry(m_records[m_nSelected].slot).GetSConnect(connect, true);
    m_pSheet->SetSourceBuilder(MakeFactoryBuilder(connect));
    // A reference to the sheet's own pointer, so the initialization and the administrator check
    // work on the builder the later pages use.
    TPtr<QVDB::IFactoryBuilder>& source = m_pSheet->GetSourceBuilder();
    // The old repository's domain logins are checked against the directory.
    SetLegacyDirectoryAuthority(source.Get(), std::make_shared<ActiveDirectory::CDirectoryAuthority>());
    if (!source) {
        Show(kNoConnection, XMB_ICONERROR);
        CXLOG_REPORT(CXLOG_ERROR, kNoConnection);
        return false;
    }
    try {
        // A false result and an exception show the same message; the exception's details go to the
        // log alone.
        if (!source->Init(nullptr, nullptr, true)) {
            Show(kNoInit, XMB_ICONERROR);
            CXLOG_REPORT(CXLOG_ERROR, kNoInit);
            return false;
        }
    } catch (const QVDB::Exception& e) {
        Show(kNoInit, XMB_ICONERROR);
        CXLogPPErrorF("Caught QVDB::Exception: %d, %s, %s, %d, %d", static_cast<int>(e.Type()), e.Origin().c_str(),
                      e.Info().c_str(), e.ErrorCode(), e.NativeCode());
        return false;
    }
    return ValidateAdminUser(source);
}

bool CRepositorySelectionPage::ValidateAdminUser(TPtr<QVDB::IFactoryBuilder>& source)
{
    // Prepared once and used for each login attempt; any result other than Ready ends the step
    // before a login is asked for.
    CUpgradeAdminCheck check;
    if (check.Prepare(source) != CUpgradeAdminCheck::EPrepare::Ready)
        return false;
    TPtr<QVDB::IRepository> repository = source->GetRepository();
    const std::string name = repository ? std::string(repository->GetName()) : std::string();
    for (;;) {
        // A fresh login object for each round, so a refused attempt starts again from a new dialog
        // state.
        CLoginLogic login(nullptr, name, false);
        IAdminWindows* ui = GetAdminWindows();
        if (!ui || ui->DoModal(login) != AdminIds::kIdOk)
            return false;
        if (check.IsAdministrator(login.m_strUsername, login.m_strPassword))
            return true;
        Show("Unable to validate the administrative user in the old repository.\nPlease ensure that the "
             "administrative user credentials are correct.",
             XMB_ICONINFORMATION);
    }
}
