#pragma once
// The repository's foreign keys, declared in code by table and field id, and the operations
// that make sure the constraints exist on a new repository and on one upgraded from a version
// that lacked some of them.
#include "CorvantisDB/keys/CForeignKey.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"

class CCorvantisDB;
class IRepositoryDB;

namespace RepositoryForeignKeys {

// Appends keys 1 to 18 in order.
void BuildRepositoryForeignKeys(CXDBForeignKey::CForeignKeyMgr& keys);
// Keys 1 to 15 and 18: the keys named in the short form.
void BuildShortNameForeignKeys(CXDBForeignKey::CForeignKeyMgr& keys);
// The keys of one child table each.
void BuildBusinessEntityUserKeys(CXDBForeignKey::CForeignKeyMgr& keys);
void BuildBusinessUserRoleKeys(CXDBForeignKey::CForeignKeyMgr& keys);
void BuildCaseKeys(CXDBForeignKey::CForeignKeyMgr& keys);
void BuildQuarrelCaseKeys(CXDBForeignKey::CForeignKeyMgr& keys);
void BuildQuarrelUserKeys(CXDBForeignKey::CForeignKeyMgr& keys);
void BuildQuarrelUserRoleKeys(CXDBForeignKey::CForeignKeyMgr& keys);
void BuildRolePermissionKeys(CXDBForeignKey::CForeignKeyMgr& keys);
void BuildUserPrefKeys(CXDBForeignKey::CForeignKeyMgr& keys);
void BuildWebSessionKeys(CXDBForeignKey::CForeignKeyMgr& keys);
void BuildWebSessionReportKeys(CXDBForeignKey::CForeignKeyMgr& keys);
void BuildAuditAdminKeys(CXDBForeignKey::CForeignKeyMgr& keys);

bool AppendForeignKeys(CCorvantisDB* db, CXDBForeignKey::CForeignKeyMgr& keys,
                       CXDBForeignKey::IForeignKeyFormatter* formatter);
// All 18 keys; a key that is there already is left as it is.
bool EnsureRepositoryForeignKeys(IRepositoryDB* db);
// The keys EnsureRepositoryForeignKeys adds, with their names, for a new repository's
// CREATE TABLEs; the database need not be open.
std::vector<SForeignKeyDdl> DescribeRepositoryForeignKeys(IRepositoryDB* db);
// The session keys (16, 17) when the repository's minor version before the upgrade was below 8.
bool EnsureVersion2ForeignKeys(IRepositoryDB* db, int minorVersion);
// The administrator-audit key (18) when the minor version was below 20.
bool EnsureVersion4ForeignKeys(IRepositoryDB* db, int minorVersion);

// The session keys refer to WS_SESSIONID, which is no key of its table: a unique index on it
// gives the reference its parent key.
bool EnsureWebSessionIdIndex(CCorvantisDB* db);

} // namespace RepositoryForeignKeys

// Short names for the keys of the short-name list, the long form for the two session keys.
class CRepositoryForeignKeyFormatter : public CXDBForeignKey::SStdForeignKeyFormatterEx {
public:
    explicit CRepositoryForeignKeyFormatter(CCorvantisDB* db) : SStdForeignKeyFormatterEx(db) {}
    void LoadFirstStdKeys() override;
};
