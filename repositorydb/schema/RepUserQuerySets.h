#pragma once
// The query sets of the user table, with the bulk switch of every stored password off (when
// the repository moves to directory sign-in) and on again.
#include "platform/mfc/CString.h"
#include "repositorydb/schema/CRepositoryQuerySet.h"

class CRepUserQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepUserQuerySet(IRepositoryDB* database);

    bool LoadCurrentRecord() override;
    bool AddNew() override;
    bool SetDataToRecordset() override;
    void AssignRow(const CRepUserQuerySet& other);
    int32_t CopyToDatabase(IRepositoryDB* destination, bool preserveIds);

    const CString& GetPassword() const { return m_strPassword; }
    void SetPassword(const CString& encoded) { m_strPassword = encoded; }

    // Pad every selected user's stored password so that it no longer matches what the user
    // types, and cut the padding off again; both keep the value enciphered.
    void DisableAllPasswords();
    void EnableAllPasswords();

    bool m_bWriteIdentity = false;
    int32_t m_nId = 0;
    CString m_strLastName, m_strFirstName, m_strEmail, m_strUserName;
    CString m_strPassword; // enciphered text form
    CString m_strPrompt, m_strAnswer, m_strMessage, m_strLanguage, m_strCountry, m_strVariant, m_strState;
    COleDateTime m_lastLogin;
    int32_t m_nLoggedIn = 0;
    CString m_strLegacyGuid, m_strGuid;

private:
    void ChangeAllPasswords(bool disable);
};

class CRepUserQuerySetById : public CRepUserQuerySet {
public:
    CRepUserQuerySetById(IRepositoryDB* database, int32_t userId);
};
