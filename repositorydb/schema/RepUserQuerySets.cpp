#include "repositorydb/schema/RepUserQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "foundation/settings/LPassword.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/schema/RepositorySchema.h"

namespace RS = RepositorySchema;

CRepUserQuerySet::CRepUserQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    for (int32_t field = RS::U_UID; field <= RS::U_GUID; ++field)
        AddField(RS::QVUSER, field);
    m_lastLogin.SetStatus(COleDateTime::invalid);
}

bool CRepUserQuerySet::LoadCurrentRecord()
{
    const int32_t t = RS::QVUSER;
    m_nId = GetFieldLong(t, RS::U_UID);
    m_strLastName = GetFieldString(t, RS::U_LASTNAME);
    m_strFirstName = GetFieldString(t, RS::U_FIRSTNAME);
    m_strEmail = GetFieldString(t, RS::U_EMAIL);
    m_strUserName = GetFieldString(t, RS::U_USERNAME);
    m_strPassword = GetFieldString(t, RS::U_PASSWORD);
    m_strPrompt = GetFieldString(t, RS::U_PROMPT);
    m_strAnswer = GetFieldString(t, RS::U_ANSWER);
    m_strMessage = GetFieldString(t, RS::U_MESSAGE);
    m_strLanguage = GetFieldString(t, RS::U_LANGUAGE);
    m_strCountry = GetFieldString(t, RS::U_COUNTRY);
    m_strVariant = GetFieldString(t, RS::U_VARIANT);
    m_strState = GetFieldString(t, RS::U_STATE);
    m_lastLogin = ReadDate(t, RS::U_LASTLOGIN);
    m_nLoggedIn = GetFieldLong(t, RS::U_LOGGEDIN);
    m_strLegacyGuid = GetFieldString(t, RS::U_LEGACYGUID);
    m_strGuid = GetFieldString(t, RS::U_GUID);
    return true;
}

bool CRepUserQuerySet::AddNew()
{
    return AddNewReadingId(RS::QVUSER, m_nId);
}

bool CRepUserQuerySet::SetDataToRecordset()
{
    const int32_t t = RS::QVUSER;
    // A value refused (a text longer than its column) refuses the row: nothing of it is saved.
    return (!m_bWriteIdentity || SetFieldLong(m_nId, t, RS::U_UID)) &&
        SetFieldString(m_strLastName, t, RS::U_LASTNAME) && SetFieldString(m_strFirstName, t, RS::U_FIRSTNAME) &&
        SetFieldString(m_strEmail, t, RS::U_EMAIL) && SetFieldString(m_strUserName, t, RS::U_USERNAME) &&
        SetFieldString(m_strPassword, t, RS::U_PASSWORD) && SetFieldString(m_strPrompt, t, RS::U_PROMPT) &&
        SetFieldString(m_strAnswer, t, RS::U_ANSWER) && SetFieldString(m_strMessage, t, RS::U_MESSAGE) &&
        SetFieldString(m_strLanguage, t, RS::U_LANGUAGE) && SetFieldString(m_strCountry, t, RS::U_COUNTRY) &&
        SetFieldString(m_strVariant, t, RS::U_VARIANT) && SetFieldString(m_strState, t, RS::U_STATE) &&
        SetFieldDate(m_lastLogin, t, RS::U_LASTLOGIN) && SetFieldLong(m_nLoggedIn, t, RS::U_LOGGEDIN) &&
        SetFieldString(m_strLegacyGuid, t, RS::U_LEGACYGUID) && SetFieldString(m_strGuid, t, RS::U_GUID);
}

void CRepUserQuerySet::AssignRow(const CRepUserQuerySet& o)
{
    m_nId = o.m_nId;
    m_strLastName = o.m_strLastName;
    m_strFirstName = o.m_strFirstName;
    m_strEmail = o.m_strEmail;
    m_strUserName = o.m_strUserName;
    m_strPassword = o.m_strPassword;
    m_strPrompt = o.m_strPrompt;
    m_strAnswer = o.m_strAnswer;
    m_strMessage = o.m_strMessage;
    m_strLanguage = o.m_strLanguage;
    m_strCountry = o.m_strCountry;
    m_strVariant = o.m_strVariant;
    m_strState = o.m_strState;
    m_lastLogin = o.m_lastLogin;
    m_nLoggedIn = o.m_nLoggedIn;
    m_strLegacyGuid = o.m_strLegacyGuid;
    m_strGuid = o.m_strGuid;
}

int32_t CRepUserQuerySet::CopyToDatabase(IRepositoryDB* destination, bool preserveIds)
{
    return CopyRepositoryRows<CRepUserQuerySetById>(*this, destination, preserveIds, RS::QVUSER,
                                                    {"Failure to query user table in source database.",
                                                     "Failure to open user table in destination database.",
                                                     "Failure to write user table in destination database.",
                                                     "RepUserQuerySets"});
}

void CRepUserQuerySet::DisableAllPasswords()
{
    ChangeAllPasswords(true);
}

void CRepUserQuerySet::EnableAllPasswords()
{
    ChangeAllPasswords(false);
}

void CRepUserQuerySet::ChangeAllPasswords(bool disable)
{
    CXLogPPInfo(disable ? "Entering DAP" : "Entering EAP");
    if (!Open(false)) {
        CXLOG_REPORT(CXLOG_ERROR, disable ? "Failed to open user query set to disable all passwords"
                                          : "Failed to open user query set to enable all passwords");
        return;
    }
    if (!MoveFirst()) {
        CXLogPPInfo(disable ? "No users for which to disable password" : "No users for which to enable password");
        Close();
        return;
    }
    do {
        CXLogPPInfoF("%d", static_cast<int>(m_nId));
        CString encoded = m_strPassword;
        encoded.Trim();
        QVFC::LPassword password;
        password.SetEncoded(encoded.GetString());
        if (disable) {
            const int detail = password.AddPadding();
            if (detail != 0)
                CXLogPPWarnF("Password detail: %d", detail);
        } else {
            password.RemovePadding();
        }
        m_strPassword = password.GetEncoded().c_str();
        Update(); // a row that cannot be saved keeps its password; the others go on
    } while (MoveNext());
    Close();
    CXLogPPInfo(disable ? "Leaving DAP" : "Leaving EAP");
}

CRepUserQuerySetById::CRepUserQuerySetById(IRepositoryDB* database, int32_t userId) : CRepUserQuerySet(database)
{
    m_nId = userId;
    CDataRestriction byId(RS::QVUSER, RS::U_UID, userId);
    AddModifier(&byId);
}
