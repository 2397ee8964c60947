#include "kestrindb/content/CKestrinUserBase.h"

#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "platform/devkitcx/CCXLogger.h"

CKestrinUserBase::CKestrinUserBase()
{
    AddType(typeid(CKestrinUserBase));
}

CKestrinUserBase::CKestrinUserBase(SBlank)
    : m_nUserId(0), m_nRepUserId(0), m_strFirstName(), m_strLastName(), m_strDisplayName(), m_strPassword(),
      m_strUserName()
{
    AddType(typeid(CKestrinUserBase));
}

CKestrinUserBase::CKestrinUserBase(const CKestrinUserBase& other)
    : IKestrinUserInfo(), ObjReg::CObjectRegistryHint(other)
{
    AddType(typeid(CKestrinUserBase));
    CopyFrom(other);
    m_bUserFlag = other.m_bUserFlag;
    m_permissionValues = other.m_permissionValues;
    if (const std::shared_ptr<ObjReg::CObjectRegistry> registry = GetObjectRegistry())
        registry->Register(this);
}

CKestrinUserBase& CKestrinUserBase::operator=(const CKestrinUserBase& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CKestrinUserBase::CopyFrom(const CKestrinUserBase& other)
{
    m_nUserId = other.m_nUserId;
    m_nRepUserId = other.m_nRepUserId;
    m_strFirstName = other.m_strFirstName;
    m_strLastName = other.m_strLastName;
    m_strDisplayName = other.m_strDisplayName;
    m_strPassword = other.m_strPassword;
    m_strUserName = other.m_strUserName;
    m_strGuid = other.m_strGuid;
    m_nPermissionLevel = other.m_nPermissionLevel;
    m_bFlagA = other.m_bFlagA;
    m_bFlagB = other.m_bFlagB;
    m_bFlagC = other.m_bFlagC;
}

CKestrinUserBase* CKestrinUserBase::Clone() const
{
    auto* user = new CKestrinUserBase();
    user->CopyFrom(*this);
    return user;
}

std::shared_ptr<QVFC::LIdent> CKestrinUserBase::GetUserIdent()
{
    if (!m_pIdent)
        m_pIdent = std::make_shared<QVFC::LIdent>(std::to_string(m_nUserId).c_str());
    return m_pIdent;
}

int CKestrinUserBase::LevelFromRole(int role) const
{
    return role >= 1 && role <= 6 ? 6 - role : m_nPermissionLevel;
}

bool CKestrinUserBase::CheckOwnerAccess1(int ownerId)
{
    if (ownerId == m_nUserId)
        return HasLevelAbove1();
    return HasLevelAbove2() && (CaseFlagClear() || m_bFlagA);
}

bool CKestrinUserBase::CheckOwnerAccess2(int ownerId)
{
    if (ownerId == m_nUserId && !HasLevelAbove2())
        return HasLevelAbove1() && CaseFlagClear();
    return HasLevelAbove2() && (CaseFlagClear() || m_bFlagA);
}

bool CKestrinUserBase::CheckOwnerAccess3(int ownerId)
{
    if (ownerId == m_nUserId)
        return HasLevelAbove1();
    return m_bFlagA || (HasLevelAbove2() && CaseFlagClear());
}

bool CKestrinUserBase::CaseFlagClear()
{
    // The registry's database manager is the case database itself or a shell over it: either
    // way the object it gives is the case database, which is also an IKestrinDB.
    const std::shared_ptr<ObjReg::CObjectRegistry> registry = GetObjectRegistry();
    IKestrinDBManager* manager = registry ? registry->Find<IKestrinDBManager>() : nullptr;
    IKestrinDB* db = manager ? dynamic_cast<IKestrinDB*>(ManagerOf(manager->GetDB(IKestrinDBManager::eDefaultUsage)))
                             : nullptr;
    if (!db) {
        CXLOG_REPORT(CXLOG_ERROR, "No case database to read the case status from");
        return false;
    }
    // 1 set, 0 clear, -1 unreadable: only a status read as clear counts as clear.
    return QueryCaseStatusFlag(db, 1) == 0;
}

CKestrinUser::CKestrinUser(const char* /*name*/, const char* /*password*/) {}
