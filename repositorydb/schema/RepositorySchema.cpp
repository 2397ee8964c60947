#include "repositorydb/schema/RepositorySchema.h"

namespace RepositorySchema {
namespace {

constexpr int32_t K = 1; // part of the primary key

#define F(id, name, kind, flags, size) {id, name, kind, flags, size, 0, nullptr}

const DB_FIELD kBusinessEntity[] = {
    F(0, "BE_UID", DBF_IDENTITY, K, 0),       F(1, "BE_NAME", DBF_TEXT, 0, 100),
    F(2, "BE_ADDRESS1", DBF_TEXT, 0, 100),    F(3, "BE_ADDRESS2", DBF_TEXT_NULL, 0, 100),
    F(4, "BE_SUBURB", DBF_TEXT, 0, 100),      F(5, "BE_CITY", DBF_TEXT, 0, 100),
    F(6, "BE_POSTCODE", DBF_TEXT, 0, 10),     F(7, "BE_COUNTRY", DBF_TEXT, 0, 100),
    F(8, "BE_PHONE", DBF_TEXT_NULL, 0, 20),   F(9, "BE_FAX", DBF_TEXT_NULL, 0, 20),
    F(10, "BE_DISPLAYNAME", DBF_TEXT, 0, 100), F(11, "BE_TYPE", DBF_TEXT, 0, 1),
    F(12, "BE_BILLABLE", DBF_BIT, 0, 0),      F(13, "BE_QVC_BEUID", DBF_TEXT, 0, 16),
};
const DB_FIELD kBusinessEntityUser[] = {F(0, "BEU_BEUID", DBF_INT, K, 0), F(1, "BEU_UUID", DBF_INT, K, 0)};
const DB_FIELD kBusinessUserRole[] = {
    F(0, "BUR_BEUID", DBF_INT, K, 0), F(1, "BUR_UUID", DBF_INT, K, 0), F(2, "BUR_RLUID", DBF_INT, K, 0)};
const DB_FIELD kCase[] = {
    F(0, "C_UID", DBF_IDENTITY, K, 0),          F(1, "C_BEUID", DBF_INT, 0, 0),
    F(2, "C_NUMBER", DBF_TEXT, 0, 50),          F(3, "C_NAME", DBF_TEXT, 0, 100),
    F(4, "C_ESTSTART", DBF_DATETIME_NULL, 0, 0), F(5, "C_ESTEND", DBF_DATETIME_NULL, 0, 0),
    F(6, "C_ACTSTART", DBF_DATETIME_NULL, 0, 0), F(7, "C_ACTEND", DBF_DATETIME_NULL, 0, 0),
    F(8, "C_COUNTRY", DBF_TEXT, 0, 2),          F(9, "C_CITY", DBF_TEXT_NULL, 0, 50),
    F(10, "C_COURTTYPE", DBF_TEXT_NULL, 0, 20), F(11, "C_COURTNAME", DBF_TEXT_NULL, 0, 50),
    F(12, "C_LOCATION", DBF_TEXT_NULL, 0, 512), F(13, "C_CLIENTREF", DBF_TEXT_NULL, 0, 64),
    F(14, "C_COMMENT", DBF_TEXT_NULL, 0, 1025), F(15, "C_STATE", DBF_INT, 0, 0),
    F(16, "C_RUID", DBF_INT, 0, 0),             F(17, "C_CATALOG", DBF_TEXT_NULL, 0, 512),
};
const DB_FIELD kClient[] = {
    F(0, "CL_ID", DBF_IDENTITY, K, 0), F(1, "CL_DESC", DBF_TEXT_NULL, 0, 100), F(2, "CL_TYPE", DBF_INT_NULL, 0, 0)};
const DB_FIELD kPermission[] = {F(0, "PM_SUID", DBF_TEXT, 0, 2), F(1, "PM_UID", DBF_TEXT, 0, 3),
                                F(2, "PM_NAME", DBF_TEXT, 0, 100), F(3, "PM_STATE", DBF_INT_NULL, 0, 0)};
const DB_FIELD kQuarrel[] = {
    F(0, "Q_UID", DBF_IDENTITY, K, 0), F(1, "Q_NAME", DBF_TEXT, 0, 100), F(2, "Q_TYPE", DBF_INT_NULL, 0, 0)};
const DB_FIELD kQuarrelCase[] = {F(0, "QC_QUID", DBF_INT, K, 0), F(1, "QC_CUID", DBF_INT, K, 0)};
const DB_FIELD kQuarrelUser[] = {F(0, "QU_QUID", DBF_INT, K, 0), F(1, "QU_UUID", DBF_INT, K, 0)};
const DB_FIELD kQuarrelUserRole[] = {
    F(0, "QUR_QUID", DBF_INT, K, 0), F(1, "QUR_UUID", DBF_INT, K, 0), F(2, "QUR_RLUID", DBF_INT, K, 0)};
const DB_FIELD kRepOptions[] = {F(0, "RO_KEY", DBF_TEXT, 0, 128), F(1, "RO_VALUE", DBF_TEXT, 0, 512)};
const DB_FIELD kRepository[] = {
    F(0, "R_UID", DBF_IDENTITY, K, 0),      F(1, "R_NAME", DBF_TEXT, 0, 255), F(2, "R_VERSION", DBF_INT, 0, 0),
    F(3, "R_BEUID", DBF_INT_NULL, 0, 0),    F(4, "R_UUID", DBF_INT_NULL, 0, 0), F(5, "R_CUID", DBF_INT_NULL, 0, 0),
    F(6, "R_QVC_UID", DBF_TEXT_NULL, 0, 16), F(7, "R_MINORVERSION", DBF_INT_NULL, 0, 0),
};
const DB_FIELD kRole[] = {F(0, "RL_UID", DBF_IDENTITY, K, 0), F(1, "RL_NAME", DBF_TEXT, 0, 100),
                          F(2, "RL_TYPE", DBF_INT, 0, 0), F(3, "RL_STATE", DBF_INT_NULL, 0, 0)};
const DB_FIELD kRolePermission[] = {F(0, "RP_RLUID", DBF_INT, 0, 0), F(1, "RP_SUID", DBF_TEXT, 0, 2),
                                    F(2, "RP_PMUID", DBF_TEXT, 0, 3), F(3, "RP_STATE", DBF_INT, 0, 0)};
const DB_FIELD kUser[] = {
    F(0, "U_UID", DBF_IDENTITY, K, 0),        F(1, "U_LASTNAME", DBF_TEXT, 0, 100),
    F(2, "U_FIRSTNAME", DBF_TEXT, 0, 100),    F(3, "U_EMAIL", DBF_TEXT_NULL, 0, 100),
    F(4, "U_USERNAME", DBF_TEXT, 0, 100),     F(5, "U_PASSWORD", DBF_TEXT, 0, 128),
    F(6, "U_PROMPT", DBF_TEXT_NULL, 0, 255),  F(7, "U_ANSWER", DBF_TEXT_NULL, 0, 255),
    F(8, "U_MESSAGE", DBF_TEXT_NULL, 0, 1024), F(9, "U_LANGUAGE", DBF_TEXT_NULL, 0, 2),
    F(10, "U_COUNTRY", DBF_TEXT_NULL, 0, 2),  F(11, "U_VARIANT", DBF_TEXT_NULL, 0, 20),
    F(12, "U_STATE", DBF_TEXT_NULL, 0, 1),    F(13, "U_LASTLOGIN", DBF_DATETIME_NULL, 0, 0),
    F(14, "U_LOGGEDIN", DBF_INT_NULL, 0, 0),  F(15, "U_LEGACYGUID", DBF_TEXT_NULL, 0, 40),
    F(16, "U_GUID", DBF_TEXT, 0, 40),
};
const DB_FIELD kUserPref[] = {
    F(0, "UP_UUID", DBF_INT, 0, 0), F(1, "UP_KEY", DBF_TEXT, 0, 512), F(2, "UP_VALUE", DBF_TEXT, 0, 512)};
const DB_FIELD kCaseUser[] = {F(0, "CU_CUID", DBF_INT, K, 0), F(1, "CU_UUID", DBF_INT, K, 0),
                              F(2, "CU_DATE", DBF_BIGINT, 0, 0), F(3, "CU_STATE", DBF_INT, 0, 0)};
const DB_FIELD kWebSession[] = {
    F(0, "WS_SESSIONID", DBF_GUID, 0, 0),             F(1, "WS_USERID", DBF_INT, 0, 0),
    F(2, "WS_CASEID", DBF_INT, 0, 0),                 F(3, "WS_LASTUPDATED", DBF_DATETIME, 0, 0),
    F(4, "WS_CASEDBCONN", DBF_TEXT, 0, 1024),         F(5, "WS_CASEFOLDER", DBF_TEXT, 0, 260),
    F(6, "WS_EXPIRYID", DBF_TEXT_NULL, 0, 36),        F(7, "WS_ACCESSTOKEN", DBF_TEXT_NULL, 0, 512),
    F(8, "WS_CLIENTAPPLICATION", DBF_TEXT_NULL, 0, 100), F(9, "WS_FLAGS", DBF_INT_NULL, 0, 0),
    F(10, "WS_CLIENTMACHINE", DBF_TEXT_NULL, 0, 260), F(11, "WS_WINDOWSUSERNAME", DBF_TEXT_NULL, 0, 260),
    F(12, "WS_AUDITID", DBF_INT_NULL, 0, 0),
};
const DB_FIELD kWebSessionReport[] = {F(0, "WSR_ID", DBF_IDENTITY, K, 0), F(1, "WSR_SESSIONID", DBF_GUID, 0, 0),
                                      F(2, "WSR_REPORTGUID", DBF_TEXT, 0, 41), F(3, "WSR_REPORTTYPE", DBF_INT, 0, 0)};
const DB_FIELD kAuditTvr[] = {
    F(0, "AC_UID", DBF_IDENTITY, K, 0),    F(1, "AC_UUID", DBF_INT, 0, 0),
    F(2, "AC_UUNAME", DBF_TEXT, 0, 100),   F(3, "AC_CID", DBF_INT, 0, 0),
    F(4, "AC_CNAME", DBF_TEXT, 0, 100),    F(5, "AC_COMMENT", DBF_TEXT_NULL, 0, 256),
    F(6, "AC_STATUS", DBF_INT_NULL, 0, 0),
};
const DB_FIELD kAuditSession[] = {
    F(0, "AS_UID", DBF_IDENTITY, K, 0),          F(1, "AS_AUID", DBF_INT, 0, 0),
    F(2, "AS_ESTSTART", DBF_DATETIME, 0, 0),     F(3, "AS_ESTEND", DBF_DATETIME_NULL, 0, 0),
    F(4, "AS_COMMENT", DBF_TEXT_NULL, 0, 256),   F(5, "AS_CLIENTMACHINE", DBF_TEXT, 0, 100),
    F(6, "AS_USERIPADDRESS", DBF_TEXT_NULL, 0, 100), F(7, "AS_APP_LOGIN", DBF_INT, 0, 0),
};
const DB_FIELD kDetailAudit[] = {
    F(0, "DA_AID", DBF_IDENTITY, K, 0),       F(1, "DA_ASUID", DBF_INT, 0, 0),
    F(2, "DA_MOD_DATE", DBF_DATETIME, 0, 0),  F(3, "DA_ECET", DBF_TEXT, 0, 256),
    F(4, "DA_ECEST", DBF_TEXT_NULL, 0, 256),  F(5, "DA_ECESST", DBF_TEXT_NULL, 0, 256),
    F(6, "DA_REMARK", DBF_TEXT_NULL, 0, 256), F(7, "DA_ECET_ID", DBF_INT, 0, 0),
    F(8, "DA_ECEST_ID", DBF_INT_NULL, 0, 0),  F(9, "DA_COMMENT", DBF_TEXT_NULL, 0, 256),
};
const DB_FIELD kEventCategory[] = {
    F(0, "EC_ID", DBF_IDENTITY, K, 0), F(1, "EC_NAME", DBF_TEXT, 0, 100), F(2, "EC_SNAME", DBF_TEXT, 0, 10)};
// AA_ASUID takes NULL: the audit rows of administrators' changes are kept when no session of
// theirs is found.
const DB_FIELD kAuditAdmin[] = {
    F(0, "AA_UID", DBF_IDENTITY, K, 0),             F(1, "AA_ASUID", DBF_INT_NULL, 0, 0),
    F(2, "AA_MOD_DATE", DBF_DATETIME_NULL, 0, 0),   F(3, "AA_ECOPR", DBF_INT, 0, 0),
    F(4, "AA_ITEMMOD_NAME", DBF_TEXT_NULL, 0, 100), F(5, "AA_ITEMAFCT_NAME", DBF_TEXT_NULL, 0, 100),
    F(6, "AA_CNAME", DBF_TEXT_NULL, 0, 100),        F(7, "AA_UNAME", DBF_TEXT_NULL, 0, 100),
    F(8, "AA_ID", DBF_INT_NULL, 0, 0),              F(9, "AA_COMMENT", DBF_TEXT_NULL, 0, 256),
};
const DB_FIELD kWebSessionAudit[] = {
    F(0, "WSA_UID", DBF_IDENTITY, K, 0),             F(1, "WSA_SESSIONID", DBF_GUID, 0, 0),
    F(2, "WSA_USERID", DBF_INT, 0, 0),               F(3, "WSA_CASEID", DBF_INT, 0, 0),
    F(4, "WSA_CASEOPENED", DBF_DATETIME, 0, 0),      F(5, "WSA_CASECLOSED", DBF_DATETIME_NULL, 0, 0),
    F(6, "WSA_CLIENTAPPLICATION", DBF_TEXT_NULL, 0, 100), F(7, "WSA_CLIENTMACHINE", DBF_TEXT_NULL, 0, 260),
    F(8, "WSA_AUDITFLAGS", DBF_INT_NULL, 0, 0),      F(9, "WSA_AUDITUSERNAME", DBF_TEXT_NULL, 0, 310),
    F(10, "WSA_AUDITCASENAME", DBF_TEXT_NULL, 0, 100), F(11, "WSA_AUDITCASEFLAGS", DBF_INT_NULL, 0, 0),
};

#undef F

template <size_t N>
constexpr DB_TABLE Table(uint32_t id, const char* name, const char* alias, const DB_FIELD (&fields)[N], int32_t n)
{
    return DB_TABLE{id, name, alias, static_cast<int32_t>(N), fields, 1, nullptr, n, 0};
}

const DB_TABLE kTables[kTableCount] = {
    Table(QVBUSINESSENTITY, "QVBUSINESSENTITY", "be", kBusinessEntity, 19),
    Table(QVBUSINESSENTITYUSER, "QVBUSINESSENTITYUSER", "bu", kBusinessEntityUser, 19),
    Table(QVBUSINESSUSERROLE, "QVBUSINESSUSERROLE", "br", kBusinessUserRole, 19),
    Table(QVCASE, "QVCASE", "ca", kCase, 19),
    Table(QVCLIENT, "QVCLIENT", "cl", kClient, 19),
    Table(QVPERMISSION, "QVPERMISSION", "pe", kPermission, 19),
    Table(QVQUARREL, "QVQUARREL", "qr", kQuarrel, 19),
    Table(QVQUARRELCASE, "QVQUARRELCASE", "qc", kQuarrelCase, 19),
    Table(QVQUARRELUSER, "QVQUARRELUSER", "qu", kQuarrelUser, 19),
    Table(QVQUARRELUSERROLE, "QVQUARRELUSERROLE", "qur", kQuarrelUserRole, 19),
    Table(QVREPOPTIONS, "QVREPOPTIONS", "ro", kRepOptions, 19),
    Table(QVREPOSITORY, "QVREPOSITORY", "re", kRepository, 19),
    Table(QVROLE, "QVROLE", "rl", kRole, 19),
    Table(QVROLEPERMISSION, "QVROLEPERMISSION", "rp", kRolePermission, 19),
    Table(QVUSER, "QVUSER", "us", kUser, 20),
    Table(QVUSERPREF, "QVUSERPREF", "up", kUserPref, 20),
    Table(QVCASEUSER, "QVCASEUSER", "cu", kCaseUser, 19),
    Table(QVWEBSESSION, "QVWEBSESSION", "ws", kWebSession, 19),
    Table(QVWEBSESSIONREPORT, "QVWEBSESSIONREPORT", "wr", kWebSessionReport, 19),
    Table(QVAUDITTVR, "QVAUDITTVR", "ac", kAuditTvr, 20),
    Table(QVAUDITSESSION, "QVAUDITSESSION", "aus", kAuditSession, 20),
    Table(QVDETAILAUDIT, "QVDETAILAUDIT", "da", kDetailAudit, 20),
    Table(QVEVENTCATEGORY, "QVEVENTCATEGORY", "ec", kEventCategory, 20),
    Table(QVAUDITADMIN, "QVAUDITADMIN", "aa", kAuditAdmin, 20),
    Table(QVWEBSESSIONAUDIT, "QVWEBSESSIONAUDIT", "wsa", kWebSessionAudit, 23),
};

} // namespace

const DB_SCHEMA& Get()
{
    // Never destroyed, as the case schema: a static's destructor may still read it at exit.
    static const DB_SCHEMA* const schema = [] {
        auto* s = new DB_SCHEMA;
        for (const DB_TABLE& table : kTables)
            s->AddTable(&table);
        return s;
    }();
    return *schema;
}

} // namespace RepositorySchema
