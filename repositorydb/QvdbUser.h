#pragma once
// The user entity's data, filled and read by the user factory and stored by the user entity:
// names, e-mail, sign-in name, the password in its enciphered form, country, state and the
// legacy GUID. The texts without a column are kept for the other back end and never touched
// by the repository.
#include "foundation/LPassword.h"
#include "repositorydb/QvdbEntity.h"

namespace QVDB {

class IUser : public INamedEntity {
public:
    QVFC::LString& GetLastName() { return m_strLastName; }         // U_LASTNAME
    QVFC::LString& GetFirstName() { return m_strFirstName; }       // U_FIRSTNAME
    QVFC::LString& GetEmail() { return m_strEmail; }               // U_EMAIL
    QVFC::LString& GetUserName() { return m_strUserName; }         // U_USERNAME
    QVFC::LPassword& GetPassword() { return m_Password; }          // U_PASSWORD, enciphered
    QVFC::LString& GetCountry() { return m_strCountry; }           // U_COUNTRY
    char& GetState() { return m_cState; }                          // first character of U_STATE
    QVFC::LString& GetLegacyGuid() { return m_strLegacyGuid; }     // U_LEGACYGUID

protected:
    QVFC::LString m_strOtherA;
    QVFC::LString m_strLastName;
    QVFC::LString m_strFirstName;
    QVFC::LString m_strEmail;
    QVFC::LString m_strUserName;
    QVFC::LPassword m_Password;
    QVFC::LString m_strOtherB, m_strOtherC, m_strOtherD, m_strOtherE;
    QVFC::LString m_strCountry;
    QVFC::LString m_strOtherF;
    char m_cState = 0;
    QVFC::LString m_strLegacyGuid;
    QVFC::LString m_strOtherG, m_strOtherH;
};

} // namespace QVDB
