#include "repositorydb/schema/RepositoryForeignKeys.h"

#include "CorvantisDB/keys/CForeignKeyAppender.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/schema/IRepositoryDB.h"
#include "repositorydb/schema/RepositorySchema.h"

using namespace CXDBForeignKey;
namespace RS = RepositorySchema;

namespace RepositoryForeignKeys {

namespace {
constexpr int32_t kCascade = eOnCascadeDelete;
constexpr int32_t kNone = eOnCascadeDoNothing;

bool Ensure(IRepositoryDB* db, void (*build)(CForeignKeyMgr&), bool sessionKeys)
{
    if (!db)
        return false;
    CForeignKeyMgr keys;
    if (build)
        build(keys);
    if (keys.Keys().empty())
        return true;
    if (sessionKeys && !EnsureWebSessionIdIndex(db))
        return false;
    CRepositoryForeignKeyFormatter formatter(db);
    return AppendForeignKeys(db, keys, &formatter);
}
} // namespace

void BuildBusinessEntityUserKeys(CForeignKeyMgr& k)
{
    k.AddKey(RS::QVBUSINESSENTITYUSER, RS::BEU_BEUID, RS::QVBUSINESSENTITY, 0, kCascade);
    k.AddKey(RS::QVBUSINESSENTITYUSER, RS::BEU_UUID, RS::QVUSER, RS::U_UID, kCascade);
}
void BuildBusinessUserRoleKeys(CForeignKeyMgr& k)
{
    k.AddKey(RS::QVBUSINESSUSERROLE, RS::BUR_BEUID, RS::QVBUSINESSENTITY, 0, kCascade);
    k.AddKey(RS::QVBUSINESSUSERROLE, RS::BUR_UUID, RS::QVUSER, RS::U_UID, kCascade);
    k.AddKey(RS::QVBUSINESSUSERROLE, RS::BUR_RLUID, RS::QVROLE, RS::RL_UID, kCascade);
}
void BuildCaseKeys(CForeignKeyMgr& k)
{
    k.AddKey(RS::QVCASE, RS::C_BEUID, RS::QVBUSINESSENTITY, 0, kNone);
}
void BuildQuarrelCaseKeys(CForeignKeyMgr& k)
{
    k.AddKey(RS::QVQUARRELCASE, RS::QC_QUID, RS::QVQUARREL, RS::Q_UID, kCascade);
    k.AddKey(RS::QVQUARRELCASE, RS::QC_CUID, RS::QVCASE, RS::C_UID, kCascade);
}
void BuildQuarrelUserKeys(CForeignKeyMgr& k)
{
    k.AddKey(RS::QVQUARRELUSER, RS::QU_QUID, RS::QVQUARREL, RS::Q_UID, kCascade);
    k.AddKey(RS::QVQUARRELUSER, RS::QU_UUID, RS::QVUSER, RS::U_UID, kCascade);
}
void BuildQuarrelUserRoleKeys(CForeignKeyMgr& k)
{
    k.AddKey(RS::QVQUARRELUSERROLE, RS::QUR_QUID, RS::QVQUARREL, RS::Q_UID, kCascade);
    k.AddKey(RS::QVQUARRELUSERROLE, RS::QUR_UUID, RS::QVUSER, RS::U_UID, kCascade);
    k.AddKey(RS::QVQUARRELUSERROLE, RS::QUR_RLUID, RS::QVROLE, RS::RL_UID, kCascade);
}
void BuildRolePermissionKeys(CForeignKeyMgr& k)
{
    k.AddKey(RS::QVROLEPERMISSION, RS::RP_RLUID, RS::QVROLE, RS::RL_UID, kNone);
}
void BuildUserPrefKeys(CForeignKeyMgr& k)
{
    k.AddKey(RS::QVUSERPREF, RS::UP_UUID, RS::QVUSER, RS::U_UID, kCascade);
}
void BuildWebSessionKeys(CForeignKeyMgr& k)
{
    k.AddKey(RS::QVWEBSESSION, RS::WS_USERID, RS::QVUSER, RS::U_UID, kCascade);
}
void BuildWebSessionReportKeys(CForeignKeyMgr& k)
{
    k.AddKey(RS::QVWEBSESSIONREPORT, RS::WSR_SESSIONID, RS::QVWEBSESSION, RS::WS_SESSIONID, kCascade);
}
void BuildAuditAdminKeys(CForeignKeyMgr& k)
{
    k.AddKey(RS::QVAUDITADMIN, RS::AA_ECOPR, RS::QVEVENTCATEGORY, RS::EC_ID, kCascade);
}

void BuildRepositoryForeignKeys(CForeignKeyMgr& keys)
{
    BuildBusinessEntityUserKeys(keys);
    BuildBusinessUserRoleKeys(keys);
    BuildCaseKeys(keys);
    BuildQuarrelCaseKeys(keys);
    BuildQuarrelUserKeys(keys);
    BuildQuarrelUserRoleKeys(keys);
    BuildRolePermissionKeys(keys);
    BuildUserPrefKeys(keys);
    BuildWebSessionKeys(keys);
    BuildWebSessionReportKeys(keys);
    BuildAuditAdminKeys(keys);
}

void BuildShortNameForeignKeys(CForeignKeyMgr& keys)
{
    BuildBusinessEntityUserKeys(keys);
    BuildBusinessUserRoleKeys(keys);
    BuildCaseKeys(keys);
    BuildQuarrelCaseKeys(keys);
    BuildQuarrelUserKeys(keys);
    BuildQuarrelUserRoleKeys(keys);
    BuildRolePermissionKeys(keys);
    BuildUserPrefKeys(keys);
    BuildAuditAdminKeys(keys);
}

bool AppendForeignKeys(CCorvantisDB* db, CForeignKeyMgr& keys, IForeignKeyFormatter* formatter)
{
    CForeignKeyAppender appender(db);
    return appender.AppendKeys(keys.Keys(), formatter);
}

bool EnsureWebSessionIdIndex(CCorvantisDB* db)
{
    // The names from the schema: the creation runs this on a connection of its own.
    const std::string table = RS::Get().GetTableName(RS::QVWEBSESSION).str();
    const std::string column = RS::Get().GetFieldName(RS::QVWEBSESSION, RS::WS_SESSIONID).str();
    std::string error;
    if (db->ExecuteNoRecords("CREATE UNIQUE INDEX IF NOT EXISTS IX_" + table + "_" + column + " ON " + table + " (" +
                                 column + ")",
                             &error))
        return true;
    CXLogPPErrorF("Failed to make %s unique in %s: %s", column.c_str(), table.c_str(), error.c_str());
    return false;
}

std::vector<SForeignKeyDdl> DescribeRepositoryForeignKeys(IRepositoryDB* db)
{
    if (!db)
        return {};
    CForeignKeyMgr keys;
    BuildRepositoryForeignKeys(keys);
    CRepositoryForeignKeyFormatter formatter(db);
    return CForeignKeyAppender::Describe(*db, keys.Keys(), formatter);
}

bool EnsureRepositoryForeignKeys(IRepositoryDB* db)
{
    return Ensure(db, BuildRepositoryForeignKeys, true);
}

bool EnsureVersion2ForeignKeys(IRepositoryDB* db, int minorVersion)
{
    auto build = [](CForeignKeyMgr& keys) {
        BuildWebSessionKeys(keys);
        BuildWebSessionReportKeys(keys);
    };
    return Ensure(db, minorVersion < 8 ? +build : nullptr, true);
}

bool EnsureVersion4ForeignKeys(IRepositoryDB* db, int minorVersion)
{
    return Ensure(db, minorVersion < 20 ? BuildAuditAdminKeys : nullptr, false);
}

} // namespace RepositoryForeignKeys

void CRepositoryForeignKeyFormatter::LoadFirstStdKeys()
{
    if (m_pFirstStdKeys)
        return;
    m_pFirstStdKeys = std::make_unique<CForeignKeyMgr>();
    RepositoryForeignKeys::BuildShortNameForeignKeys(*m_pFirstStdKeys);
}
