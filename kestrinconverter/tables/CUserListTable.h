#pragma once
// The record set of UserListCX: which users belong to an item of the case (item type 1: a
// report), a row a user. The users are reached through the owner; without one every operation
// on users answers false.
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

#include <map>

namespace KestrinConv {

class CUserListTable : public CKestrinRowTable<CUserListRow> {
public:
    static constexpr uint32_t kItemReport = 1;

    CUserListTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                   const std::string& tableName = kestrin70::UserListCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CUserListRow>& Columns() const override;
    void DumpRow(std::FILE* file, const CUserListRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwUserList; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwUserList = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    bool OpenByUserListItemID(uint32_t caseId, uint32_t rowId, CKestrinCursor<CUserListRow>& cursor)
    {
        return OpenById(caseId, rowId, cursor);
    }
    bool Insert(CUserListRow& row) { return InsertRow(row); }
    // The short names of the item's users that still exist, in row order.
    bool GetItemUserNames(uint32_t caseId, uint32_t itemId, uint32_t itemType, std::vector<std::string>& names);
    // The ids of the item's users that still exist, in row order.
    bool LoadItemUsers(uint32_t caseId, uint32_t itemId, uint32_t itemType, std::vector<uint32_t>& userIds);
    // The same for every item of the type at once, against the users given: item id → ids.
    bool LoadUsersOfItems(uint32_t caseId, uint32_t itemType, const CKestrinUserList& users,
                          std::map<uint32_t, std::vector<uint32_t>>& itemUsers);
    // The item's rows become one a user of the list that exists, in the list's order; in one
    // transaction, so a failure leaves the rows there were.
    bool SaveItemUsers(uint32_t caseId, uint32_t itemId, uint32_t itemType, const std::vector<uint32_t>& userIds);
    // The same by short names, compared exactly (letter case counts).
    bool SaveItemUsersByNames(uint32_t caseId, uint32_t itemId, uint32_t itemType,
                              const std::vector<std::string>& names);
    bool DeleteItemUsers(uint32_t caseId, uint32_t itemId, uint32_t itemType);
    bool DeleteByUser(uint32_t caseId, uint32_t userId) { return DeleteByColumn(caseId, 4, userId); }

private:
    bool OpenItem(uint32_t caseId, uint32_t itemId, uint32_t itemType, CKestrinCursor<CUserListRow>& cursor,
                  bool updatable);
    bool SaveResolved(uint32_t caseId, uint32_t itemId, uint32_t itemType,
                      const std::function<const CKestrinUserRecord*(const CKestrinUserList&, size_t)>& userAt,
                      size_t count);

    IKestrinTableOwner* m_owner;
};

} // namespace KestrinConv
