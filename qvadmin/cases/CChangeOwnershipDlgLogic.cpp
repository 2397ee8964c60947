/*
 * Pairs the users who own content in a case with the repository users who could take it over, and
 * carries out the change for the chosen pair. Init builds and sorts both lists and sets the two
 * selections; OnOK reads them back and calls CCaseManagement::ChangeOwnership. The lists carry
 * different data, a user number on one side and an index into m_users on the other, so both
 * methods translate through m_users before they compare.
 */
#include "qvadmin/cases/CChangeOwnershipDlgLogic.h"

#include "fileutil/progress/IUIServices.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/content/UserTblQuerySets.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/document/CAdminDoc.h"

#include <algorithm>
#include <strings.h>

namespace {

// As a sorted combo box orders its items.
void SortItems(std::vector<CChangeOwnershipDlgLogic::SItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return strcasecmp(a.text.c_str(), b.text.c_str()) < 0; });
}

} // namespace

CChangeOwnershipDlgLogic::CChangeOwnershipDlgLogic(CAdminDoc* doc, const std::vector<QVDB::SUserEntry>& users,
                                                   CKestrinDB* db, unsigned kinds)
    : m_pDoc(doc), m_users(users), m_pDB(db), m_nKinds(kinds)
{
}

void CChangeOwnershipDlgLogic::Init()
{
    m_current.clear();
    m_new.clear();
    if (m_pDB) {
        std::vector<std::pair<unsigned, CString>> owners;
        CUserByObjectAssociationQuerySet(m_pDB).GetAssociatedUsers(owners, static_cast<int>(m_nKinds));
        for (const auto& [id, name] : owners) {
            const QVDB::SUserEntryEx* known = m_pDoc ? m_pDoc->GetUserEntry(QVFC::LIdent(id)) : nullptr;
            m_current.push_back({known ? std::string(known->m_strDisplayName) : name.str(), id});
        }
    }
    // The index is taken before the sort and travels with its text, so m_users itself stays
    // unsorted; it must not change while the dialog lives.
    for (size_t i = 0; i < m_users.size(); ++i)
        m_new.push_back({m_users[i].m_strName, static_cast<uint32_t>(i)});
    SortItems(m_current);
    SortItems(m_new);
    m_nCurrent = m_current.empty() ? -1 : 0;
    m_nNew = m_new.empty() ? -1 : 0;
    // Compares user numbers, not names. With owner 7 first and m_new sorted to users 3, 7, 9,
    // m_nNew becomes 1; without a match it stays 0.
    if (m_nCurrent == 0)
        for (size_t i = 0; i < m_new.size(); ++i)
            if (m_users[m_new[i].data].m_ident.ToULong() == m_current[0].data) {
                m_nNew = static_cast<int>(i);
                break;
            }
}

bool CChangeOwnershipDlgLogic::OnOK()
{
    if (m_nCurrent < 0 || m_nNew < 0 || m_nCurrent >= static_cast<int>(m_current.size()) ||
        m_nNew >= static_cast<int>(m_new.size()))
        return true;
    const uint32_t current = m_current[m_nCurrent].data;
    const QVDB::SUserEntry& chosen = m_users[m_new[m_nNew].data];
    if (chosen.m_ident.ToULong() == current)
        return true;
    if (CCaseManagement::ChangeOwnership(m_pDoc, m_pDB, current, &chosen, m_nKinds))
        return true;
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox("Failed to change ownership.", XMB_OK | XMB_ICONERROR, 0);
    return false;
}
