#include "qvadmin/users/CUserRightsLogic.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/model/QvdbRole.h"

#include <algorithm>
#include <strings.h>

using QVFC::LString;

void CUserRightsLogic::Load(CAdminDoc& doc)
{
    m_types.clear();
    m_items.clear();
    m_nType = -1;
    m_strType.clear();
    m_nReplicate = m_nPowerEditor = m_nCustomCategories = -1;

    QVFC::TPtr<QVDB::IRoleFactory> roles = doc.GetRoleFactory();
    for (const auto& [key, role] : doc.m_mapRoles) {
        SUserTypeItem item;
        item.name = role.m_strName;
        item.roleId = role.m_nId;
        QVFC::TPtr<QVDB::IRole> found = roles ? roles->FindByUID(role.m_nId) : QVFC::TPtr<QVDB::IRole>();
        if (found) {
            item.hasAom = found->HasPermission("TM", "AOM");
            CXLogPPInfoF(item.hasAom ? "Role '%s' has TM-AOM perm" : "Role '%s' does NOT have TM-AOM perm",
                         role.m_strName.c_str());
        } else {
            CXLogPPWarnF("Failed to find role for role ID %d", role.m_nId);
        }
        m_types.push_back(std::move(item));
    }

    std::vector<QVDB::SPermissionEntry> all;
    if (QVFC::TPtr<QVDB::IPermissionFactory> permissions = doc.GetPermissionFactory())
        permissions->GetPermissions(all, 0);
    for (const auto& permission : all)
        if (permission.m_nState & 1)
            m_items.push_back({permission, false, true});
    // The list box sorted its entries without regard to case; positions are taken after the
    // sort so that a later entry cannot shift them.
    std::stable_sort(m_items.begin(), m_items.end(), [](const SPermissionItem& a, const SPermissionItem& b) {
        return strcasecmp(a.entry.m_strName.c_str(), b.entry.m_strName.c_str()) < 0;
    });
    m_nReplicate = Find("TM", "CXR");
    m_nPowerEditor = Find("TM", "PED");
    m_nCustomCategories = Find("TM", "XCC");
}

int CUserRightsLogic::Find(const char* category, const char* code) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].entry.m_strServiceId == category && m_items[i].entry.m_strPermissionId == code)
            return static_cast<int>(i);
    return -1;
}

const QVDB::SPermissionEntry* CUserRightsLogic::FindOffered(const char* category, const char* code) const
{
    const int index = Find(category, code);
    return index < 0 ? nullptr : &m_items[index].entry;
}

bool CUserRightsLogic::SelectTypeByName(const LString& name)
{
    for (size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i].name == name) {
            m_nType = static_cast<int>(i);
            m_strType = name;
            return true;
        }
    return false;
}

void CUserRightsLogic::SetTypeText(const LString& text)
{
    m_nType = -1;
    m_strType = text;
    for (size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i].name == text)
            m_nType = static_cast<int>(i);
}

void CUserRightsLogic::OnSelchangeUserType(int index)
{
    if (index < 0 || index >= static_cast<int>(m_types.size()))
        return;
    m_nType = index;
    m_strType = m_types[index].name;
    if (m_nReplicate >= 0) {
        m_items[m_nReplicate].enabled = m_types[index].hasAom;
        if (!m_types[index].hasAom)
            m_items[m_nReplicate].checked = false;
    }
    // The first type (a case manager with the default roles) manages custom categories.
    if (m_items.size() > 1)
        m_items[1].checked = index == 0;
    if (m_nCustomCategories >= 0)
        m_items[m_nCustomCategories].enabled = index != 5;
}

int CUserRightsLogic::GetRoleId() const
{
    for (const auto& type : m_types)
        if (type.name == m_strType)
            return type.roleId;
    return -1;
}

void CUserRightsLogic::ShowState(char state)
{
    ApplyStateIndex(state == 'I' ? 1 : 0);
    m_bCannotChange = state == 'X';
    m_bMustChange = state == 'P';
}

void CUserRightsLogic::ApplyStateIndex(int index)
{
    m_nState = index == 1 ? 1 : 0;
    m_bChecksEnabled = m_nState == 0;
    m_bCannotChange = false;
    m_bMustChange = false;
}

void CUserRightsLogic::OnSelchangeState(int index)
{
    if (!m_bStateEnabled)
        return;
    ApplyStateIndex(index);
}

void CUserRightsLogic::OnClickCannotChange(bool checked)
{
    if (!m_bChecksEnabled)
        return;
    m_bCannotChange = checked;
    m_bMustChange = false;
}

void CUserRightsLogic::OnClickMustChange(bool checked)
{
    if (!m_bChecksEnabled)
        return;
    m_bMustChange = checked;
    m_bCannotChange = false;
}

char CUserRightsLogic::GetUserState() const
{
    if (m_nState == 1)
        return 'I';
    if (m_bMustChange)
        return 'P';
    if (m_bCannotChange)
        return 'X';
    return 'A';
}

bool CUserRightsLogic::SetChecked(int index, bool checked)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()) || !m_items[index].enabled)
        return false;
    m_items[index].checked = checked;
    return true;
}

void CUserRightsLogic::CheckByName(const LString& name)
{
    for (auto& item : m_items)
        if (item.entry.m_strName == name) {
            item.checked = true;
            return;
        }
}

void CUserRightsLogic::SetItemEnabled(int index, bool enabled)
{
    if (index >= 0 && index < static_cast<int>(m_items.size()))
        m_items[index].enabled = enabled;
}

void CUserRightsLogic::GetPermissions(std::vector<QVDB::SPermissionEntry>& list) const
{
    static const char* const kOthers[][2] = {
        {"AOD", "Delete Annotations (others)"}, {"AOM", "Modify Annotations (others)"},
        {"HOD", "Delete Attachments (others)"}, {"HOM", "Modify Attachments (others)"},
        {"IOD", "Delete Issue Marks (others)"}, {"QOD", "Delete Quick Marks (others)"},
    };
    for (const auto& item : m_items) {
        if (!item.checked)
            continue;
        QVDB::SPermissionEntry chosen = item.entry;
        chosen.m_nState = 3;
        list.push_back(chosen);
        if (chosen.m_strServiceId == "TM" && chosen.m_strPermissionId == "PED")
            for (const auto& other : kOthers) {
                QVDB::SPermissionEntry entry;
                entry.m_strServiceId = "TM";
                entry.m_strPermissionId = other[0];
                entry.m_strName = other[1];
                entry.m_nState = 2;
                list.push_back(entry);
            }
    }
}
