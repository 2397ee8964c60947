/*
 * Reads and writes the rows of the user table through CUserQuerySet. The constructor selects the
 * columns, LoadCurrentRecord copies a row into plain std::string members, and SetDataToRecordset
 * writes them back. SetFromUser fills the same members from a user object, ready for a following
 * write.
 */
#include "kestrindb/UserTblQuerySets.h"

#include "kestrindb/CKestrinUserBase.h"
#include "kestrindb/KestrinDBHelpers.h"
#include "kestrindb/KestrinSchema.h"

namespace KS = KestrinSchema;

namespace {
// The enumerators are the column numbers, counted from 0. The constructor loops from the first to
// the last, so they must stay without gaps and US_GUID must stay last.
enum EUserField : int32_t { US_USERID, US_REPUSERID, US_LASTNAME, US_FIRSTNAME, US_USERNAME, US_PASSWORD, US_GUID };
}

CUserQuerySet::CUserQuerySet(IKestrinDB* database, const CSortInfo* sort) : CKestrinQuerySet(database)
{
    for (int32_t field = US_USERID; field <= US_GUID; ++field)
        AddField(KS::QVUSER, field);
    SetSortInfo(KS::QVUSER, US_USERID, sort);
}

bool CUserQuerySet::LoadCurrentRecord()
{
    // The display name has no column in this table, so it is not loaded here; it is filled by
    // SetFromUser and emptied by ResetCurrentRecord.
    const int32_t t = KS::QVUSER;
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(t, US_USERID));
    m_nRepUserId = static_cast<int32_t>(GetFieldLong(t, US_REPUSERID));
    m_strLastName = GetFieldString(t, US_LASTNAME).str();
    m_strFirstName = GetFieldString(t, US_FIRSTNAME).str();
    m_strUserName = GetFieldString(t, US_USERNAME).str();
    m_strPassword = GetFieldString(t, US_PASSWORD).str();
    m_strGuid = GetFieldString(t, US_GUID).str();
    return true;
}

bool CUserQuerySet::SetDataToRecordset()
{
    // The new GUID is kept in the member, so the caller can read it after the write. If none could
    // be made, the test below fails before any field is set.
    if (m_strGuid.empty())
        m_strGuid = ::NewGuidString();
    const int32_t t = KS::QVUSER;
    return !m_strGuid.empty() && SetFieldLong(static_cast<int32_t>(m_nObjectId), t, US_USERID) &&
           SetFieldLong(m_nRepUserId, t, US_REPUSERID) && SetFieldString(CString(m_strLastName), t, US_LASTNAME) &&
           SetFieldString(CString(m_strFirstName), t, US_FIRSTNAME) &&
           SetFieldString(CString(m_strUserName), t, US_USERNAME) &&
           SetFieldString(CString(m_strPassword), t, US_PASSWORD) && SetFieldString(CString(m_strGuid), t, US_GUID);
}

void CUserQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nRepUserId = 0;
    m_strFirstName.clear();
    m_strLastName.clear();
    m_strDisplayName.clear();
    m_strPassword.clear();
    m_strUserName.clear();
    m_strGuid.clear();
}

void CUserQuerySet::SetFromUser(const CKestrinUserBase& user)
{
    // The user's id becomes the row's object id, which SetDataToRecordset writes as UserId; the
    // number is therefore chosen by the caller.
    m_nObjectId = static_cast<uint32_t>(user.GetUserId());
    m_nRepUserId = user.GetRepUserId();
    m_strFirstName = user.GetFirstName();
    m_strLastName = user.GetLastName();
    m_strDisplayName = user.GetDisplayName();
    m_strPassword = user.GetPassword();
    m_strUserName = user.GetUserName();
    m_strGuid = user.GetGuid();
}
