#pragma once
// The record set of UserCX: the users of each case with their short login name, password
// digest (32 hexadecimal digits), display name and comments. A new table holds a placeholder
// user (flag 0x100); while it is the only row, the first user saved takes its id 1.
#include "kestrinconverter/model/CKestrinUserRecord.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class CUserTable : public CKestrinRowTable<CUserRow> {
public:
    static constexpr const char* kPlaceholderName = "UserTblDefault";

    CUserTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
               const std::string& tableName = kestrin70::UserCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CUserRow>& Columns() const override;
    void DumpRow(std::FILE* file, const CUserRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwUser; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwUser = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    // The table, then the placeholder user of case 1 (its outcome does not count).
    bool CreateTable();
    bool OpenByUserID(uint32_t caseId, uint32_t userId, CKestrinCursor<CUserRow>& cursor)
    {
        return OpenById(caseId, userId, cursor);
    }
    // Always under a new id.
    bool Insert(CUserRow& row) { return InsertNewRow(row); }
    // Whether the table, over every case, holds exactly one row and it is the placeholder's
    // (its short name compared without regard to letter case).
    bool IsOnlyPlaceholder();
    bool GetUserShortName(uint32_t caseId, uint32_t userId, std::string& shortName);
    // A name of more than 16 characters is refused without a query; the name is bound.
    bool FindUserID(uint32_t caseId, const std::string& shortName, uint32_t& userId);
    bool Load(uint32_t caseId, uint32_t userId, CKestrinUserRecord* user);
    bool LoadByShortName(uint32_t caseId, const std::string& shortName, CKestrinUserRecord* user);
    bool LoadAll(uint32_t caseId, CKestrinUserList* users);
    bool Save(uint32_t caseId, CKestrinUserRecord* user);
    // The user's search-group and issue settings go first (whether or not a user row matches).
    bool Delete(uint32_t caseId, CKestrinUserRecord* user);

    static void ReadUser(const CUserRow& row, CKestrinUserRecord& user);
    static void WriteUser(const CKestrinUserRecord& user, uint32_t caseId, CUserRow& row);

private:
    bool OpenByShortName(uint32_t caseId, const std::string& shortName, CKestrinCursor<CUserRow>& cursor);

    IKestrinTableOwner* m_owner;
};

} // namespace KestrinConv
