#pragma once
// The plain records that the factories' and entities' lists are filled with: users, users with
// their details, cases, groups, roles and permissions. Lists are std::vectors that the caller
// owns; every list operation appends and never clears.
#include "foundation/text/LDate.h"
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"

#include <cstdint>
#include <type_traits>

namespace QVDB {

struct SUserEntry {
    QVFC::LIdent m_ident;   // U_UID
    QVFC::LString m_strName; // first name, blank, last name, trimmed; else the e-mail address
    int32_t m_nNumber = -1;
};

struct SUserEntryEx {
    QVFC::LIdent m_ident;          // U_UID
    QVFC::LString m_strDisplayName; // as SUserEntry's name
    QVFC::LString m_strLastName;    // U_LASTNAME
    QVFC::LString m_strFirstName;   // U_FIRSTNAME
    QVFC::LString m_strEmail;       // U_EMAIL
    QVFC::LString m_strUserName;    // U_USERNAME
    char m_cState = 0;              // first character of U_STATE; 0 for none
    QVFC::LDate m_lastLogin {int64_t {0}}; // U_LASTLOGIN, as stored; time 0 for NULL
    bool m_bLoggedIn = false;       // U_LOGGEDIN
    QVFC::LString m_strRoleName;    // RL_NAME
};

struct SCaseEntry {
    QVFC::LIdent m_ident;        // C_UID
    QVFC::LString m_strNumber;   // C_NUMBER
    QVFC::LString m_strName;     // C_NAME
    QVFC::LString m_strLocation; // C_LOCATION
    QVFC::LString m_strComment;  // C_COMMENT
    QVFC::LString m_strClientRef; // C_CLIENTREF
    int32_t m_nState = 0;        // C_STATE
    QVFC::LString m_strCatalog;  // C_CATALOG
    int32_t m_nOtherA = 0, m_nOtherB = 0;
};

struct SQuarrelEntry {
    QVFC::LIdent m_ident;  // Q_UID
    QVFC::LString m_strName; // Q_NAME
    int32_t m_nType = 0;   // Q_TYPE: 0 named, 1 a case's implicit group
};

struct SRoleEntry {
    int32_t m_nId = 0;      // RL_UID
    QVFC::LString m_strName; // RL_NAME
    int32_t m_nType = 0;    // RL_TYPE: 0 a user type, 1 an implicit role
};

// A business of a user.
struct SBusinessEntry {
    QVFC::LIdent m_ident;           // BE_UID
    QVFC::LString m_strDisplayName; // BE_DISPLAYNAME
};

struct SPermissionEntry {
    QVFC::LString m_strServiceId;    // PM_SUID
    QVFC::LString m_strPermissionId; // PM_UID
    QVFC::LString m_strName;         // PM_NAME
    int32_t m_nState = 0;            // PM_STATE
};

// A growing list moves its rows only when they cannot throw while moving; otherwise every row
// with all its texts is copied at each growth.
static_assert(std::is_nothrow_move_constructible_v<SUserEntryEx>, "SUserEntryEx must move without copying");
static_assert(std::is_nothrow_move_constructible_v<SCaseEntry>, "SCaseEntry must move without copying");

} // namespace QVDB
