#pragma once
// The repository database's schema: 25 tables addressed by table id, their columns by field id
// (the field's position in its table). Queries, table creation and the upgrader all take their
// names, types and sizes from here.
#include "CorvantisDB/schema/DB_SCHEMA.h"

#include <cstdint>

namespace RepositorySchema {

enum ETable : int32_t {
    QVBUSINESSENTITY = 0,
    QVBUSINESSENTITYUSER = 1,
    QVBUSINESSUSERROLE = 2,
    QVCASE = 3,
    QVCLIENT = 4,
    QVPERMISSION = 5,
    QVQUARREL = 6,
    QVQUARRELCASE = 7,
    QVQUARRELUSER = 8,
    QVQUARRELUSERROLE = 9,
    QVREPOPTIONS = 10,
    QVREPOSITORY = 11,
    QVROLE = 12,
    QVROLEPERMISSION = 13,
    QVUSER = 14,
    QVUSERPREF = 15,
    QVCASEUSER = 16,
    QVWEBSESSION = 17,
    QVWEBSESSIONREPORT = 18,
    QVAUDITTVR = 19,
    QVAUDITSESSION = 20,
    QVDETAILAUDIT = 21,
    QVEVENTCATEGORY = 22,
    QVAUDITADMIN = 23,
    QVWEBSESSIONAUDIT = 24,
    kTableCount = 25,
};

// Field ids of the tables the repository's own code addresses by name.
enum EBusinessEntityUser : int32_t { BEU_BEUID, BEU_UUID };
enum EBusinessUserRole : int32_t { BUR_BEUID, BUR_UUID, BUR_RLUID };
enum ECase : int32_t {
    C_UID, C_BEUID, C_NUMBER, C_NAME, C_ESTSTART, C_ESTEND, C_ACTSTART, C_ACTEND, C_COUNTRY, C_CITY,
    C_COURTTYPE, C_COURTNAME, C_LOCATION, C_CLIENTREF, C_COMMENT, C_STATE, C_RUID, C_CATALOG
};
enum EClient : int32_t { CL_ID, CL_DESC, CL_TYPE };
enum EPermission : int32_t { PM_SUID, PM_UID, PM_NAME, PM_STATE };
enum EQuarrel : int32_t { Q_UID, Q_NAME, Q_TYPE };
enum EQuarrelCase : int32_t { QC_QUID, QC_CUID };
enum EQuarrelUser : int32_t { QU_QUID, QU_UUID };
enum EQuarrelUserRole : int32_t { QUR_QUID, QUR_UUID, QUR_RLUID };
enum ERepOptions : int32_t { RO_KEY, RO_VALUE };
enum ERepository : int32_t { R_UID, R_NAME, R_VERSION, R_BEUID, R_UUID, R_CUID, R_QVC_UID, R_MINORVERSION };
enum ERole : int32_t { RL_UID, RL_NAME, RL_TYPE, RL_STATE };
enum ERolePermission : int32_t { RP_RLUID, RP_SUID, RP_PMUID, RP_STATE };
enum EUser : int32_t {
    U_UID, U_LASTNAME, U_FIRSTNAME, U_EMAIL, U_USERNAME, U_PASSWORD, U_PROMPT, U_ANSWER, U_MESSAGE, U_LANGUAGE,
    U_COUNTRY, U_VARIANT, U_STATE, U_LASTLOGIN, U_LOGGEDIN, U_LEGACYGUID, U_GUID
};
enum EUserPref : int32_t { UP_UUID, UP_KEY, UP_VALUE };
enum ECaseUser : int32_t { CU_CUID, CU_UUID, CU_DATE, CU_STATE };
enum EWebSession : int32_t {
    WS_SESSIONID, WS_USERID, WS_CASEID, WS_LASTUPDATED, WS_CASEDBCONN, WS_CASEFOLDER, WS_EXPIRYID, WS_ACCESSTOKEN,
    WS_CLIENTAPPLICATION, WS_FLAGS, WS_CLIENTMACHINE, WS_WINDOWSUSERNAME, WS_AUDITID
};
enum EWebSessionReport : int32_t { WSR_ID, WSR_SESSIONID, WSR_REPORTGUID, WSR_REPORTTYPE };
enum EEventCategory : int32_t { EC_ID, EC_NAME, EC_SNAME };
enum EAuditAdmin : int32_t { AA_UID, AA_ASUID, AA_MOD_DATE, AA_ECOPR };

// The schema, built on first use.
const DB_SCHEMA& Get();

} // namespace RepositorySchema
